/*
 * Translates label strings to glyph codes and back. parse_glyph_text reads plain characters by
 * subtracting 32 and looks up brace names in kSymbols; format_glyph_text uses the same table in
 * reverse, so a symbol added there serves both directions.
 */
#include "glyph_text.h"

#include <cstdlib>

#include "diagnostics.h"
#include "tables/label_fonts.h"

namespace {

struct Symbol {
    const char* name;
    uint8_t code;
};
// These follow directly on the last printable character, '~', whose code is 126 - 32 = 94.
constexpr Symbol kSymbols[] = {
    {"at", 95}, {"copyright", 96}, {"square", 97}, {"registered", 98}, {"wide", 99},
};

}  // namespace

// On failure codes keeps what was read before the error, so use it only when the result is true.
bool parse_glyph_text(const std::string& s, std::vector<uint8_t>& codes, std::string& err) {
    codes.clear();
    for (size_t i = 0; i < s.size(); i++) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c == '{') {
            if (i + 1 < s.size() && s[i + 1] == '{') {
                codes.push_back('{' - 32);
                i++;
                continue;
            }
            size_t close = s.find('}', i);
            if (close == std::string::npos) {
                err = "a '{' without its '}' (write {{ for the brace itself)";
                return false;
            }
            std::string name = s.substr(i + 1, close - i - 1);
            bool found = false;
            for (const Symbol& sym : kSymbols)
                if (name == sym.name) codes.push_back(sym.code), found = true;
            // Three digits at most keep atoi within range: {007} is code 7, while {100} passes
            // here but fails the limit below.
            if (!found && !name.empty() && name.size() <= 3 &&
                name.find_first_not_of("0123456789") == std::string::npos) {
                int v = std::atoi(name.c_str());
                if (v < GLYPH_CODE_LIMIT) codes.push_back(static_cast<uint8_t>(v)), found = true;
            }
            if (!found) {
                err = strf("{%s} names no glyph: use {at}, {copyright}, {square}, {registered}, "
                           "{wide} or a code {0} to {99}",
                           name.c_str());
                return false;
            }
            // The loop's own i++ then steps past the closing brace.
            i = close;
            continue;
        }
        if (c < 32 || c > 126) {
            err = strf("the byte 0x%02X is no glyph of the label fonts: only printable ASCII "
                       "and the brace names are",
                       c);
            return false;
        }
        codes.push_back(static_cast<uint8_t>(c - 32));
    }
    return true;
}

std::string format_glyph_text(const std::vector<uint8_t>& codes) {
    std::string s = "\"";
    for (uint8_t code : codes) {
        if (code >= 95) {
            for (const Symbol& sym : kSymbols)
                if (sym.code == code) s += std::string("{") + sym.name + "}";
            continue;
        }
        char c = static_cast<char>(code + 32);
        // Code 2 is the quote and is written as \", which the reader of the quoted string resolves
        // before parse_glyph_text sees it.
        if (c == '"' || c == '\\') s += '\\';
        s += c;
        if (c == '{') s += '{';
    }
    return s + "\"";
}

int glyph_text_width(const std::vector<uint8_t>& codes) {
    int w = 0;
    // Codes from GLYPH_COUNT up add no width, which also keeps the index inside label_widths.
    for (uint8_t code : codes) w += code < GLYPH_COUNT ? label_widths[code] : 0;
    return w;
}
