// The page's key events become the key words the window host gives for the
// same keys; the Ctrl keys, Pause and the buttons become the pause and the rest.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "host/common/host_keys.h"
#include "host/web/web_keys.h"

namespace {

// Checks the page's keyboard code with two tables. The first hands web_key_word one key event at a
// time and compares the word it returns, where 0 stands for no key word. The second feeds
// sequences of events to a WebKeyboard, because what Ctrl and Pause report depends on the events
// before, and ReportedInput takes the machine's place by noting each report as a line of text.
// Those lines are compared whole with the expected ones, so their order and number count too.
struct WebKeyCase {
    const char* key;
    const char* code;
    unsigned mods;
    bool handheld;
    uint16_t word;
};

constexpr unsigned S = HOST_SHIFT, C = HOST_CTRL, A = HOST_ALT;

// In 0x1E61 the high byte is the key's scan code and the low byte the ASCII code of 'a'. A plain
// character decides both: 'q' typed on KeyA gives 0x1071, not KeyA's 0x1E. With Alt the code
// decides instead, so Digit1 gives 0x7800 even when the layout makes a non-ASCII character of it.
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
        // Names the row in a failure message, with mods as a decimal number, since all rows share
        // one expectation.
        SCOPED_TRACE(std::string(c.key) + " " + c.code + " mods " + std::to_string(c.mods) +
                     (c.handheld ? " handheld" : " pc"));
        EXPECT_EQ(web_key_word(c.key, c.code, c.mods, c.handheld), c.word);
    }
}

}  // namespace

namespace {

// What the page's keyboard reports to the machine, one line per report.
struct ReportedInput : HostInput {
    std::vector<std::string> lines;
    void host_key(uint16_t word) override {
        char text[16];
        // Four digits with leading zeros, so 0x011B becomes "key 011B"; with the ending null that
        // takes 9 of the 16 bytes.
        std::snprintf(text, sizeof text, "key %04X", word);
        lines.push_back(text);
    }
    // Adds a line for every call, even one that repeats the state, so a Ctrl reported as held
    // twice fails the comparison.
    void host_ctrl(bool held) override { lines.push_back(held ? "ctrl held" : "ctrl let go"); }
    void host_interrupt() override { lines.push_back("interrupt"); }
};

struct Queued {
    WebInput kind;
    const char* key;
    const char* code;
    // Modifier bits for a key, with WEB_REPEAT added when it repeats; for app_key this carries the
    // button's number.
    unsigned mods;
};

struct KeyboardCase {
    const char* what;
    bool handheld;
    std::vector<Queued> events;
    std::vector<std::string> reported;
};

constexpr WebInput DOWN = WebInput::key_down, UP = WebInput::key_up;
constexpr unsigned R = WEB_REPEAT;

// In the first case the left Ctrl key gives "ctrl held" and the right one adds no line. The left
// key's release still carries HOST_CTRL and reports nothing; only the right key's release, with
// mods 0, gives "ctrl let go".
const KeyboardCase keyboard_cases[] = {
    {"either Ctrl key holds the pause until both are let go", false,
     {{DOWN, "Control", "ControlLeft", C}, {DOWN, "Control", "ControlRight", C},
      {UP, "Control", "ControlLeft", C}, {UP, "Control", "ControlRight", 0}},
     {"ctrl held", "ctrl let go"}},
    {"a Ctrl key that repeats is held once", false,
     {{DOWN, "Control", "ControlLeft", C}, {DOWN, "Control", "ControlLeft", C | R},
      {DOWN, "Control", "ControlLeft", C | R}, {UP, "Control", "ControlLeft", 0}},
     {"ctrl held", "ctrl let go"}},
    {"the page losing the focus lets Ctrl go, and its key up comes to nothing", false,
     {{DOWN, "Control", "ControlRight", C}, {WebInput::focus_lost, "", "", 0},
      {UP, "Control", "ControlRight", 0}},
     {"ctrl held", "ctrl let go"}},
    {"Ctrl held with C is the pause and then Ctrl+C", false,
     {{DOWN, "Control", "ControlLeft", C}, {DOWN, "c", "KeyC", C}, {UP, "c", "KeyC", C}},
     {"ctrl held", "key 2E03"}},
    {"Pause holds Ctrl until pressed again, its repeats ignored", false,
     {{DOWN, "Pause", "Pause", 0}, {DOWN, "Pause", "Pause", R}, {UP, "Pause", "Pause", 0},
      {DOWN, "Pause", "Pause", 0}},
     {"ctrl held", "ctrl let go"}},
    {"Ctrl+Break is the interrupt", false,
     {{DOWN, "Cancel", "Pause", C}, {DOWN, "Pause", "Pause", C}},
     {"interrupt", "interrupt"}},
    {"the application key buttons, numbered 1 to 8", false,
     {{WebInput::app_key, "", "", 6}, {WebInput::app_key, "", "", 8}, {WebInput::app_key, "", "", 0},
      {WebInput::app_key, "", "", 9}},
     {"key BC00", "key A400"}},
    {"F9 is an application key on the handheld only", true,
     {{DOWN, "F9", "F9", 0}, {DOWN, "ArrowDown", "ArrowDown", 0}},
     {"key A800", "key 5000"}},
    {"keys let go and unknown events report nothing", false,
     {{UP, "a", "KeyA", 0}, {UP, "Shift", "ShiftLeft", 0}, {WebInput::none, "", "", 0},
      {static_cast<WebInput>(7), "a", "KeyA", 0}},
     {}},
};

TEST(WebKeys, TheKeyboardReportsKeysCtrlAndTheInterrupt) {
    for (const KeyboardCase& c : keyboard_cases) {
        SCOPED_TRACE(c.what);
        // Each case needs a new keyboard, because it remembers held keys between events and a case
        // may end with Ctrl still down, as the one with C does.
        WebKeyboard keyboard;
        keyboard.handheld = c.handheld;
        ReportedInput input;
        for (const Queued& e : c.events) keyboard.take(e.kind, e.key, e.code, e.mods, input);
        EXPECT_EQ(input.lines, c.reported);
    }
}

}  // namespace
