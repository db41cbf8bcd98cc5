// The page's words on the screen (web/screen_words.cpp): the text screen's rows
// and the page's labels, each read only where the screen's pixels show it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/screen_geometry.h"
#include "data/bitmap.h"
#include "data/loaders.h"
#include "data/text_font.h"
#include "data/text_screen.h"
#include "driver/demo.h"
#include "driver/interpreter.h"
#include "screen_words.h"
#include "tables/label_fonts.h"
#include "tables/script_language.h"

namespace {

// A screen of either machine whose 240 by 128 picture can be painted dark or
// light: the LCD's 1 and 0, in the PC's frame colours 0 and 1 at (40, 33).
struct Screen {
    HostFrame::Kind kind;
    std::vector<uint8_t> pixels;
    int left = 0, top = 0, width = LCD_WIDTH;

    explicit Screen(HostFrame::Kind k) : kind(k) {
        if (k == HostFrame::Kind::cga) {
            width = CGA_WIDTH, left = PC_AREA_X, top = PC_AREA_Y;
            pixels.assign(CGA_WIDTH * CGA_HEIGHT, 2);  // the frame's own colour around
            for (int y = 0; y < LCD_HEIGHT; ++y)
                for (int x = 0; x < LCD_WIDTH; ++x) set(x, y, false);
        } else {
            pixels.assign(LCD_WIDTH * LCD_HEIGHT, 0);
        }
    }
    void set(int x, int y, bool dark) {
        uint8_t& p = pixels[(top + y) * width + left + x];
        p = kind == HostFrame::Kind::lcd ? dark : !dark;
    }
    // Rows of bits, leftmost pixel in the top bit, as Bitmaps hold them.
    void paint(int x, int y, const uint8_t* rows, int row_bytes, int w, int h) {
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c) set(x + c, y + r, (rows[r * row_bytes + c / 8] >> (7 - c % 8)) & 1);
    }
    void text_row(int r) {
        uint8_t rendered[LCD_WIDTH / 8 * CELL_HEIGHT];
        render_text_row(rendered, text_chars + TEXT_COLUMNS * r, text_attrs + TEXT_COLUMNS * r,
                        TEXT_COLUMNS, text_font);
        paint(0, CELL_HEIGHT * r, rendered, LCD_WIDTH / 8, LCD_WIDTH, CELL_HEIGHT);
    }
    void label(int x, int y, const std::string& s) {
        for (char ch : s) {
            const Bitmap* g = label_font[ch - 32];
            paint(x, y, bitmap_data(g), bitmap_row_bytes(g), bitmap_width(g), bitmap_height(g));
            x += bitmap_width(g);
        }
    }
    std::string words() const {
        HostFrame f;
        f.kind = kind;
        f.width = kind == HostFrame::Kind::lcd ? LCD_WIDTH : CGA_WIDTH;
        f.height = kind == HostFrame::Kind::lcd ? LCD_HEIGHT : CGA_HEIGHT;
        f.pixels = pixels.data();
        return screen_words(f);
    }
};

class ScreenWords : public ::testing::TestWithParam<HostFrame::Kind> {
protected:
    void SetUp() override {
        saved_marker_ = page_marker, saved_pos_ = script_pos;
        std::memset(text_chars, ' ', TEXT_PLANE_SIZE);
        std::memset(text_attrs, 0, TEXT_PLANE_SIZE);
        put(0, "  Orders");
        put(2, "Rakes  12");
        text_attrs[2 * TEXT_COLUMNS] = 0x70;  // a reversed cell reads as its character
        // The page so far: a text screen, then a label at (30, 100).
        uint8_t* p = script_buffer;
        page_marker = p;
        for (uint8_t b : {ACTION_START, ACT_TEXT_SCREEN, uint8_t{3}, ACTION_END}) *p++ = b;
        for (uint8_t b : {ACTION_START, ACT_TEXT_AT, uint8_t{30}, uint8_t{100}, uint8_t{2}}) *p++ = b;
        *p++ = 'O' - 32, *p++ = 'K' - 32, *p++ = ACTION_END;
        script_pos = p;
    }
    void TearDown() override { page_marker = saved_marker_, script_pos = saved_pos_; }
    static void put(int row, const char* s) { std::memcpy(text_chars + TEXT_COLUMNS * row, s, std::strlen(s)); }

    uint8_t* saved_marker_ = nullptr;
    uint8_t* saved_pos_ = nullptr;
};

TEST_P(ScreenWords, ReadsWhatThePictureShowsAndNothingCovered) {
    Screen s(GetParam());
    EXPECT_EQ(s.words(), "") << "a light screen shows no text row but the blank ones, and no label";
    for (int r = 0; r < TEXT_ROWS; ++r) s.text_row(r);
    EXPECT_EQ(s.words(), "Orders\nRakes  12");
    s.label(30, 100, "OK");
    EXPECT_EQ(s.words(), "Orders\nRakes  12\nOK");
    // A picture over the second row and the label takes them away.
    for (int x = 0; x < LCD_WIDTH; ++x) s.set(x, 2 * CELL_HEIGHT + 3, true);
    for (int y = 100; y < 114; ++y)
        for (int x = 30; x < 50; ++x) s.set(x, y, (x + y) % 2);
    EXPECT_EQ(s.words(), "Orders");
}

TEST_P(ScreenWords, StopsAtTheInterpretersPlace) {
    Screen s(GetParam());
    s.label(30, 100, "OK");
    script_pos -= 3;  // the label's action not yet whole
    EXPECT_EQ(s.words(), "");
}

INSTANTIATE_TEST_SUITE_P(BothMachines, ScreenWords,
                         ::testing::Values(HostFrame::Kind::lcd, HostFrame::Kind::cga));

}  // namespace
