// The display front's bounds rule and the handheld back end's service calls.
#include <gtest/gtest.h>

#include <vector>

#include "data/bitmap.h"
#include "display/display.h"
#include "display/hh_display.h"
#include "input/timer.h"
#include "support/exit_capture.h"
#include "support/machine_fixture.h"

namespace {

// A Bitmap outside the pool, of any size.
std::vector<uint8_t> make_bitmap(int16_t w, int16_t h, uint8_t fill) {
    // The buffer is an 8-byte header, then rows rounded up to whole bytes: 13 by 10 pixels takes 8
    // + 2 x 10 = 28 bytes. A zero or negative side leaves just the header.
    std::vector<uint8_t> b(8 + static_cast<size_t>(w > 0 ? (w + 7) / 8 : 0) * (h > 0 ? h : 0), fill);
    set_bitmap_header(b.data(), w, h);
    return b;
}

TEST(BoundsRule, FitsUpToTheEdgesAndRefusesBeyond) {
    // The far edge itself is allowed: x = 200 with w = 40 ends at 240 and fits, x = 201 ends at
    // 241 and doesn't. A negative corner is refused even for an empty bitmap.
    const struct {
        int16_t x, y, w, h;
        bool fits;
    } cases[] = {
        {0, 0, 240, 128, true},  {1, 0, 240, 128, false}, {239, 0, 1, 1, true},
        {200, 0, 40, 8, true},   {201, 0, 40, 8, false},  {0, 120, 8, 8, true},
        {0, 121, 8, 8, false},   {-1, 0, 0, 0, false},    {0, -1, 0, 0, false},
        {240, 128, 0, 0, true},
    };
    for (const auto& c : cases) {
        // A refused put ends the program, so each case runs under the exit capture with a machine
        // of its own; an exit code of -1 means the body returned normally.
        ExitResult r = run_to_exit([&] {
            start_test_machine();
            hh_init_display();
            auto b = make_bitmap(c.w, c.h, 0xFF);
            put_bitmap(c.x, c.y, b.data());
        });
        if (c.fits) {
            EXPECT_EQ(r.exit_code, -1) << c.x << "," << c.y;
        } else {
            EXPECT_EQ(r.exit_code, 1);
            char expected[160];
            std::snprintf(expected, sizeof expected,
                          "\nPUT_BITMAP: Program exit.\nBitmap won't fit.\nx = %d  y = %d  w = %d  h = %d",
                          c.x, c.y, c.w, c.h);
            EXPECT_EQ(r.out, expected);
        }
    }
}

TEST(BoundsRule, TheScreenIsRestoredBeforeTheLinesAndNothingIsDrawn) {
    ExitResult r = run_to_exit([] {
        start_test_machine();
        hh_init_display();
        // Restarting the log drops the calls made by the display's start, so the handler below
        // sees just what the refusal causes.
        test_machine().services.start();
        auto b = make_bitmap(240, 128, 0xFF);
        std::atexit([] {
            // Runs after the lines: the text mode must already be back.
            bool text_mode = false;
            for (const std::string& c : test_machine().services.calls) text_mode |= c == "int5F 00 87";
            int dark = 0;
            // Dark pixels count 1 each, so even a partly drawn bitmap, being all dark, would make
            // the sum nonzero.
            for (uint8_t p : test_machine().screen.lcd_pixels) dark += p;
            std::printf("|text=%d dark=%d", text_mode, dark);
        });
        put_bitmap(1, 0, b.data());
    });
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.out.find("x = 1  y = 0  w = 240  h = 128|text=1 dark=0"), std::string::npos) << r.out;
}

TEST(HandheldDisplay, StartAndShutDownCallTheServicesInOrder) {
    start_test_machine();
    test_machine().services.start();
    hh_init_display();
    std::vector<std::string> start(test_machine().services.calls);
    EXPECT_EQ(start, (std::vector<std::string>{"int5F 00 A0", "int5F 00 A0", "int5F 00 A0",
                                               "setvect 1C hook", "int15 4503"}));
    test_machine().services.start();
    hh_shutdown_display();
    EXPECT_EQ(test_machine().services.calls,
              (std::vector<std::string>{"int5F 00 87", "setvect 1C bios", "int15 0000"}));
}

TEST(ServiceLog, KeepsTheLatestCallsWithinItsLimit) {
    start_test_machine();
    hh_init_display();
    test_machine().services.start();
    // Every put asks the machine which it is: an unattended run makes such
    // calls without end.
    auto b = make_bitmap(8, 1, 0xFF);
    for (size_t i = 0; i < 3 * ServiceLog::LIMIT; ++i) put_bitmap(0, 0, b.data());
    hh_shutdown_display();
    const std::vector<std::string>& log = test_machine().services.calls;
    EXPECT_LE(log.size(), ServiceLog::LIMIT);
    ASSERT_GE(log.size(), 4u);
    // The last put's machine query and the three shutdown calls must survive, which shows that a
    // full log gives up its oldest entries, not its newest.
    EXPECT_EQ(std::vector<std::string>(log.end() - 4, log.end()),
              (std::vector<std::string>{"int15 4DD4", "int5F 00 87", "setvect 1C bios", "int15 0000"}));
}

TEST(HandheldDisplay, PutsReplaceAndReadsBackTheRectangle) {
    start_test_machine();
    hh_init_display();
    auto full = make_bitmap(240, 128, 0xFF);
    put_bitmap(0, 0, full.data());
    auto blank = make_bitmap(13, 10, 0x00);
    // Columns 3 to 15 cross a byte boundary on the screen, and each 13-pixel row carries 3 padding
    // bits; if those were drawn too, columns 16 to 18 would turn light.
    put_bitmap(3, 6, blank.data());
    // Read a region straddling the blank one: only its 13 by 10 pixels are light.
    auto back = make_bitmap(20, 12, 0x55);
    // Reading from row 5 puts the blank's rows 6 to 15 at 1 to 10 in the result. The 0x55 fill
    // matches neither solid dark nor solid light, so bytes left unwritten show up.
    read_region(back.data(), 0, 5, 20, 12);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 20; ++x) {
            // Twenty pixels take 3 bytes a row, leftmost pixel in the high bit: x = 13 is bit 2 of
            // byte 1.
            bool dark = (back[8 + y * 3 + x / 8] >> (7 - x % 8)) & 1;
            bool inside = x >= 3 && x < 16 && y >= 1 && y < 11;
            EXPECT_EQ(dark, !inside) << x << "," << y;
        }
    hh_shutdown_display();
}

}  // namespace
