// The PC back end: the expansion into the library's image record, reading
// back, the frame, and the start-up failure, checked against the CGA frame
// buffer pixel by pixel.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "data/bitmap.h"
#include "display/pc_display.h"
#include "host/headless/headless.h"
#include "input/timer.h"
#include "support/exit_capture.h"
#include "support/machine_fixture.h"

namespace {

// Draws bitmaps through the PC display calls and checks each result against an independent reading
// of the source bits. Random pictures come from make_bitmap, bitmap_dark says what each pixel
// should be, and screen_colour looks up what reached the CGA frame buffer. Tests on the PcDisplay
// fixture begin with an initialised display, while the start-up and shut-down tests drive that
// order themselves. The image buffer is global and outlives a shutdown, so whoever initialises the
// display in this process also frees it.
constexpr int ORIGIN_X = 40, ORIGIN_Y = 33;

// Fills everything after the 8-byte header from a seeded generator, so one seed and size give the
// same picture again. Rows are rounded up to whole bytes: width 13 takes 2. A zero or negative
// size yields the header alone, still carrying the size that was asked for.
std::vector<uint8_t> make_bitmap(int16_t w, int16_t h, uint32_t seed) {
    size_t row = w > 0 ? static_cast<size_t>((w + 7) / 8) : 0;
    std::vector<uint8_t> b(8 + row * (h > 0 ? h : 0));
    std::mt19937 rng(seed);
    for (size_t i = 8; i < b.size(); ++i) b[i] = static_cast<uint8_t>(rng());
    set_bitmap_header(b.data(), w, h);
    return b;
}

// The highest bit of a byte is its leftmost pixel, and a set bit is dark. For x = 9 that is bit 6
// of the row's second byte.
bool bitmap_dark(const uint8_t* b, int x, int y) {
    int row = (bitmap_width(b) + 7) / 8;
    return (b[8 + y * row + x / 8] >> (7 - x % 8)) & 1;
}

// The colour of a screen pixel, in the handheld's coordinates.
uint8_t screen_colour(int x, int y) { return test_machine().screen.cga_pixels[(ORIGIN_Y + y) * CGA_WIDTH + ORIGIN_X + x]; }

class PcDisplay : public ::testing::Test {
protected:
    void SetUp() override {
        start_test_machine(MachineSettings::Kind::pc);
        pc_init_display();
    }
    void TearDown() override {
        pc_shutdown_display();
        // The program allocates it once for its whole run; a test starts again.
        std::free(image_buffer);
        // The pointer is global, so it must not go on naming the freed block.
        image_buffer = nullptr;
    }
};

TEST_F(PcDisplay, FullScreenBitmapFillsTheImageBufferExactly) {
    auto b = make_bitmap(240, 128, 7);
    pc_put_bitmap(0, 0, b.data());
    // The record starts with two little-endian words. The first is the row's length in bits, 240
    // pixels at 2 bits each; the second is the number of rows.
    EXPECT_EQ(image_buffer[0] | image_buffer[1] << 8, 480);
    EXPECT_EQ(image_buffer[2] | image_buffer[3] << 8, 128);
    // Every one of the 7680 bytes: four pixels, dark as 0 and light as 1.
    for (int y = 0; y < 128; ++y)
        for (int i = 0; i < 60; ++i) {
            // Shifting by two for each pixel leaves the leftmost in the top bits: dark, light,
            // light, dark gives 00 01 01 00, or 0x14.
            uint8_t want = 0;
            for (int p = 0; p < 4; ++p)
                want = static_cast<uint8_t>(want << 2 | (bitmap_dark(b.data(), 4 * i + p, y) ? 0 : 1));
            ASSERT_EQ(image_buffer[4 + y * 60 + i], want) << "row " << y << " byte " << i;
        }
    // The buffer can be right while the copy to the screen is not, so the frame buffer is compared
    // as well.
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 240; ++x)
            ASSERT_EQ(screen_colour(x, y), bitmap_dark(b.data(), x, y) ? 0 : 1) << x << "," << y;
}

// A source row takes (width + 7) / 8 bytes and an expanded row (width + 3) / 4. The two lengths
// part at width 25: 4 source bytes hold 8 nibbles but only 7 bytes are written, so the last nibble
// must be skipped without shifting the next row.
TEST(ExpandPixels, RowsTakeTheBitmapsLengthAndWriteTheLibrarysLength) {
    const struct {
        int16_t width;
        int consumed, written;
    } cases[] = {{141, 18, 36}, {25, 4, 7}, {1, 1, 1}, {4, 1, 1}, {5, 1, 2},
                 {8, 1, 2},     {9, 2, 3},  {240, 30, 60}};
    for (const auto& c : cases) {
        const int16_t rows = 3;
        std::vector<uint8_t> source(static_cast<size_t>(c.consumed) * rows);
        std::mt19937 rng(c.width);
        for (uint8_t& v : source) v = static_cast<uint8_t>(rng());
        // The spare bytes hold 0xEE, which no expanded pixels can produce, since each pair of bits
        // comes out as 00 or 01. An overrun into the first of them therefore always shows.
        std::vector<uint8_t> dest(static_cast<size_t>(c.written) * rows + 8, 0xEE);
        expand_pixels(dest.data(), source.data(), c.width, rows, screen_nibbles);
        // Row r comes from the source bytes at r * consumed, pixel for pixel.
        for (int r = 0; r < rows; ++r)
            for (int i = 0; i < c.written * 4; ++i) {
                // The padding bits are random too, and those that fall in a written byte are
                // checked: at width 25 the loop runs to pixel 27.
                bool dark = (source[r * c.consumed + i / 8] >> (7 - i % 8)) & 1;
                // Pixel 0 sits in bits 7 and 6 of its byte. At width 25, row 1, pixel 9 is in byte
                // 7 + 2 = 9, shifted down by 4.
                int colour = dest[r * c.written + i / 4] >> (6 - 2 * (i % 4)) & 3;
                ASSERT_EQ(colour, dark ? 0 : 1) << "width " << c.width << " row " << r << " px " << i;
            }
        EXPECT_EQ(dest[c.written * rows], 0xEE) << "width " << c.width << " wrote past its rows";
    }
}

TEST_F(PcDisplay, ColourSchemesGiveTheirDarkAndLightColours) {
    const struct {
        int16_t scheme;
        uint8_t dark, light;
    } cases[] = {{0, 0, 1}, {1, 2, 0}, {2, 0, 2}};
    for (const auto& c : cases) {
        std::vector<uint8_t> b(8 + 2);
        set_bitmap_header(b.data(), 16, 1);
        // 0xA5 and 0x3C mix single pixels with runs, and both start and end differently, so
        // swapped bytes or colours show.
        b[8] = 0xA5;
        b[9] = 0x3C;
        pc_draw_bitmap(10, 20, b.data(), c.scheme);
        for (int x = 0; x < 16; ++x)
            EXPECT_EQ(screen_colour(10 + x, 20), bitmap_dark(b.data(), x, 0) ? c.dark : c.light)
                << "scheme " << c.scheme << " x " << x;
    }
}

TEST_F(PcDisplay, ReadingBackAfterAPutReturnsThePicture) {
    // Remainders 4 and 5 (with and without the back step) and their neighbours,
    // at the screen's edges too.
    const struct {
        // Several cases end exactly on the edge: 228 + 12 and 227 + 13 both reach column 240, and
        // 120 + 8 reaches row 128.
        int16_t x, y, w, h;
    } cases[] = {{5, 7, 12, 9},  {5, 7, 13, 9}, {0, 0, 1, 3},   {17, 3, 7, 5},  {0, 120, 8, 8},
                 {3, 1, 9, 4},   {228, 0, 12, 128}, {227, 2, 13, 30}, {0, 0, 240, 128},
                 {101, 60, 20, 11}};
    for (const auto& c : cases) {
        auto put = make_bitmap(c.w, c.h, c.x * 1000 + c.w);
        pc_put_bitmap(c.x, c.y, put.data());
        // The target starts with other random pixels, so a read that leaves part of it untouched
        // does not pass as a match.
        auto back = make_bitmap(c.w, c.h, 99);
        pc_read_region(back.data(), c.x, c.y, c.w, c.h);
        EXPECT_EQ(bitmap_width(back.data()), c.w);  // the header is left alone
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                ASSERT_EQ(bitmap_dark(back.data(), x, y), bitmap_dark(put.data(), x, y))
                    << "width " << c.w << " at " << x << "," << y;
    }
}

TEST_F(PcDisplay, PanelMarginReadsLightAndBlackReadsDark) {
    // Along y = -1 from x = -6: black, the panel's line, the two-pixel gap, the
    // panel margin, then the screen area (light after the start).
    auto b = make_bitmap(12, 1, 0);
    pc_read_region(b.data(), -6, -1, 12, 1);
    // Entry x stands for screen column x - 6, so the four leading entries cover columns -6 to -3.
    const bool dark[12] = {true, false, true, true, false, false, false, false, false, false, false, false};
    for (int x = 0; x < 12; ++x) EXPECT_EQ(bitmap_dark(b.data(), x, 0), dark[x]) << x;
    // The gap's row reads dark all across.
    auto gap = make_bitmap(240, 1, 0);
    pc_read_region(gap.data(), 0, -3, 240, 1);
    for (int x = 0; x < 240; ++x) EXPECT_TRUE(bitmap_dark(gap.data(), x, 0)) << x;
}

TEST_F(PcDisplay, EmptyBitmapsDrawNothing) {
    std::vector<uint8_t> before(test_machine().screen.cga_pixels, test_machine().screen.cga_pixels + sizeof test_machine().screen.cga_pixels);
    const struct {
        int16_t w, h;
    } cases[] = {{0, 5}, {5, 0}, {0, 0}, {-8, 4}, {4, -8}};
    for (const auto& c : cases) {
        // Set bits would draw dark on a screen that is light after the start, and there are bytes
        // enough behind the header for a size taken without its sign.
        std::vector<uint8_t> b(8 + 64, 0xFF);
        set_bitmap_header(b.data(), c.w, c.h);
        pc_put_bitmap(0, 0, b.data());
        EXPECT_EQ(0, std::memcmp(before.data(), test_machine().screen.cga_pixels, sizeof test_machine().screen.cga_pixels)) << c.w << "x" << c.h;
    }
}

TEST(PcDisplayStart, RefusedModeEndsWithTheFourLinesAndNoHook) {
    ExitResult r = run_to_exit([] {
        MachineSettings s;
        s.machine = MachineSettings::Kind::pc;
        s.clock = MachineSettings::Clock::virtual_clock;
        s.video_none = true;
        start_machine_with(s, make_headless_host());
        test_machine().services.start();
        // Registered before the display starts, because that call is expected to end the process.
        // The handler's text then follows the error message in the captured output.
        std::atexit([] {
            bool hooked = false;
            for (const std::string& c : test_machine().services.calls) hooked |= c == "setvect 1C hook";
            std::printf("|hook=%d installed=%d", hooked, timer_hook_installed());
        });
        pc_init_display();
    });
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, "\n\nProgram terminated.\nRequires CGA compatible monitor.\n|hook=0 installed=0");
}

TEST(PcDisplayStart, ShutDownRemovesTheHookOnlyWhenInstalled) {
    start_test_machine(MachineSettings::Kind::pc);
    test_machine().services.start();
    pc_shutdown_display();  // before any start: the vector stays as it is
    EXPECT_TRUE(test_machine().services.calls.empty());
    pc_init_display();
    EXPECT_TRUE(timer_hook_installed());
    // Starting the services again here lets the exact comparison below cover just what the
    // shutdown calls.
    test_machine().services.start();
    pc_shutdown_display();
    EXPECT_EQ(test_machine().services.calls, std::vector<std::string>{"setvect 1C bios"});
    EXPECT_FALSE(timer_hook_installed());
    EXPECT_FALSE(test_machine().screen.open);
    std::free(image_buffer);
    image_buffer = nullptr;
}

}  // namespace
