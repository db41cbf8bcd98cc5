/*
 * Converts between key names, characters and 16-bit key words by searching two constant tables.
 * The character, Alt and function key lookups return 0 for no match, and key_word_for_name picks
 * among them by the shape of the name. key_name_for_word runs the same lookups over its candidates
 * until one yields the word, so an entry added to named_keys serves both directions.
 */
#include "common/keywords.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace {

// Scan codes of the US layout for each printable character, unshifted and
// shifted on the same key.
struct KeyCap {
    char plain, shifted;
    uint8_t scan;
};
constexpr KeyCap layout[] = {
    {'`', '~', 0x29},  {'1', '!', 0x02},  {'2', '@', 0x03},  {'3', '#', 0x04},
    {'4', '$', 0x05},  {'5', '%', 0x06},  {'6', '^', 0x07},  {'7', '&', 0x08},
    {'8', '*', 0x09},  {'9', '(', 0x0A},  {'0', ')', 0x0B},  {'-', '_', 0x0C},
    {'=', '+', 0x0D},  {'q', 'Q', 0x10},  {'w', 'W', 0x11},  {'e', 'E', 0x12},
    {'r', 'R', 0x13},  {'t', 'T', 0x14},  {'y', 'Y', 0x15},  {'u', 'U', 0x16},
    {'i', 'I', 0x17},  {'o', 'O', 0x18},  {'p', 'P', 0x19},  {'[', '{', 0x1A},
    {']', '}', 0x1B},  {'a', 'A', 0x1E},  {'s', 'S', 0x1F},  {'d', 'D', 0x20},
    {'f', 'F', 0x21},  {'g', 'G', 0x22},  {'h', 'H', 0x23},  {'j', 'J', 0x24},
    {'k', 'K', 0x25},  {'l', 'L', 0x26},  {';', ':', 0x27},  {'\'', '"', 0x28},
    {'\\', '|', 0x2B}, {'z', 'Z', 0x2C},  {'x', 'X', 0x2D},  {'c', 'C', 0x2E},
    {'v', 'V', 0x2F},  {'b', 'B', 0x30},  {'n', 'N', 0x31},  {'m', 'M', 0x32},
    {',', '<', 0x33},  {'.', '>', 0x34},  {'/', '?', 0x35},  {' ', ' ', 0x39},
};

struct NamedKey {
    const char* name;
    uint16_t word;
};
constexpr NamedKey named_keys[] = {
    {"Esc", 0x011B},         {"Enter", 0x1C0D},       {"Up", 0x4800},
    {"Down", 0x5000},        {"Left", 0x4B00},        {"Right", 0x4D00},
    {"Ctrl+C", 0x2E03},      {"App-Drive", 0xA800},   {"App-Link", 0xAC00},
    {"App-Plan", 0xB000},    {"App-Cards", 0xB400},   {"App-Note", 0xB800},
    {"App-Sheet", 0xBC00},   {"App-Numbers", 0xC000}, {"App-Extra", 0xA400},
};

}  // namespace

uint16_t key_word_for_char(char c) {
    // Both characters of a key share the high byte and differ in the low one: 'a' gives 0x1E61,
    // 'A' gives 0x1E41.
    for (const KeyCap& k : layout) {
        if (k.plain == c || k.shifted == c)
            return static_cast<uint16_t>(k.scan << 8 | static_cast<uint8_t>(c));
    }
    return 0;
}

uint16_t key_word_for_alt(char letter) {
    if (!std::isalpha(static_cast<unsigned char>(letter))) return 0;
    // The lower-case letter is looked up and its character byte masked off, so 'A' and 'a' both
    // give 0x1E00.
    return static_cast<uint16_t>(key_word_for_char(static_cast<char>(std::tolower(letter))) & 0xFF00);
}

uint16_t key_word_for_function(int n) {
    // F1 to F10 have consecutive scan codes, 0x3B to 0x44; F11 and F12 lie outside that run.
    if (n >= 1 && n <= 10) return static_cast<uint16_t>((0x3A + n) << 8);
    if (n == 11) return 0x8500;
    if (n == 12) return 0x8600;
    return 0;
}

bool key_word_for_name(const std::string& name, uint16_t& word) {
    for (const NamedKey& k : named_keys) {
        if (name == k.name) {
            word = k.word;
            return true;
        }
    }
    // Must come before the function key test, so that "F" alone is the letter, 0x2146.
    if (name.size() == 1) {
        word = key_word_for_char(name[0]);
        return word != 0;
    }
    if (name.size() >= 2 && name.size() <= 3 && name[0] == 'F') {
        char* end = nullptr;
        long n = std::strtol(name.c_str() + 1, &end, 10);
        // strtol also takes a sign or leading blanks, so the first character must be a digit, and
        // nothing may follow the number. F0 and F13 pass this test but give word 0 and are
        // refused.
        if (*end == '\0' && std::isdigit(static_cast<unsigned char>(name[1]))) {
            word = key_word_for_function(static_cast<int>(n));
            return word != 0;
        }
        return false;
    }
    if (name.size() == 5 && name.compare(0, 4, "Alt+") == 0) {
        word = key_word_for_alt(name[4]);
        return word != 0;
    }
    // Exactly four hex digits; unlike the lookups above, a zero result is accepted, so 0x0000
    // succeeds with word 0.
    if (name.size() == 6 && name[0] == '0' && (name[1] == 'x' || name[1] == 'X')) {
        for (size_t i = 2; i < 6; ++i)
            if (!std::isxdigit(static_cast<unsigned char>(name[i]))) return false;
        word = static_cast<uint16_t>(std::strtoul(name.c_str() + 2, nullptr, 16));
        return true;
    }
    return false;
}

std::string key_name_for_word(uint16_t key_word) {
    // The first name that gives the word back: a key's own name before a
    // character (no character is one of those words anyway), a blank never,
    // since the events' lines are split at blanks.
    for (const NamedKey& k : named_keys)
        if (k.word == key_word) return k.name;
    for (int n = 1; n <= 12; ++n)
        if (key_word_for_function(n) == key_word) return "F" + std::to_string(n);
    for (char c = 'A'; c <= 'Z'; ++c)
        if (key_word_for_alt(c) == key_word) return std::string("Alt+") + c;
    for (char c = '!'; c <= '~'; ++c)
        if (key_word_for_char(c) == key_word) return std::string(1, c);
    // A blank's word ends up here, as 0x3920.
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%04X", key_word);
    return hex;
}
