/*
 * Codes up to 94 map straight across; 95 would give 127, a control character, so it gets "@"
 * instead.
 */
#include "label_text.h"

std::string label_text(const std::vector<uint8_t>& codes) {
    std::string s;
    for (uint8_t c : codes) {
        if (c < 95) s += static_cast<char>(c + 32);
        else if (c == 95) s += '@';
        else if (c == 96) s += "(c)";
        else if (c == 97) s += "\u25A0";
        else if (c == 98) s += "(R)";
        else s += ' ';
    }
    return s;
}
