// The data code's fatal ending: the message formatted once and handed to the
// installed ending, the default one (message, exit code 1) without it, and the
// display's from init_display on, which shuts the display down first.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "data/bitmap.h"
#include "data/directory.h"
#include "data/fatal.h"
#include "data/loaders.h"
#include "display/display.h"
#include "input/timer.h"
#include "support/exit_capture.h"
#include "support/machine_fixture.h"

namespace {

// Failures of the data code with the lines they end with, formatted values included.
const struct {
    const char* name;
    // Each of these ends the process, so they may be called only inside run_to_exit.
    std::function<void()> fail;
    // Compared byte for byte, leading newlines included and with no newline at the end.
    // PICTURE_COUNT appears here as 106, so changing the count means changing this text.
    const char* out;
} kFailures[] = {
    {"script out of range", [] { get_script(-1); },
     "\nGET_SCRIPT: Program exit.\nScript number is out of range:  -1"},
    {"picture out of range", [] { fetch_bitmap(PICTURE_COUNT); },
     "\n\nFETCH_BITMAP: Program exit.\nPicture number is out of range:  106"},
    {"negative bitmap", [] { new_bitmap(-3, 2); },
     "\nBITMAP MEMORY:  Program exit.\nBad bitmap size, -3 by 2."},
    {"pool full", [] { bitmap_alloc(BITMAP_POOL_SIZE + 1); },
     "\nBITMAP MEMORY:  Program exit.\nOut of memory."},
};

// The brackets show that the message arrives whole in a single call, and exit code 7 tells this
// ending from the default's 1. _exit does not flush stdio, so without the fflush the text could be
// lost.
[[noreturn]] void bracketed(const char* message) {
    std::printf("[%s]", message);
    std::fflush(stdout);
    _exit(7);
}

// Comes back to the data code, which must then end the program itself instead of carrying on with
// the bad request.
void returns(const char*) {}

TEST(DataFatal, EachEndingGetsTheWholeMessage) {
    const struct {
        const char* name;
        DataFatalHandler handler;
        int exit_code;
        bool bracketed;
    } endings[] = {
        {"default", nullptr, 1, false},
        {"installed", bracketed, 7, true},
        {"returning handler falls back to the default", returns, 1, false},
    };
    for (const auto& e : endings) {
        for (const auto& f : kFailures) {
            ExitResult r = run_to_exit([&] {
                start_test_machine();
                reset_bitmap_pool();
                set_data_fatal_handler(e.handler);
                f.fail();
            });
            // The handler that returns prints nothing, so its cases expect the plain message once,
            // from the default ending.
            const std::string out = e.bracketed ? "[" + std::string(f.out) + "]" : f.out;
            EXPECT_EQ(r.exit_code, e.exit_code) << e.name << ", " << f.name;
            EXPECT_EQ(r.out, out) << e.name << ", " << f.name;
        }
    }
}

// Each call hands back what the call before it installed, null included. The last one restores the
// ending found at the start, so later tests are not left with one of these.
TEST(DataFatal, InstallingReturnsTheEndingBefore) {
    DataFatalHandler before = set_data_fatal_handler(bracketed);
    EXPECT_EQ(set_data_fatal_handler(returns), bracketed);
    EXPECT_EQ(set_data_fatal_handler(nullptr), returns);
    EXPECT_EQ(set_data_fatal_handler(before), nullptr);
}

// What the display's start-up left standing when the process ended.
void report_timer_hook() { std::printf("|timer hook %s", timer_hook_installed() ? "on" : "off"); }

TEST(DataFatal, FromTheDisplaysStartTheDisplayEndsIt) {
    const struct {
        const char* name;
        bool keep_display_ending;
        const char* tail;
    } cases[] = {
        {"display's ending", true, "|timer hook off"},
        {"default ending", false, "|timer hook on"},
    };
    for (const auto& c : cases) {
        ExitResult r = run_to_exit([&] {
            start_test_machine();
            reset_bitmap_pool();
            // Cleared first, so that the handler found after init_display must be the one it
            // installed.
            set_data_fatal_handler(nullptr);
            init_display();
            ASSERT_TRUE(timer_hook_installed());
            // Installing null is how the current handler is read out. That also leaves the default
            // in place, so the first case has to put the display's ending back.
            DataFatalHandler display_ending = set_data_fatal_handler(nullptr);
            ASSERT_NE(display_ending, nullptr);
            if (c.keep_display_ending) set_data_fatal_handler(display_ending);
            // Exit handlers run in reverse order, so this one reports the hook before those
            // registered earlier run. The tail thus shows what the ending itself undid.
            std::atexit(report_timer_hook);
            get_script(-1);
        });
        EXPECT_EQ(r.exit_code, 1) << c.name;
        EXPECT_EQ(r.out, std::string("\nGET_SCRIPT: Program exit.\nScript number is out of range:  -1") +
                             c.tail)
            << c.name;
    }
}

}  // namespace
