// Key words for the keys that the interactive hosts translate themselves, the
// same for the window and the terminal. The handheld has application keys no
// PC key produces; on the handheld the hosts put them on Alt+1 to Alt+8 and on
// F9 to F12 and Shift+F9 to Shift+F12, in this order: Drive, Link, Plan,
// Cards, Note, Sheet, Numbers, Extra.
#pragma once

#include <cstdint>

class HostInput;

constexpr unsigned HOST_SHIFT = 1;
constexpr unsigned HOST_CTRL = 2;
constexpr unsigned HOST_ALT = 4;

// Application key n (1 to 8, in the order above), 0 otherwise.
uint16_t host_app_key(int n);
// F1 to F12 with modifiers; on the handheld F9 to F12 are application keys.
uint16_t host_function_key(int n, unsigned mods, bool handheld);
// A digit with Alt: an application key on the handheld, else the PC's
// Alt+digit word. 0 for a digit without Alt or a key that is not a digit.
uint16_t host_alt_digit(char digit, bool handheld);
// A letter with Ctrl (Ctrl+C is 0x2E03) or Alt; 0 without either.
uint16_t host_modified_letter(char letter, unsigned mods);

// The cursor and editing keys of a PC keyboard.
enum class HostKey { esc, enter, backspace, tab, up, down, left, right, home, end, page_up,
                     page_down, insert, del };
uint16_t host_key_word(HostKey k, unsigned mods);

// The two Ctrl keys of a keyboard: the machine is told only when whether
// either is held changes.
struct HostCtrlKeys {
    bool left = false, right = false;
    void set(HostInput& input, bool left_held, bool right_held);
};
