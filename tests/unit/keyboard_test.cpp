/*
 * Checks the two steps between a key's name and the program's command. key_word_for_name turns a
 * name into a 16-bit key word, and command_for_key turns such a word into a command, or CMD_NONE.
 * The word links them: App-Sheet gives 0xBC00, which yields CMD_APP_SHEET.
 */
#include <gtest/gtest.h>

#include "common/keywords.h"
#include "input/keyboard.h"

namespace {

// The high byte of a key word is the scan code and the low byte the character: 0x1F53 is scan code
// 0x1F with 'S'.
struct KeyCase {
    uint16_t key_word;
    int16_t command;
};

// The whole word must match, not just its scan code: 0x4800 is Up but 0x48E0 is nothing. Letters
// are therefore listed twice, as 0x1F53 and 0x1F73 for S and s.
TEST(CommandTable, EveryKeyWordYieldsItsCommand) {
    const KeyCase cases[] = {
        {0x3B00, CMD_F1},          {0x3C00, CMD_F2},        {0x3D00, CMD_F3},
        {0x3E00, CMD_F4},          {0x3F00, CMD_F5},        {0x4000, CMD_F6},
        {0x4100, CMD_F7},          {0x4200, CMD_F8},        {0x2E03, CMD_CTRL_C},
        {0x011B, CMD_ESC},         {0x4800, CMD_UP},        {0x5000, CMD_DOWN},
        {0x4D00, CMD_RIGHT},       {0x4B00, CMD_LEFT},      {0x1F53, CMD_KEY_S},
        {0x1F73, CMD_KEY_S},       {0x1749, CMD_KEY_I},     {0x1769, CMD_KEY_I},
        {0x2146, CMD_KEY_F},       {0x2166, CMD_KEY_F},     {0x264C, CMD_KEY_L},
        {0x266C, CMD_KEY_L},       {0x2348, CMD_KEY_H},     {0x2368, CMD_KEY_H},
        {0x1E41, CMD_KEY_A},       {0x1E61, CMD_KEY_A},     {0x324D, CMD_KEY_M},
        {0x326D, CMD_KEY_M},       {0x1950, CMD_KEY_P},     {0x1970, CMD_KEY_P},
        {0x2E43, CMD_KEY_C},       {0x2E63, CMD_KEY_C},     {0x1C0D, CMD_ENTER},
        {0xA800, CMD_APP_DRIVE},   {0xAC00, CMD_APP_LINK},  {0xB000, CMD_APP_PLAN},
        {0xB400, CMD_APP_CARDS},   {0xB800, CMD_APP_NOTE},  {0xBC00, CMD_APP_SHEET},
        {0xC000, CMD_APP_NUMBERS}, {0xA400, CMD_APP_EXTRA},
        // Words outside the table: the zero word as read (0xFFFF), a listed scan
        // code with another character, Alt+S, Ctrl+S, F9, F10, F11.
        {0xFFFF, CMD_NONE},        {0x48E0, CMD_NONE},      {0x1F00, CMD_NONE},
        {0x1F13, CMD_NONE},        {0x4300, CMD_NONE},      {0x4400, CMD_NONE},
        {0x8500, CMD_NONE},        {0x0000, CMD_NONE},      {0x2E00, CMD_NONE},
    };
    for (const KeyCase& c : cases)
        EXPECT_EQ(command_for_key(c.key_word), c.command) << std::hex << c.key_word;
}

// Case matters for a plain letter but not after Alt+. A word given in hex is taken even if it has
// no command, as 0x48E0 is.
TEST(KeyNames, NamesYieldTheKeyWordsOfAPcKeyboard) {
    const struct {
        const char* name;
        uint16_t word;
    } cases[] = {
        {"F1", 0x3B00},     {"F10", 0x4400},     {"F12", 0x8600},      {"Esc", 0x011B},
        {"Enter", 0x1C0D},  {"Up", 0x4800},      {"Left", 0x4B00},     {"Ctrl+C", 0x2E03},
        {"Alt+S", 0x1F00},  {"Alt+s", 0x1F00},   {"s", 0x1F73},        {"S", 0x1F53},
        {"?", 0x353F},      {"App-Sheet", 0xBC00}, {"App-Extra", 0xA400}, {"0x48E0", 0x48E0},
    };
    for (const auto& c : cases) {
        uint16_t w = 0;
        ASSERT_TRUE(key_word_for_name(c.name, w)) << c.name;
        EXPECT_EQ(w, c.word) << c.name;
    }
    // Near misses of accepted names: numbers on either side of F1 to F12, and hex with two or five
    // digits instead of four.
    for (const char* bad : {"F0", "F13", "Alt+1", "Ctrl+D", "0x12", "0x12345", "Escape", ""}) {
        uint16_t w = 0;
        EXPECT_FALSE(key_word_for_name(bad, w)) << bad;
    }
}

}  // namespace
