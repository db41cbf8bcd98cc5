// The CGA graphics library of the substitute machine: its mode, its view
// origin, and everything clipped to the 320 by 200 frame buffer.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "host/headless/headless.h"
#include "seam/cga.h"
#include "support/machine_fixture.h"

namespace {

// Pixels are stored row by row, one byte each. The index is not checked, so x must stay within 0
// to 319 and y within 0 to 199.
uint8_t at(int x, int y) { return test_machine().screen.cga_pixels[y * CGA_WIDTH + x]; }

int count_colour(uint8_t c) {
    int n = 0;
    for (uint8_t p : test_machine().screen.cga_pixels) n += p == c;
    return n;
}

class Cga : public ::testing::Test {
protected:
    // The buffer is filled with colour 2 before the mode is set, so a test can tell pixels the
    // mode set cleared from pixels that merely started at 0.
    void SetUp() override {
        start_test_machine(MachineSettings::Kind::pc);
        std::memset(test_machine().screen.cga_pixels, 2, sizeof test_machine().screen.cga_pixels);
        ASSERT_NE(cga_setvideomode(CGA_MRES4COLOR), 0);
    }
    void TearDown() override { cga_setvideomode(CGA_DEFAULTMODE); }
};

TEST_F(Cga, ModeFourClearsToBlackAndOpensTheScreen) {
    EXPECT_EQ(count_colour(0), CGA_WIDTH * CGA_HEIGHT);
    EXPECT_TRUE(test_machine().screen.open);
    cga_setvideomode(CGA_DEFAULTMODE);
    EXPECT_FALSE(test_machine().screen.open);
}

// Stands outside the fixture because SetUp asserts that the mode set succeeds, while here it has
// to return 0 and leave the screen closed.
TEST(CgaMode, RefusedWithoutACgaDisplay) {
    MachineSettings s;
    s.clock = MachineSettings::Clock::virtual_clock;
    s.video_none = true;
    start_machine_with(s, make_headless_host());
    EXPECT_EQ(cga_setvideomode(CGA_MRES4COLOR), 0);
    EXPECT_FALSE(test_machine().screen.open);
}

TEST_F(Cga, RectanglesAreClippedToTheScreen) {
    // Corners are inclusive and relative to the view origin. The second case keeps 0 to 4 both
    // ways: 25 pixels filled, and 5 + 5 - 1 = 9 on the two visible edges, their shared corner
    // counted once. The clip boundary itself gets no outline.
    const struct {
        int16_t ox, oy, x1, y1, x2, y2;
        int filled, outline;  // pixels set by each kind
    } cases[] = {
        {0, 0, 10, 10, 19, 14, 50, 26},
        {0, 0, -5, -5, 4, 4, 25, 9},         // only the bottom and right edges show
        {300, 190, 0, 0, 40, 40, 200, 29},   // beyond the right and bottom: two edges show
        {0, 0, -100, 50, 500, 50, 320, 320},  // one row across the whole screen
        {40, 33, 5, 5, 2, 3, 12, 10},        // corners given in either order
        {0, 0, 320, 0, 400, 10, 0, 0},       // wholly outside
    };
    for (const auto& c : cases) {
        for (int16_t kind : {CGA_GFILLINTERIOR, CGA_GBORDER}) {
            // Cleared for each kind, so the count covers one rectangle and not what the fill left
            // behind.
            std::memset(test_machine().screen.cga_pixels, 0, sizeof test_machine().screen.cga_pixels);
            cga_setvieworigin(c.ox, c.oy);
            cga_setcolor(1);
            cga_rectangle(kind, c.x1, c.y1, c.x2, c.y2);
            EXPECT_EQ(count_colour(1), kind == CGA_GFILLINTERIOR ? c.filled : c.outline)
                << c.ox << "," << c.oy << " " << c.x1 << "," << c.y1 << "-" << c.x2 << "," << c.y2
                << " kind " << kind;
        }
    }
}

TEST_F(Cga, ImagesRoundTripAndClipAtEveryEdge) {
    // A 6 by 3 image of all four colours, put where it hangs over each edge.
    const int w = 6, h = 3;
    // Two little-endian words lead the image: the width in bits (6 pixels of 2 bits make 12) and
    // the height in rows.
    std::vector<uint8_t> image = {w * 2, 0, h, 0};
    uint8_t colour[h][w];
    for (int y = 0; y < h; ++y) {
        uint8_t bytes[2] = {0, 0};
        for (int x = 0; x < w; ++x) {
            colour[y][x] = static_cast<uint8_t>((x + y) % 4);
            // The leftmost pixel takes the top two bits. Row 0 has colours 0 1 2 3 0 1, which pack
            // into 0x1B and 0x10.
            bytes[x / 4] |= static_cast<uint8_t>(colour[y][x] << (6 - 2 * (x % 4)));
        }
        image.push_back(bytes[0]);
        image.push_back(bytes[1]);
    }
    const struct {
        int16_t x, y;
    } places[] = {{-3, 5}, {10, -2}, {317, 100}, {50, 198}, {-10, -10}, {320, 200}, {100, 100}};
    for (const auto& p : places) {
        // Colour 3 as background shows that the image's colour 0 pixels are written too, not
        // treated as transparent.
        std::memset(test_machine().screen.cga_pixels, 3, sizeof test_machine().screen.cga_pixels);
        cga_setvieworigin(0, 0);
        cga_putimage(p.x, p.y, image.data(), CGA_GPSET);
        for (int y = 0; y < CGA_HEIGHT; ++y)
            for (int x = 0; x < CGA_WIDTH; ++x) {
                int ix = x - p.x, iy = y - p.y;
                bool inside = ix >= 0 && ix < w && iy >= 0 && iy < h;
                ASSERT_EQ(at(x, y), inside ? colour[iy][ix] : 3) << p.x << "," << p.y << " at " << x << "," << y;
            }
        // Read back over the same place: off-screen pixels come back as 0.
        std::vector<uint8_t> back(4 + 2 * h, 0xFF);
        // The far corner is inclusive, hence the - 1. The buffer starts as 0xFF, so any 0 found
        // for an off-screen pixel was written by this call.
        cga_getimage(p.x, p.y, static_cast<int16_t>(p.x + w - 1), static_cast<int16_t>(p.y + h - 1),
                     back.data());
        EXPECT_EQ(back[0], w * 2);
        EXPECT_EQ(back[2], h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                int sx = p.x + x, sy = p.y + y;
                bool on = sx >= 0 && sx < CGA_WIDTH && sy >= 0 && sy < CGA_HEIGHT;
                int got = back[4 + y * 2 + x / 4] >> (6 - 2 * (x % 4)) & 3;
                EXPECT_EQ(got, on ? colour[y][x] : 0) << p.x << "," << p.y << " px " << x << "," << y;
            }
        // A row of 12 bits leaves the low four bits of its second byte unused.
        EXPECT_EQ(back[4 + 1] & 0x0F, 0) << "the bits beyond the width are 0";
    }
}

// With the origin at 40,33 the point -40,-33 is the screen's top left corner, so reading is
// shifted just as drawing is. A one-pixel image keeps its colour in the top two bits of byte 4.
TEST_F(Cga, ViewOriginMovesEveryCall) {
    cga_setvieworigin(40, 33);
    cga_setcolor(2);
    cga_rectangle(CGA_GFILLINTERIOR, 0, 0, 0, 0);
    EXPECT_EQ(at(40, 33), 2);
    std::vector<uint8_t> one(4 + 1);
    cga_getimage(-40, -33, -40, -33, one.data());
    EXPECT_EQ(one[4] >> 6, 0);
    cga_getimage(0, 0, 0, 0, one.data());
    EXPECT_EQ(one[4] >> 6, 2);
}

}  // namespace
