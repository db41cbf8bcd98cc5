/*
 * Turns host key presses into 16-bit key words, with the scan code in the high byte and the
 * character, or 0, in the low byte. The functions keep no state and return 0 when a key has no
 * word. Function keys and Alt+digits share host_app_key on the handheld. HostCtrlKeys alone holds
 * state, merging two Ctrl keys into one.
 */
#include "host/common/host_keys.h"

#include <cctype>

#include "common/keywords.h"
#include "seam/host.h"

namespace {

// Indexed by n - 1 in the header's order, not by value: the eighth entry, 0xA400, is the lowest.
constexpr uint16_t app_keys[8] = {0xA800, 0xAC00, 0xB000, 0xB400, 0xB800, 0xBC00, 0xC000, 0xA400};

}  // namespace

uint16_t host_app_key(int n) { return n >= 1 && n <= 8 ? app_keys[n - 1] : 0; }

uint16_t host_function_key(int n, unsigned mods, bool handheld) {
    if (n < 1 || n > 12) return 0;
    // Shift adds 4: F9 gives key 1 and Shift+F12 gives 12 - 8 + 4 = 8. Ctrl and Alt make no
    // difference here.
    if (handheld && n >= 9) return host_app_key(n - 8 + ((mods & HOST_SHIFT) ? 4 : 0));
    // Scan codes of F1..F10 plain, with Shift, Ctrl and Alt; then F11 and F12.
    uint8_t base = 0x3B, f11 = 0x85;
    // With several modifiers held, Alt wins over Ctrl, and Ctrl over Shift.
    if (mods & HOST_ALT) base = 0x68, f11 = 0x8B;
    else if (mods & HOST_CTRL) base = 0x5E, f11 = 0x89;
    else if (mods & HOST_SHIFT) base = 0x54, f11 = 0x87;
    // Shift+F3 is 0x54 + 3 - 1 = 0x56, so 0x5600; Ctrl+F12 is 0x89 + 12 - 11 = 0x8A, so 0x8A00.
    int scan = n <= 10 ? base + n - 1 : f11 + n - 11;
    return static_cast<uint16_t>(scan << 8);
}

uint16_t host_alt_digit(char digit, bool handheld) {
    if (digit < '0' || digit > '9') return 0;
    // 0 counts as the tenth digit. On the handheld 9 and 0 thus fall outside 1 to 8 and give no
    // key.
    int n = digit == '0' ? 10 : digit - '0';
    if (handheld) return host_app_key(n);
    return static_cast<uint16_t>((0x78 + n - 1) << 8);  // Alt+1 0x7800 .. Alt+0 0x8100
}

uint16_t host_modified_letter(char letter, unsigned mods) {
    if (!std::isalpha(static_cast<unsigned char>(letter))) return 0;
    char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
    // Keeps the letter's scan code and replaces its character by the control code: c is 0x63, and
    // 0x63 & 0x1F is 3.
    if (mods & HOST_CTRL)
        return static_cast<uint16_t>((key_word_for_char(lower) & 0xFF00) | (lower & 0x1F));
    if (mods & HOST_ALT) return key_word_for_alt(lower);
    return 0;
}

uint16_t host_key_word(HostKey k, unsigned mods) {
    switch (k) {
        case HostKey::esc: return 0x011B;
        case HostKey::enter: return (mods & HOST_CTRL) ? 0x1C0A : 0x1C0D;
        case HostKey::backspace: return 0x0E08;
        case HostKey::tab: return (mods & HOST_SHIFT) ? 0x0F00 : 0x0F09;
        case HostKey::up: return 0x4800;
        case HostKey::down: return 0x5000;
        case HostKey::left: return 0x4B00;
        case HostKey::right: return 0x4D00;
        case HostKey::home: return 0x4700;
        case HostKey::end: return 0x4F00;
        case HostKey::page_up: return 0x4900;
        case HostKey::page_down: return 0x5100;
        case HostKey::insert: return 0x5200;
        case HostKey::del: return 0x5300;
    }
    return 0;
}

// Pressing the right key while the left is held reports nothing, and neither does letting one of
// them go; only the last release reports false.
void HostCtrlKeys::set(HostInput& input, bool left_held, bool right_held) {
    bool before = left || right;
    left = left_held;
    right = right_held;
    bool after = left || right;
    if (before != after) input.host_ctrl(after);
}
