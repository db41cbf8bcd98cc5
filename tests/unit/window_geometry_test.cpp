// Where the window's picture lies and which of its pixels the window host
// draws for a change: the factor and the centring at each size, the CGA's
// rows 1.2 times as tall, and the span of a changed area, clipped to windows
// smaller than the picture (the host writes into the window's surface there,
// so a span past its edge would be a write out of bounds).
#include <gtest/gtest.h>

#include "host/window/window_geometry.h"

namespace {

struct Screen {
    const char* name;
    int columns, rows;
    double aspect;
};
constexpr Screen cga{"CGA", 320, 200, 1.2};
constexpr Screen lcd{"LCD", 240, 128, 1.0};

TEST(WindowGeometry, TheLargestWholeFactorThatFitsCentred) {
    const struct {
        Screen screen;
        int w, h;
        int scale, x, y, width, height;
    } cases[] = {
        {cga, 960, 720, 3, 0, 0, 960, 720},      // the window as opened
        {cga, 700, 400, 1, 190, 80, 320, 240},   // resized: factor 1 in the middle
        {cga, 1920, 1080, 4, 320, 60, 1280, 960},
        {cga, 1279, 959, 3, 159, 119, 960, 720},  // one pixel short of factor 4
        {cga, 100, 50, 1, -110, -95, 320, 240},   // smaller than the picture: it overhangs
        {lcd, 960, 512, 4, 0, 0, 960, 512},
        {lcd, 1000, 555, 4, 20, 21, 960, 512},
        {lcd, 150, 90, 1, -45, -19, 240, 128},
    };
    for (const auto& c : cases) {
        const Placement p = place_picture(c.screen.columns, c.screen.rows, c.screen.aspect, c.w, c.h);
        EXPECT_EQ(p.scale, c.scale) << c.screen.name << " " << c.w << "x" << c.h;
        EXPECT_EQ(p.x, c.x) << c.screen.name << " " << c.w << "x" << c.h;
        EXPECT_EQ(p.y, c.y) << c.screen.name << " " << c.w << "x" << c.h;
        EXPECT_EQ(p.width, c.width) << c.screen.name << " " << c.w << "x" << c.h;
        EXPECT_EQ(p.height, c.height) << c.screen.name << " " << c.w << "x" << c.h;
    }
}

// Each row of the picture shows the machine's row under its middle: every
// machine row is shown, in order, and the first row showing a machine row is
// the one the host starts drawing a change at.
TEST(WindowGeometry, RowsShowTheMachineRowUnderTheirMiddle) {
    for (const Screen& s : {cga, lcd}) {
        for (int scale = 1; scale <= 6; ++scale) {
            const int height = picture_height(s.rows, s.aspect, scale);
            int expected = 0;
            for (int dy = 0; dy < height; ++dy) {
                const double middle = (dy + 0.5) * s.rows / height;
                const int sy = picture_source_row(dy, s.rows, height);
                ASSERT_EQ(sy, static_cast<int>(middle)) << s.name << " at " << scale << ", row " << dy;
                ASSERT_TRUE(sy == expected || sy == expected + 1) << s.name << " at " << scale;
                if (sy != expected || dy == 0) {
                    ASSERT_EQ(picture_first_row(sy, s.rows, height), dy) << s.name << " at " << scale;
                }
                expected = sy;
            }
            EXPECT_EQ(expected, s.rows - 1) << s.name << " at " << scale;
            EXPECT_EQ(picture_first_row(s.rows, s.rows, height), height) << s.name << " at " << scale;
        }
    }
}

// The span of a changed area holds exactly the window pixels that show one of
// its machine pixels, and never reaches past the window.
TEST(WindowGeometry, TheSpanOfAChangeIsWhatShowsItAndStaysInTheWindow) {
    const struct {
        Screen screen;
        int w, h;
        Area area;
    } cases[] = {
        {cga, 960, 720, {0, 0, 320, 200}},   // everything
        {cga, 960, 720, {156, 96, 164, 104}},  // one 8 by 8 mark
        {cga, 700, 400, {319, 199, 320, 200}},  // the last pixel
        {cga, 100, 50, {0, 0, 320, 200}},     // a window smaller than the picture
        {cga, 100, 50, {0, 0, 8, 8}},         // a change outside it
        {cga, 333, 245, {100, 7, 101, 8}},
        {lcd, 150, 90, {40, 20, 200, 108}},
        {lcd, 1000, 555, {239, 0, 240, 128}},
    };
    for (const auto& c : cases) {
        const Screen& s = c.screen;
        const Placement p = place_picture(s.columns, s.rows, s.aspect, c.w, c.h);
        const Area span = picture_span(p, c.area, s.rows, c.w, c.h);
        const char* what = s.name;
        if (!span.empty()) {
            EXPECT_GE(p.x + span.x0, 0) << what << " " << c.w << "x" << c.h;
            EXPECT_GE(p.y + span.y0, 0) << what << " " << c.w << "x" << c.h;
            EXPECT_LE(p.x + span.x1, c.w) << what << " " << c.w << "x" << c.h;
            EXPECT_LE(p.y + span.y1, c.h) << what << " " << c.w << "x" << c.h;
        }
        int wrong = 0;
        for (int wy = 0; wy < c.h; ++wy)
            for (int wx = 0; wx < c.w; ++wx) {
                const int dx = wx - p.x, dy = wy - p.y;
                const bool on_picture = dx >= 0 && dx < p.width && dy >= 0 && dy < p.height;
                const int sx = dx / p.scale, sy = on_picture ? picture_source_row(dy, s.rows, p.height) : -1;
                const bool shows_change = on_picture && sx >= c.area.x0 && sx < c.area.x1 &&
                                          sy >= c.area.y0 && sy < c.area.y1;
                const bool in_span = dx >= span.x0 && dx < span.x1 && dy >= span.y0 && dy < span.y1;
                wrong += shows_change != in_span;
            }
        EXPECT_EQ(wrong, 0) << what << " " << c.w << "x" << c.h << ", area " << c.area.x0 << ","
                            << c.area.y0 << " to " << c.area.x1 << "," << c.area.y1;
    }
}

}  // namespace
