// The text screens' font: the glyphs fixed by the screens' design byte for
// byte, and the rules every glyph follows.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "data/text_font.h"

namespace {

const uint8_t* glyph(int ch) { return text_font + 8 * ch; }

std::array<uint8_t, 8> bytes(int ch) {
    std::array<uint8_t, 8> g;
    for (int r = 0; r < 8; ++r) g[r] = glyph(ch)[r];
    return g;
}

bool blank(int ch) { return bytes(ch) == std::array<uint8_t, 8>{}; }

TEST(TextFont, GivenGlyphs) {
    const struct {
        int ch;
        std::array<uint8_t, 8> rows;
    } given[] = {
        {0x00, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
        {0x20, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
        {0xFF, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
        {0x01, {0x0E, 0x11, 0x1B, 0x11, 0x15, 0x11, 0x0E, 0x00}},
        {0x10, {0x00, 0x30, 0x3C, 0x3F, 0x3C, 0x30, 0x00, 0x00}},
        {0x30, {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E, 0x00}},
        {0x41, {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11, 0x00}},
        {0x67, {0x00, 0x00, 0x0E, 0x11, 0x11, 0x0F, 0x01, 0x0E}},
        {0x70, {0x00, 0x00, 0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10}},
        {0xB0, {0x24, 0x09, 0x12, 0x24, 0x09, 0x12, 0x24, 0x09}},
        {0xB3, {0x0C, 0x0C, 0x0C, 0x0C, 0x0C, 0x0C, 0x0C, 0x0C}},
        {0xC4, {0x00, 0x00, 0x00, 0x3F, 0x3F, 0x00, 0x00, 0x00}},
        {0xCD, {0x00, 0x00, 0x3F, 0x00, 0x00, 0x3F, 0x00, 0x00}},
        {0xDA, {0x00, 0x00, 0x00, 0x0F, 0x0F, 0x0C, 0x0C, 0x0C}},
        {0xDB, {0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F}},
    };
    for (const auto& g : given) EXPECT_EQ(bytes(g.ch), g.rows) << "glyph 0x" << std::hex << g.ch;
}

TEST(TextFont, TopBitsClearInEveryRow) {
    for (int i = 0; i < 2048; ++i) EXPECT_EQ(text_font[i] & 0xC0, 0) << "byte " << i;
}

TEST(TextFont, OnlyTheThreeBlanksAreBlank) {
    for (int ch = 0; ch < 256; ++ch)
        EXPECT_EQ(blank(ch), ch == 0x00 || ch == 0x20 || ch == 0xFF) << "glyph 0x" << std::hex << ch;
}

TEST(TextFont, TextLeavesTheLeftColumnClear) {
    // Printable ASCII, the accented letters and signs 0x80-0xAF, the Greek
    // letters 0xE0-0xEF; the underscore alone fills the whole bottom row.
    for (int ch = 0x21; ch < 0xF0; ++ch) {
        if (ch == 0x5F || (ch >= 0xB0 && ch < 0xE0)) continue;
        for (int r = 0; r < 8; ++r)
            EXPECT_EQ(glyph(ch)[r] & 0x20, 0) << "glyph 0x" << std::hex << ch << " row " << r;
    }
    EXPECT_EQ(glyph(0x5F)[7], 0x3F);
}

TEST(TextFont, DescendersReachTheBottomRow) {
    for (char ch : std::string(",;gjpqy")) EXPECT_NE(glyph(ch)[7], 0) << ch;
    for (char ch : std::string("AZaz09.:")) EXPECT_EQ(glyph(ch)[7], 0) << ch;
}

// Line characters join: each edge of 0xB3-0xDA carries nothing, a single line
// (columns 2-3 at the top and bottom, rows 3-4 at the sides) or a double line
// (columns 1 and 4, rows 2 and 5), as the character says.
int edge_row(uint8_t row) { return row == 0x00 ? 0 : row == 0x0C ? 1 : row == 0x12 ? 2 : -1; }

int edge_column(const uint8_t* g, uint8_t bit) {
    int rows = 0;
    for (int r = 0; r < 8; ++r)
        if (g[r] & bit) rows |= 1 << r;
    return rows == 0 ? 0 : rows == 0x18 ? 1 : rows == 0x24 ? 2 : -1;
}

TEST(TextFont, BoxDrawingJoins) {
    // Up, down, left, right for 0xB3 to 0xDA: 0 none, 1 single, 2 double.
    const char* arms =
        "1100 1110 1120 2210 0210 0120 2220 2200 0220 2020 2010 1020 0110 1001 1011 0111 "
        "1101 0011 1111 1102 2201 2002 0202 2022 0222 2202 0022 2222 1022 2011 0122 0211 "
        "2001 1002 0102 0201 2211 1122 1010 0101";
    for (int ch = 0xB3; ch <= 0xDA; ++ch) {
        const char* a = arms + 5 * (ch - 0xB3);
        const uint8_t* g = glyph(ch);
        std::string got = {char('0' + edge_row(g[0])), char('0' + edge_row(g[7])),
                           char('0' + edge_column(g, 0x20)), char('0' + edge_column(g, 0x01))};
        EXPECT_EQ(got, std::string(a, 4)) << "glyph 0x" << std::hex << ch;
    }
}

}  // namespace
