// Text labels and key caps run end to end on the handheld's virtual clock. The
// model places the font's glyphs itself and builds the key cap pieces from
// their table of row bytes; shots are compared with it pixel by pixel.
#include <gtest/gtest.h>

#include <functional>

#include "data/bitmap.h"
#include "e2e/demo_run.h"
#include "tables/label_fonts.h"

namespace {

using namespace demo_run;

struct Model {
    std::vector<bool> px = std::vector<bool>(240 * 128, false);

    void set(int x, int y, bool dark) { px[y * 240 + x] = dark; }
    // A whole rectangle replaced, light pixels included, as the display does.
    void put_glyph(int x, int y, const Bitmap* g, int columns = -1) {
        if (columns < 0) columns = bitmap_width(g);
        for (int j = 0; j < bitmap_height(g); ++j)
            for (int i = 0; i < columns; ++i)
                set(x + i, y + j, (bitmap_data(g)[j * bitmap_row_bytes(g) + i / 8] >> (7 - i % 8)) & 1);
    }
    void put_text(int x, int y, const Bitmap* const* font, std::vector<int> codes) {
        for (int c : codes) {
            put_glyph(x, y, font[c]);
            x += label_widths[c];
        }
    }
    void put_rows(int x, int y, int w, const uint8_t (&rows)[25]) {
        for (int j = 0; j < 25; ++j)
            for (int i = 0; i < w; ++i) set(x + i, y + j, (rows[j] >> (7 - i)) & 1);
    }
    // The cap from its table: an 8-column end piece each side and between
    // them one body column per glyph column, with the frame above and below.
    void put_cap(int x, int y, std::vector<int> codes) {
        static const uint8_t left[25] = {0xFF, 0xFF, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0,
                                         0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0,
                                         0xC0, 0xC0, 0xC0, 0xFF, 0xFF, 0x1F, 0x1F};
        static const uint8_t right[25] = {0xFC, 0xFC, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F,
                                          0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F,
                                          0x0F, 0x0F, 0x0F, 0xFF, 0xFF, 0xFF, 0xFF};
        put_rows(x, y, 8, left);
        x += 8;
        for (int c : codes) {
            int w = std::min<int>(label_widths[c], 16);  // the circled R: its first 16 columns
            for (int i = 0; i < w; ++i)
                for (int j = 0; j < 25; ++j) set(x + i, y + j, j < 2 || j > 20);
            put_glyph(x, y + 5, label_font[c], w);
            x += w;
        }
        put_rows(x, y, 8, right);
    }
    int differences(const Shot& s) const { return s.differences(px); }
};

std::vector<uint8_t> text(uint8_t token, uint8_t a, uint8_t b, std::vector<uint8_t> codes) {
    std::vector<uint8_t> ops = {a, b, static_cast<uint8_t>(codes.size())};
    ops.insert(ops.end(), codes.begin(), codes.end());
    return action(token, ops);
}
constexpr uint8_t KEY_CAP = 16, TEXT_NEXT = 17, TEXT_AT = 18, TEXT_UNDERLINED = 19;
constexpr uint16_t STRIPES = 13;

class TextRun : public DemoRun {
protected:
    void SetUp() override {
        DemoRun::SetUp();
        data.pictures[STRIPES] = striped_screen();
    }
    // The stripes as a model to draw on.
    static Model striped() {
        Model m;
        for (int y = 0; y < 128; y += 5)
            for (int x = 0; x < 240; ++x) m.set(x, y, true);
        return m;
    }
    // Runs the actions after a page marker and the stripes, then a long pause.
    RunResult run_actions(const std::vector<std::vector<uint8_t>>& actions, const std::string& events) {
        Script s;
        s.page();
        s.load_show(0, STRIPES);
        for (const auto& a : actions) s.add(a);
        s.pause(200);
        set_script(0, s);
        return run(events + "300 break\n", {{"VIREO_FINAL_SHOT", shot_path("final")}});
    }
};

TEST_F(TextRun, StringsStandSideBySideAndNextLinesStartUnderTheFirst) {
    // Actions from tick 2: A B at (10, 20), C a line lower, nothing at (50, 60),
    // then D 5 right and 10 down from there, then underlined E F G and a next
    // line under them in the plain font.
    run_actions({text(TEXT_AT, 10, 20, {33, 34}), text(TEXT_NEXT, 0, 14, {35}),
                 text(TEXT_AT, 50, 60, {}), text(TEXT_NEXT, 5, 10, {36}),
                 text(TEXT_UNDERLINED, 30, 90, {37, 38, 39, 0, 98}), text(TEXT_NEXT, 0, 14, {37, 38})},
                shot_at(3, "ab") + shot_at(5, "nothing") + shot_at(10, "all"));
    Model ab = striped();
    ab.put_text(10, 20, label_font, {33, 34});
    EXPECT_EQ(ab.differences(shot("ab")), 0);
    // The B glyph stands right after the 10-pixel A.
    Model b_at_20 = striped();
    b_at_20.put_glyph(10, 20, label_font[33]);
    b_at_20.put_glyph(20, 20, label_font[34]);
    EXPECT_EQ(b_at_20.px, ab.px);

    Model nothing = ab;
    nothing.put_glyph(10, 34, label_font[35]);
    EXPECT_EQ(nothing.differences(shot("nothing")), 0);

    Model all = nothing;
    all.put_glyph(55, 70, label_font[36]);
    all.put_text(30, 90, underlined_font, {37, 38, 39, 0, 98});
    all.put_text(30, 104, label_font, {37, 38});
    EXPECT_EQ(all.differences(shot("all")), 0);
}

TEST_F(TextRun, KeyCapsAreAFramedBodyBetweenTwoEndPieces) {
    const struct {
        uint8_t x, y;
        std::vector<uint8_t> codes;
    } caps[] = {
        {100, 50, {}},          // the two end pieces only, 16 wide
        {130, 50, {33}},        // a wide body of 10
        {4, 2, {16, 33}},       // narrow 0 then wide A
        {50, 2, {33, 16, 0}},   // wide, narrow, narrow
        {100, 2, {32, 55}},     // two wide glyphs of 15 and 14
        {180, 95, {98}},        // the circled R, 18 wide: its first 16 columns
        {4, 95, {94, 99, 9}},
    };
    std::vector<std::vector<uint8_t>> actions;
    for (const auto& c : caps) actions.push_back(text(KEY_CAP, c.x, c.y, c.codes));
    run_actions(actions, shot_at(12, "caps"));
    Model want = striped();
    for (const auto& c : caps) want.put_cap(c.x, c.y, {c.codes.begin(), c.codes.end()});
    EXPECT_EQ(want.differences(shot("caps")), 0);
}

TEST_F(TextRun, AStringThatLeavesTheScreenOrHoldsABadCodeDrawsItsFirstGlyphsThenEnds) {
    const std::string wont_fit = "\nPUT_BITMAP: Program exit.\nBitmap won't fit.\n";
    const struct {
        const char* what;
        std::vector<uint8_t> act;
        std::string out;
        std::function<void(Model&)> drawn;
    } cases[] = {
        {"past the right edge", text(TEXT_AT, 220, 0, {33, 34, 35}),
         wont_fit + "x = 240  y = 0  w = 10  h = 14",
         [](Model& m) { m.put_text(220, 0, label_font, {33, 34}); }},
        {"past the bottom", text(TEXT_UNDERLINED, 0, 115, {33}),
         wont_fit + "x = 0  y = 115  w = 10  h = 14", [](Model&) {}},
        {"key cap past the edge", text(KEY_CAP, 220, 10, {16, 16}),
         wont_fit + "x = 236  y = 10  w = 8  h = 25",
         [](Model& m) {
             Model cap;
             cap.put_cap(220, 10, {16, 16});
             for (int y = 10; y < 35; ++y)
                 for (int x = 220; x < 236; ++x) m.set(x, y, cap.px[y * 240 + x]);
         }},
        {"code 100", text(TEXT_AT, 0, 0, {33, 100}), "\nDEMO: Program exit.\nUnknown glyph, 100",
         [](Model& m) { m.put_glyph(0, 0, label_font[33]); }},
        {"underlined 255", text(TEXT_UNDERLINED, 0, 0, {255}),
         "\nDEMO: Program exit.\nUnknown glyph, 255", [](Model&) {}},
        {"key cap 150", text(KEY_CAP, 0, 0, {150}), "\nDEMO: Program exit.\nUnknown glyph, 150",
         [](Model& m) {
             Model cap;
             cap.put_cap(0, 0, {});
             for (int y = 0; y < 25; ++y)
                 for (int x = 0; x < 8; ++x) m.set(x, y, cap.px[y * 240 + x]);
         }},
    };
    for (const auto& c : cases) {
        RunResult r = run_actions({c.act}, "");
        EXPECT_EQ(r.exit_code, 1) << c.what;
        EXPECT_EQ(r.out, c.out) << c.what;
        Model want = striped();
        c.drawn(want);
        EXPECT_EQ(want.differences(shot("final")), 0) << c.what;
    }
}

}  // namespace
