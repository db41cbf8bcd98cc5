// The two label fonts: their records, the width table, the extra symbols, the
// baseline every letter stands on, and the underline.
#include <gtest/gtest.h>

#include <cstring>

#include "tables/label_fonts.h"

namespace {

bool dark(const Bitmap* g, int x, int y) {
    return (bitmap_data(g)[y * bitmap_row_bytes(g) + x / 8] & (0x80 >> (x % 8))) != 0;
}

// The lowest row holding a dark pixel, -1 for a blank glyph.
int lowest_dark_row(const Bitmap* g) {
    for (int y = GLYPH_HEIGHT - 1; y >= 0; --y)
        for (int x = 0; x < bitmap_width(g); ++x)
            if (dark(g, x, y)) return y;
    return -1;
}

int dark_count(const Bitmap* g) {
    int n = 0;
    for (int y = 0; y < GLYPH_HEIGHT; ++y)
        for (int x = 0; x < bitmap_width(g); ++x) n += dark(g, x, y);
    return n;
}

// Equal within the width: the padding bits of a row's last byte mean nothing.
bool same_picture(const Bitmap* a, const Bitmap* b) {
    if (bitmap_width(a) != bitmap_width(b)) return false;
    for (int y = 0; y < GLYPH_HEIGHT; ++y)
        for (int x = 0; x < bitmap_width(a); ++x)
            if (dark(a, x, y) != dark(b, x, y)) return false;
    return true;
}

int code_of(char c) { return c - 32; }

constexpr const Bitmap* const* FONTS[] = {label_font, underlined_font};

TEST(LabelFonts, WidthsAreTheTableOfTheDataModel) {
    const uint8_t rows[10][10] = {
        {4, 4, 6, 8, 8, 13, 10, 4, 5, 5},    {6, 8, 4, 5, 4, 5, 8, 8, 8, 8},
        {8, 8, 8, 8, 8, 8, 4, 4, 8, 8},      {8, 8, 15, 10, 10, 10, 11, 10, 9, 11},
        {11, 4, 8, 9, 8, 12, 11, 11, 10, 11}, {11, 10, 10, 11, 10, 14, 9, 10, 9, 5},
        {5, 5, 8, 8, 5, 9, 9, 8, 9, 9},      {4, 9, 8, 4, 4, 8, 4, 12, 8, 9},
        {9, 9, 5, 8, 4, 8, 8, 10, 7, 8},     {7, 6, 4, 6, 10, 15, 15, 15, 18, 15},
    };
    for (int code = 0; code < GLYPH_COUNT; ++code)
        EXPECT_EQ(label_widths[code], rows[code / 10][code % 10]) << "code " << code;
}

TEST(LabelFonts, EveryGlyphIsABitmapOfItsWidthAndFourteenRows) {
    for (const Bitmap* const* font : FONTS)
        for (int code = 0; code < GLYPH_COUNT; ++code) {
            const Bitmap* g = font[code];
            ASSERT_NE(g, nullptr) << "code " << code;
            EXPECT_EQ(bitmap_word(g, 0), 1) << "code " << code;
            EXPECT_EQ(bitmap_word(g, 1), 1) << "code " << code;
            EXPECT_EQ(bitmap_width(g), label_widths[code]) << "code " << code;
            EXPECT_EQ(bitmap_height(g), GLYPH_HEIGHT) << "code " << code;
        }
}

TEST(LabelFonts, ExtraSymbols) {
    for (const Bitmap* const* font : FONTS)
        EXPECT_TRUE(same_picture(font[95], font[code_of('@')]));

    EXPECT_EQ(dark_count(label_font[99]), 0);
    EXPECT_EQ(dark_count(label_font[code_of(' ')]), 0);

    // Code 97: one solid 8 by 8 square and nothing else.
    const Bitmap* square = label_font[97];
    int left = -1, top = -1;
    for (int y = 0; y < GLYPH_HEIGHT && top < 0; ++y)
        for (int x = 0; x < bitmap_width(square) && top < 0; ++x)
            if (dark(square, x, y)) left = x, top = y;
    ASSERT_GE(top, 0);
    ASSERT_LE(left + 8, bitmap_width(square));
    ASSERT_LE(top + 8, GLYPH_HEIGHT);
    for (int y = top; y < top + 8; ++y)
        for (int x = left; x < left + 8; ++x) EXPECT_TRUE(dark(square, x, y)) << x << "," << y;
    EXPECT_EQ(dark_count(square), 64);

    // The circled letters are drawn, not left blank.
    EXPECT_GT(dark_count(label_font[96]), 30);
    EXPECT_GT(dark_count(label_font[98]), 30);
}

// Every printable character has a picture of its own: a sheet entry pasted
// twice shows up here.
TEST(LabelFonts, PrintableCharactersAreAllDifferent) {
    for (int a = 1; a <= 94; ++a)
        for (int b = a + 1; b <= 94; ++b)
            EXPECT_FALSE(same_picture(label_font[a], label_font[b]))
                << "'" << char(a + 32) << "' and '" << char(b + 32) << "'";
}

// Letters and digits stand on row 10; descenders reach row 13.
TEST(LabelFonts, CharactersStandOnTheBaseline) {
    const struct {
        const char* characters;
        int lowest_row;
    } cases[] = {
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", 10},
        {"abcdefhiklmnorstuvwxz", 10},
        {"0123456789", 10},
        {"gjpqy", 13},
    };
    for (const auto& c : cases)
        for (const char* p = c.characters; *p; ++p)
            EXPECT_EQ(lowest_dark_row(label_font[code_of(*p)]), c.lowest_row) << "'" << *p << "'";
}

TEST(LabelFonts, UnderlinedGlyphIsThePlainOneWithRowTwelveDark) {
    constexpr int LINE = 12;
    for (int code = 0; code < GLYPH_COUNT; ++code) {
        const Bitmap* plain = label_font[code];
        const Bitmap* under = underlined_font[code];
        for (int y = 0; y < GLYPH_HEIGHT; ++y)
            for (int x = 0; x < label_widths[code]; ++x) {
                bool expected = y == LINE || dark(plain, x, y);
                ASSERT_EQ(dark(under, x, y), expected) << "code " << code << " at " << x << "," << y;
            }
    }
}

}  // namespace
