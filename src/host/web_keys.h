// The page's keys: a browser's key event (its key and code names, the
// modifiers held) as the key word the window host gives for the same key, from
// the same tables (host_keys.h). Ctrl and Pause are the page's own business
// (the pause and the interrupt); they give no key word here.
#pragma once

#include <cstdint>
#include <string_view>

// key: KeyboardEvent.key ("F4", "ArrowUp", "a", "A"); code: KeyboardEvent.code
// ("KeyA", "Digit1"), which names the key whatever the layout makes of it with
// Ctrl or Alt held; mods: HOST_SHIFT, HOST_CTRL, HOST_ALT. 0 for a key that
// gives no key word.
uint16_t web_key_word(std::string_view key, std::string_view code, unsigned mods, bool handheld);
