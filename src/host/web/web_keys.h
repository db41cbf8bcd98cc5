// The page's keys: a browser's key events (their key and code names, the
// modifiers held) as the key words the window host gives for the same keys,
// from the same tables (host_keys.h), and the Ctrl key held as the pause.
// Plain code, so that it is built and tested natively too; the web host
// (web.cpp) hands it what the page queued.
#pragma once

#include <cstdint>
#include <string_view>

#include "host/common/host_keys.h"
#include "seam/host.h"

// key: KeyboardEvent.key ("F4", "ArrowUp", "a", "A"); code: KeyboardEvent.code
// ("KeyA", "Digit1"), which names the key whatever the layout makes of it with
// Ctrl or Alt held; mods: HOST_SHIFT, HOST_CTRL, HOST_ALT. 0 for a key that
// gives no key word (Ctrl and Pause among them: the keyboard below sees to those).
uint16_t web_key_word(std::string_view key, std::string_view code, unsigned mods, bool handheld);

// What the page queues for the host (web/page.js uses the same numbers).
enum class WebInput { none = 0, key_down = 1, key_up = 2, focus_lost = 3, app_key = 4 };
constexpr unsigned WEB_REPEAT = 8;  // with the modifiers: a key held down, repeating

// The state the page's key events build up: which Ctrl keys are held, and the
// pause that the Pause key holds.
class WebKeyboard {
public:
    bool handheld = false;  // F9 to F12 and Alt+1 to 8 are the application keys
    // One queued event; for app_key, mods is the key's number (1 to 8).
    void take(WebInput kind, std::string_view key, std::string_view code, unsigned mods,
              HostInput& input);

private:
    void key_down(std::string_view key, std::string_view code, unsigned mods, HostInput& input);

    HostCtrlKeys ctrl_;
    bool pause_held_ = false;
};
