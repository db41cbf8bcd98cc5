/*
 * Copies printable ASCII unchanged, a backslash included, and expands other bytes to four
 * characters.
 */
#include "common/printable.h"

std::string printable(const std::string& text, HexCase hex) {
    const char* digits = hex == HexCase::lower ? "0123456789abcdef" : "0123456789ABCDEF";
    std::string out;
    for (char ch : text) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (c >= 0x20 && c < 0x7F) {
            out += ch;
        } else {
            out += "\\x";
            // High half first: 0x1B gives digits 1 and b.
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    }
    return out;
}
