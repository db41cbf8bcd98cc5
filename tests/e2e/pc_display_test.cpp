// The PC display as a user meets it: the frame drawn at the display's start,
// a picture inside it, and the refusal on a display that cannot take CGA.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "demo_run.h"
#include "display/pc_display.h"
#include "tables/pc_frame_pictures.h"

namespace {

using namespace demo_run;

enum Colour : uint8_t { BLACK, CYAN, MAGENTA, WHITE };

struct PcShot {
    bool ok = false;
    std::vector<uint8_t> px;  // colour 0 to 3, or 255 for an RGB not in the palette
    uint8_t at(int x, int y) const { return px[static_cast<size_t>(y) * 320 + x]; }
};

PcShot read_pc_shot(const std::string& path) {
    static const uint8_t palette[4][3] = {{0, 0, 0}, {85, 255, 255}, {255, 85, 255}, {255, 255, 255}};
    PcShot s;
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;
    std::string err;
    if (!read_png_rgb(path, w, h, rgb, err) || w != 320 || h != 200) return s;
    s.px.assign(320 * 200, 255);
    for (int i = 0; i < 320 * 200; ++i)
        for (uint8_t c = 0; c < 4; ++c)
            if (rgb[3 * i] == palette[c][0] && rgb[3 * i + 1] == palette[c][1] && rgb[3 * i + 2] == palette[c][2])
                s.px[i] = c;
    s.ok = true;
    return s;
}

bool on_outline(int x, int y, int x1, int y1, int x2, int y2) {
    bool inside = x >= x1 && x <= x2 && y >= y1 && y <= y2;
    return inside && (x == x1 || x == x2 || y == y1 || y == y2);
}

// A picture of the frame: set bits light magenta, clear bits black.
bool in_picture(const Bitmap* b, int left, int top, int x, int y, Colour& c) {
    int w = bitmap_width(b), h = bitmap_height(b);
    if (x < left || x >= left + w || y < top || y >= top + h) return false;
    int px = x - left, py = y - top;
    bool set = (bitmap_data(b)[py * ((w + 7) / 8) + px / 8] >> (7 - px % 8)) & 1;
    c = set ? MAGENTA : BLACK;
    return true;
}

// The frame as laid out: two outlines round the whole, rows 180 to 199 black,
// the light cyan panel two pixels wider than the screen, its line with a
// two-pixel gap, the logo at (12, 8) and the key at (288, 137). screen(x, y)
// gives the handheld screen's own pixels.
template <typename Screen>
Colour frame_colour(int x, int y, Screen screen) {
    Colour c = BLACK;
    if (y >= 180) return BLACK;
    if (x >= 40 && x < 280 && y >= 33 && y < 161) return screen(x - 40, y - 33);
    if (in_picture(logo_picture, 12, 8, x, y, c)) return c;
    if (in_picture(key_picture, 288, 137, x, y, c)) return c;
    if (on_outline(x, y, 0, 0, 319, 179) || on_outline(x, y, 2, 2, 317, 177)) return CYAN;
    if (x >= 38 && x <= 281 && y >= 31 && y <= 162) return CYAN;
    if (on_outline(x, y, 35, 28, 284, 165)) return CYAN;
    return BLACK;
}

class PcDisplayRun : public DemoRun {};

TEST_F(PcDisplayRun, TheFrameAndAPictureInsideItPixelByPixel) {
    Script s;
    s.pause(10);
    s.load_show(0, PICTURE_A);
    s.pause(200);
    set_script(0, s);
    RunResult r = run(shot_at(5, "start") + shot_at(30, "picture") + "40 break\n",
                      {{"VIREO_FINAL_SHOT", shot_path("final")}}, "pc");
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, "\n  Thank you for watching\n  the QK Vireo demo.");

    PcShot start = read_pc_shot(shot_path("start"));
    ASSERT_TRUE(start.ok);
    PcShot picture = read_pc_shot(shot_path("picture"));
    ASSERT_TRUE(picture.ok);
    auto blank = [](int, int) { return CYAN; };
    // Picture A: light but for its marker row, dark (black) all across.
    auto row_a = [](int, int y) { return y == PICTURE_A_ROW ? BLACK : CYAN; };
    int wrong_start = 0, wrong_picture = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            if (start.at(x, y) != frame_colour(x, y, blank) && wrong_start++ < 5)
                ADD_FAILURE() << "start shot at " << x << "," << y << ": " << int(start.at(x, y));
            if (picture.at(x, y) != frame_colour(x, y, row_a) && wrong_picture++ < 5)
                ADD_FAILURE() << "picture shot at " << x << "," << y << ": " << int(picture.at(x, y));
        }
    EXPECT_EQ(wrong_start, 0);
    EXPECT_EQ(wrong_picture, 0);
    // The shot at the shut-down shows the screen as it was just before.
    EXPECT_EQ(read_file(shot_path("final")), read_file(shot_path("picture")));
}

TEST_F(PcDisplayRun, DisplayWithoutCgaEndsWithItsFourLines) {
    RunResult r = run("", {{"VIREO_VIDEO", "none"}}, "pc");
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, "\n\nProgram terminated.\nRequires CGA compatible monitor.\n");
}

}  // namespace
