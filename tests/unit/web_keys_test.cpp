// The page's key events become the key words the window host gives for the
// same keys.
#include <gtest/gtest.h>

#include "host/host_keys.h"
#include "host/web_keys.h"

namespace {

struct WebKeyCase {
    const char* key;
    const char* code;
    unsigned mods;
    bool handheld;
    uint16_t word;
};

constexpr unsigned S = HOST_SHIFT, C = HOST_CTRL, A = HOST_ALT;

const WebKeyCase cases[] = {
    // The keys the demonstration reads.
    {"F1", "F1", 0, false, 0x3B00},
    {"F4", "F4", 0, false, 0x3E00},
    {"F10", "F10", 0, false, 0x4400},
    {"F12", "F12", 0, false, 0x8600},
    {"F4", "F4", S, false, 0x5700},
    {"Escape", "Escape", 0, false, 0x011B},
    {"Enter", "Enter", 0, false, 0x1C0D},
    {"Enter", "NumpadEnter", C, false, 0x1C0A},
    {"ArrowUp", "ArrowUp", 0, false, 0x4800},
    {"ArrowDown", "ArrowDown", 0, true, 0x5000},
    {"ArrowLeft", "ArrowLeft", 0, false, 0x4B00},
    {"ArrowRight", "ArrowRight", 0, false, 0x4D00},
    {"PageDown", "PageDown", 0, false, 0x5100},
    // Characters as the layout types them, whatever key made them.
    {"a", "KeyA", 0, false, 0x1E61},
    {"A", "KeyA", S, false, 0x1E41},
    {"q", "KeyA", 0, false, 0x1071},
    {" ", "Space", 0, false, 0x3920},
    {"1", "Digit1", 0, true, 0x0231},
    // With Ctrl or Alt the key counts, not what the layout makes of it.
    {"c", "KeyC", C, false, 0x2E03},
    {"C", "KeyC", C | S, false, 0x2E03},
    {"x", "KeyX", A, false, 0x2D00},
    {"\xC2\xA1", "Digit1", A, false, 0x7800},
    {"0", "Digit0", A, false, 0x8100},
    {"1", "Digit1", C, false, 0},
    // The handheld's application keys: Alt+1..8, F9..F12 and Shift+F9..F12.
    {"1", "Digit1", A, true, 0xA800},
    {"8", "Digit8", A, true, 0xA400},
    {"F9", "F9", 0, true, 0xA800},
    {"F12", "F12", 0, true, 0xB400},
    {"F9", "F9", S, true, 0xB800},
    {"F12", "F12", S, true, 0xA400},
    {"F9", "F9", 0, false, 0x4300},
    // Keys that give no key word.
    {"Control", "ControlLeft", C, false, 0},
    {"Shift", "ShiftLeft", S, false, 0},
    {"F13", "F13", 0, false, 0},
    {"F0", "F0", 0, false, 0},
    {"F", "KeyF", C, false, 0x2106},
    {"Unidentified", "", 0, false, 0},
    {"\xC3\xA9", "Digit2", 0, false, 0},
    {"", "", 0, false, 0},
};

TEST(WebKeys, KeyEventsGiveTheWindowHostsKeyWords) {
    for (const WebKeyCase& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.code + " mods " + std::to_string(c.mods) +
                     (c.handheld ? " handheld" : " pc"));
        EXPECT_EQ(web_key_word(c.key, c.code, c.mods, c.handheld), c.word);
    }
}

}  // namespace
