// Text rows: render_text_row against the format's examples and against a
// pixel-by-pixel reference, and get_screen's sixteen rows.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "data/bitmap.h"
#include "data/loaders.h"
#include "data/text_font.h"
#include "data/text_screen.h"
#include "data_test_file.h"
#include "support/machine_fixture.h"

namespace {

// A font of the test's own: only A, and every other glyph a distinct pattern
// that uses all six columns, so shifts and masks show in every cell.
struct TestFont {
    uint8_t bytes[2048];
    TestFont() {
        for (int ch = 0; ch < 256; ch++)
            for (int r = 0; r < 8; r++) bytes[8 * ch + r] = static_cast<uint8_t>((ch * 13 + r * 7) & 0x3F);
        const uint8_t a[8] = {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11, 0x00};
        memcpy(bytes + 8 * 'A', a, 8);
        memset(bytes + 8 * ' ', 0, 8);
    }
};

class TextRow : public ::testing::Test {
protected:
    // One 40-cell row in a buffer with guard bytes after it.
    std::vector<uint8_t> render(const std::vector<uint8_t>& chars, const std::vector<uint8_t>& attrs) {
        std::vector<uint8_t> out(240 + 16, 0xEE);
        render_text_row(out.data(), chars.data(), attrs.data(), 40, font.bytes);
        return out;
    }
    static std::vector<uint8_t> row_of(uint8_t v) { return std::vector<uint8_t>(40, v); }
    TestFont font;
};

TEST_F(TextRow, CapitalAInTheFirstTwoColumns) {
    std::vector<uint8_t> chars = row_of(' '), attrs = row_of(0x07);
    chars[0] = 'A';
    auto out = render(chars, attrs);
    EXPECT_EQ(out[0], 0x38);       // pixel row 0
    EXPECT_EQ(out[3 * 30], 0x7C);  // pixel row 3

    chars[0] = ' ', chars[1] = 'A';
    out = render(chars, attrs);
    EXPECT_EQ(out[0], 0x00);
    EXPECT_EQ(out[1], 0xE0);
}

TEST_F(TextRow, ReverseBlankCellsAreSolidAndOtherAttributesAreNormal) {
    auto out = render(row_of(' '), row_of(0x70));
    EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + 240), std::vector<uint8_t>(240, 0xFF));

    std::vector<uint8_t> chars(40);
    for (int i = 0; i < 40; i++) chars[i] = static_cast<uint8_t>('A' + i % 3);
    auto normal = render(chars, row_of(0x00));
    for (uint8_t a : {0x07, 0x0F, 0x78, 0x71, 0xF0})
        EXPECT_EQ(render(chars, row_of(a)), normal) << int(a);
}

TEST_F(TextRow, ColumnThirtyNineStaysInsideTheRow) {
    std::vector<uint8_t> chars = row_of(' '), attrs = row_of(0x07);
    attrs[39] = 0x70;
    auto out = render(chars, attrs);
    for (int r = 0; r < 8; r++) {
        EXPECT_EQ(out[30 * r + 29], 0x3F) << r;  // bits 5 to 0 of the last byte
        EXPECT_EQ(out[30 * r + 28], 0x00) << r;
    }
    EXPECT_EQ(std::vector<uint8_t>(out.begin() + 240, out.end()), std::vector<uint8_t>(16, 0xEE));
}

// Every cell position, attribute and glyph against a one-pixel-at-a-time model.
TEST_F(TextRow, MatchesAPixelReference) {
    std::mt19937 rng(3);
    for (int trial = 0; trial < 20; trial++) {
        std::vector<uint8_t> chars(40), attrs(40);
        for (int i = 0; i < 40; i++) {
            chars[i] = static_cast<uint8_t>(rng());
            attrs[i] = rng() % 3 ? 0x07 : 0x70;
        }
        std::vector<uint8_t> want(240, 0);
        for (int i = 0; i < 40; i++)
            for (int r = 0; r < 8; r++)
                for (int c = 0; c < 6; c++) {
                    bool dark = (font.bytes[8 * chars[i] + r] >> (5 - c)) & 1;
                    if (attrs[i] == 0x70) dark = !dark;
                    int x = 6 * i + c;
                    if (dark) want[30 * r + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
                }
        auto out = render(chars, attrs);
        ASSERT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + 240), want) << trial;
    }
}

TEST(TextScreen, GetScreenRendersEachRowWithTheTextFont) {
    start_test_machine();
    std::string path = data_test_path("text.dat");
    write_test_bytes(path, sample_file());
    data_file = fopen(path.c_str(), "rb");
    ASSERT_NE(data_file, nullptr);
    get_screen(48);
    for (int i = 0; i < 16; i++) {
        uint8_t want[240];
        render_text_row(want, text_chars + 40 * i, text_attrs + 40 * i, 40, text_font);
        EXPECT_EQ(memcmp(bitmap_data(bitmap_slots[i]), want, 240), 0) << "row " << i;
    }
    // Row 0 starts with "SCREEN 48" in reverse video: its first cell is not blank.
    EXPECT_NE(bitmap_data(bitmap_slots[0])[0], 0);
    fclose(data_file);
    data_file = nullptr;
    remove(path.c_str());
}

}  // namespace
