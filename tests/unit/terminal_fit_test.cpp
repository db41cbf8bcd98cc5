// How the terminal host fits the screen into the terminal: the form chosen for
// each size, the handheld's area cut from the PC's frame, and the sampling down
// that keeps thin lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/terminal/terminal_fit.h"

namespace {

// Gives each form a word, so that a mismatch in the table test prints readable names through
// EXPECT_STREQ instead of bare enum values.
const char* name(TermForm f) {
    // There is no default case, so a compiler that checks switches over enums can point out a form
    // added later without a name here.
    switch (f) {
        case TermForm::quarter: return "quarter";
        case TermForm::braille: return "braille";
        case TermForm::braille_area: return "braille_area";
        case TermForm::reduced: return "reduced";
        case TermForm::too_small: return "too_small";
    }
    return "?";
}

// Walks the sizes around each threshold, usually one column or row to either side. A quarter cell
// holds 2 by 2 pixels, so 320 by 200 takes 160 by 100 cells; a braille cell holds 2 by 4, so it
// takes 160 by 50. A reduced picture gives up one row first and keeps the shape of 240 by 128: at
// 120 by 31, 30 rows hold 120 pixels, the width becomes 240 * 120 / 128 = 225, and that needs 113
// columns. At 80 by 24 the width limits instead: 160 pixels across give 85 down, fractions
// dropped, in 22 rows.
TEST(TerminalFit, TheDensestFormThatFits) {
    using K = HostFrame::Kind;
    const struct {
        K kind;
        int cols, rows;
        TermForm form;
        int pic_cols, pic_rows, px_w, px_h, src_x, src_y;
    } cases[] = {
        // The PC's 320 by 200.
        {K::cga, 160, 100, TermForm::quarter, 160, 100, 320, 200, 0, 0},
        {K::cga, 250, 120, TermForm::quarter, 160, 100, 320, 200, 0, 0},
        {K::cga, 160, 99, TermForm::braille, 160, 50, 320, 200, 0, 0},
        {K::cga, 160, 50, TermForm::braille, 160, 50, 320, 200, 0, 0},
        {K::cga, 159, 100, TermForm::braille_area, 120, 32, 240, 128, 40, 33},
        {K::cga, 160, 49, TermForm::braille_area, 120, 32, 240, 128, 40, 33},
        {K::cga, 120, 32, TermForm::braille_area, 120, 32, 240, 128, 40, 33},
        {K::cga, 119, 40, TermForm::reduced, 119, 32, 238, 126, 40, 33},
        {K::cga, 120, 31, TermForm::reduced, 113, 30, 225, 120, 40, 33},
        {K::cga, 80, 24, TermForm::reduced, 80, 22, 160, 85, 40, 33},
        {K::cga, 40, 12, TermForm::reduced, 40, 11, 80, 42, 40, 33},
        {K::cga, 200, 12, TermForm::reduced, 41, 11, 82, 44, 40, 33},
        {K::cga, 39, 50, TermForm::too_small, 0, 0, 0, 0, 0, 0},
        {K::cga, 40, 11, TermForm::too_small, 0, 0, 0, 0, 0, 0},
        // The handheld's 240 by 128: no frame around it.
        {K::lcd, 120, 64, TermForm::quarter, 120, 64, 240, 128, 0, 0},
        {K::lcd, 120, 63, TermForm::braille, 120, 32, 240, 128, 0, 0},
        {K::lcd, 120, 32, TermForm::braille, 120, 32, 240, 128, 0, 0},
        {K::lcd, 119, 64, TermForm::reduced, 119, 32, 238, 126, 0, 0},
        {K::lcd, 80, 24, TermForm::reduced, 80, 22, 160, 85, 0, 0},
        {K::lcd, 39, 12, TermForm::too_small, 0, 0, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        int w = c.kind == K::cga ? 320 : 240, h = c.kind == K::cga ? 200 : 128;
        TermFit fit = term_fit(c.kind, w, h, c.cols, c.rows);
        std::string where = std::string(c.kind == K::cga ? "PC " : "handheld ") + std::to_string(c.cols) +
                            "x" + std::to_string(c.rows);
        EXPECT_STREQ(name(fit.form), name(c.form)) << where;
        EXPECT_EQ(fit.cols, c.pic_cols) << where;
        EXPECT_EQ(fit.rows, c.pic_rows) << where;
        // The pixel and source fields are compared only when there is a picture to draw; the zero
        // columns and rows were checked above.
        if (c.form == TermForm::too_small) continue;
        EXPECT_EQ(fit.px_w, c.px_w) << where;
        EXPECT_EQ(fit.px_h, c.px_h) << where;
        EXPECT_EQ(fit.src_x, c.src_x) << where;
        EXPECT_EQ(fit.src_y, c.src_y) << where;
        // A nonzero src_x stands for the cut area here: it is 40 in the rows that use the 240 by
        // 128 part and 0 where the whole frame is the source.
        EXPECT_EQ(fit.src_w, c.src_x ? 240 : w) << where;
        EXPECT_EQ(fit.src_h, c.src_x ? 128 : h) << where;
        // Only a reduced picture keeps a row for its status line, and every
        // picture fits.
        EXPECT_EQ(fit.status_rows, c.form == TermForm::reduced ? 1 : 0) << where;
        EXPECT_LE(fit.cols, c.cols) << where;
        EXPECT_LE(fit.rows + fit.status_rows, c.rows) << where;
    }
}

TEST(TerminalFit, TheHandheldsAreaIsCutFromThePcsFrame) {
    std::vector<uint8_t> cga(320 * 200, 0);
    cga[33 * 320 + 40] = 1;    // the area's corners
    // The far corner is inclusive: 40 + 240 - 1 = 279 and 33 + 128 - 1 = 160.
    cga[160 * 320 + 279] = 2;
    // The 3s lie one row above and one column right of the area, so a cut that is off by one in
    // either direction brings a 3 into the result.
    cga[32 * 320 + 40] = 3;    // just outside it
    cga[33 * 320 + 280] = 3;
    HostFrame f;
    f.kind = HostFrame::Kind::cga;
    f.width = 320;
    f.height = 200;
    f.pixels = cga.data();
    std::vector<uint8_t> store;
    // At 120 by 40 the 160 columns of the full frame don't fit, so the fit is braille_area. The
    // store is declared outside the call and must outlive the reads of part.pixels below.
    HostFrame part = term_fit_frame(f, term_fit(f.kind, 320, 200, 120, 40), store);
    ASSERT_EQ(part.width, 240);
    ASSERT_EQ(part.height, 128);
    EXPECT_EQ(part.kind, HostFrame::Kind::cga);
    std::vector<uint8_t> want(240 * 128, 0);
    want[0] = 1;
    want[127 * 240 + 239] = 2;
    EXPECT_EQ(std::vector<uint8_t>(part.pixels, part.pixels + 240 * 128), want);

    // The whole screen is drawn from the frame itself.
    HostFrame whole = term_fit_frame(f, term_fit(f.kind, 320, 200, 160, 50), store);
    // Compares the pointers, not the pixels: no copy may be made when the source is the full
    // frame.
    EXPECT_EQ(whole.pixels, f.pixels);
}

// Reduces a picture given as rows of '#' (dark) and '.' (light) on the LCD.
std::vector<std::string> reduce(const std::vector<std::string>& rows, int w, int h) {
    // The frame only points at these pixels, so they must stay alive and unresized until
    // term_reduce returns.
    std::vector<uint8_t> px;
    for (const std::string& r : rows)
        for (char c : r) px.push_back(c == '#' ? 1 : 0);
    HostFrame f;
    f.kind = HostFrame::Kind::lcd;
    // The width comes from the first row, so the picture needs at least one row and all rows must
    // be equally long.
    f.width = static_cast<int>(rows[0].size());
    f.height = static_cast<int>(rows.size());
    f.pixels = px.data();
    std::vector<uint8_t> out;
    term_reduce(f, w, h, out);
    std::vector<std::string> got(static_cast<size_t>(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) got[static_cast<size_t>(y)] += out[static_cast<size_t>(y) * w + x] ? '#' : '.';
    return got;
}

// The line cases show that a plain majority is not enough. By three, the dark column 4 fills only
// 3 of the 9 pixels in its area, yet the output pixel is dark. The light row 3 likewise wins with
// 3 of 9, but the last area, columns 9 to 11, has a single light pixel and stays dark.
TEST(TerminalFit, SamplingDownKeepsAreasAndLinesOfOnePixel) {
    const struct {
        const char* what;
        std::vector<std::string> in;
        int w, h;
        std::vector<std::string> out;
    } cases[] = {
        {"the same size is the picture itself",
         {"#..#.", ".##..", "#.#.#"}, 5, 3, {"#..#.", ".##..", "#.#.#"}},
        {"an even pattern: dark where three pixels in four are, light where one is",
         {"####", "#.#.", "####", "#.#.", "....", ".#.#", "....", ".#.#"}, 2, 4,
         {"##", "##", "..", ".."}},
        {"by one and a half: areas that cut pixels",
         {"###...", "###...", "###..."}, 4, 2, {"##..", "##.."}},
        {"a dark line a pixel wide, by three",
         {"....#.......", "....#.......", "....#.......", "....#.......", "....#.......",
          "....#......."},
         4, 2, {".#..", ".#.."}},
        {"a light line in the dark, by three",
         {"############", "############", "############", "..........##", "############",
          "############"},
         4, 2, {"####", "...#"}},
    };
    for (const auto& c : cases) EXPECT_EQ(reduce(c.in, c.w, c.h), c.out) << c.what;
}

TEST(TerminalFit, SampledDownOnTheCgaTheLitPixelsKeepTheirCommonestColour) {
    // Halved both ways, the left area holds 1, 2, 1, 1 and gives 1, the commonest; the right area
    // is all 0 and stays 0.
    const uint8_t px[2 * 4] = {1, 2, 0, 0, 1, 1, 0, 0};  // cyan mostly, then black
    HostFrame f;
    f.kind = HostFrame::Kind::cga;
    f.width = 4;
    f.height = 2;
    f.pixels = px;
    std::vector<uint8_t> out;
    term_reduce(f, 2, 1, out);
    EXPECT_EQ(out, (std::vector<uint8_t>{1, 0}));
}

}  // namespace
