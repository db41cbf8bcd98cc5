// The screen's recording as an animated GIF, fed screens by hand and read back
// with giflib's decoder: which screens become frames, how long each is held,
// the rectangle each stores, the scale, the colours, and failing writes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <gif_lib.h>
#include <signal.h>
#include <unistd.h>

#include "machine/machine_screen.h"
#include "machine/record_gif.h"
#include "support/gif_movie.h"
#include "support/run_program.h"

namespace {

constexpr int W = 16, H = 8;

// A small handheld-like screen: light, with the dark pixels given.
struct Screen {
    std::vector<uint8_t> px = std::vector<uint8_t>(W * H, 0);
    Screen(std::initializer_list<std::pair<int, int>> dark = {}) {
        for (auto [x, y] : dark) px[y * W + x] = 1;
    }
    HostFrame frame() const {
        HostFrame f;
        f.kind = HostFrame::Kind::lcd;
        f.width = W;
        f.height = H;
        f.pixels = px.data();
        f.palette = lcd_palette;
        return f;
    }
    // As a viewer sees it, each pixel scale by scale.
    std::vector<uint8_t> rgb(int scale = 1) const {
        std::vector<uint8_t> out;
        for (int y = 0; y < H * scale; ++y)
            for (int x = 0; x < W * scale; ++x)
                for (int c = 0; c < 3; ++c) out.push_back(lcd_palette[px[y / scale * W + x / scale]][c]);
        return out;
    }
};

const Screen screens[] = {Screen{{0, 0}}, Screen{{5, 5}}, Screen{{15, 7}, {1, 1}}};
constexpr int A = 0, B = 1, C = 2;

class RecordGif : public ::testing::Test {
protected:
    void SetUp() override { dir = make_temp_dir("vireo-record-gif"); }
    void TearDown() override {
        if (!HasFailure()) remove_tree(dir);
    }
    std::string dir;
};

TEST_F(RecordGif, OneFramePerChangeHeldForItsTicks) {
    struct Show {
        uint64_t tick;
        int screen;
    };
    struct Frame {
        int screen;
        int delay;  // hundredths of a second
    };
    const struct {
        const char* name;
        std::vector<Show> shows;
        uint64_t end;
        std::vector<Frame> frames;
    } cases[] = {
        // Ticks 3, 4, 10 are 16.5, 22.0 and 54.9 hundredths from the start.
        {"each change a frame, the roundings carried", {{0, A}, {3, B}, {4, C}}, 10,
         {{A, 16}, {B, 6}, {C, 33}}},
        {"the screens of one tick are its last", {{0, A}, {2, B}, {2, C}}, 4, {{A, 11}, {C, 11}}},
        {"a change undone within its tick is none", {{0, A}, {2, B}, {2, A}}, 5, {{A, 27}}},
        {"the same screen again is no change", {{0, A}, {3, A}, {5, B}}, 6, {{A, 27}, {B, 6}}},
        {"first shown after the start, the last held to the end", {{7, A}, {9, B}}, 9,
         {{A, 11}, {B, 0}}},
        {"nothing shown: the screen at the end, from the start", {}, 7, {{C, 38}}},
        {"longer than one frame can hold: repeats", {{0, A}, {12000, B}}, 12001,
         {{A, 65535}, {A, 375}, {B, 6}}},
    };
    for (const auto& c : cases) {
        const std::string path = dir + "/movie.gif";
        std::string err;
        auto rec = start_gif_recording(path, screens[A].frame(), 1, err);
        ASSERT_TRUE(rec) << err;
        for (const Show& s : c.shows) rec->show(screens[s.screen].frame(), s.tick);
        rec->finish(screens[C].frame(), c.end);
        rec->finish(screens[A].frame(), c.end + 100);  // once finished, nothing more
        EXPECT_EQ(rec->error(), "") << c.name;
        GifMovie m = read_gif_movie(path);
        ASSERT_TRUE(m.ok) << c.name << ": " << m.error;
        EXPECT_TRUE(m.loops_forever) << c.name;
        EXPECT_EQ(m.width, W);
        EXPECT_EQ(m.height, H);
        ASSERT_EQ(m.frames.size(), c.frames.size()) << c.name;
        for (size_t i = 0; i < c.frames.size(); ++i) {
            EXPECT_EQ(m.frames[i].rgb, screens[c.frames[i].screen].rgb()) << c.name << ", frame " << i;
            EXPECT_EQ(m.frames[i].delay, c.frames[i].delay) << c.name << ", frame " << i;
            EXPECT_EQ(m.frames[i].disposal, DISPOSE_DO_NOT) << c.name << ", frame " << i;
        }
    }
}

// Two minutes of a screen that changes at every tick: each frame is 5 or 6
// hundredths, and the whole lasts two minutes to within a hundredth.
TEST_F(RecordGif, TheWholeLastsItsTicksToWithinAHundredth) {
    const uint64_t ticks = 2185;  // 120.01 s
    std::string err;
    auto rec = start_gif_recording(dir + "/long.gif", screens[A].frame(), 1, err);
    ASSERT_TRUE(rec) << err;
    for (uint64_t t = 0; t < ticks; ++t) rec->show(screens[t % 2].frame(), t);
    rec->finish(screens[A].frame(), ticks);
    GifMovie m = read_gif_movie(dir + "/long.gif");
    ASSERT_TRUE(m.ok) << m.error;
    ASSERT_EQ(m.frames.size(), ticks);
    for (const auto& f : m.frames) ASSERT_TRUE(f.delay == 5 || f.delay == 6) << f.delay;
    const double seconds = ticks * 65536.0 / 1193182.0;
    EXPECT_LE(std::fabs(m.total_delay() / 100.0 - seconds), 0.005) << m.total_delay();
}

// Each frame but the first stores only the rectangle that changed, enlarged
// with the picture.
TEST_F(RecordGif, OnlyTheChangedRectangleIsStoredAtEveryScale) {
    const Screen before{{0, 0}};
    const Screen after{{0, 0}, {3, 2}, {10, 5}};
    for (int scale : {1, 3, 8}) {
        const std::string path = dir + "/scale.gif";
        std::string err;
        auto rec = start_gif_recording(path, before.frame(), scale, err);
        ASSERT_TRUE(rec) << err;
        rec->show(before.frame(), 0);
        rec->show(after.frame(), 4);
        rec->finish(after.frame(), 8);
        GifMovie m = read_gif_movie(path);
        ASSERT_TRUE(m.ok) << m.error;
        EXPECT_EQ(m.width, W * scale);
        EXPECT_EQ(m.height, H * scale);
        ASSERT_EQ(m.frames.size(), 2u) << "scale " << scale;
        const auto& first = m.frames[0];
        const auto& second = m.frames[1];
        EXPECT_EQ((std::vector<int>{first.x, first.y, first.w, first.h}),
                  (std::vector<int>{0, 0, W * scale, H * scale}));
        EXPECT_EQ((std::vector<int>{second.x, second.y, second.w, second.h}),
                  (std::vector<int>{3 * scale, 2 * scale, 8 * scale, 4 * scale}));
        EXPECT_EQ(first.rgb, before.rgb(scale)) << "scale " << scale;
        EXPECT_EQ(second.rgb, after.rgb(scale)) << "scale " << scale;
    }
}

// The PC's screen keeps its four CGA colours.
TEST_F(RecordGif, ThePcsColoursAreItsCgaColours) {
    std::vector<uint8_t> px(CGA_WIDTH * CGA_HEIGHT);
    for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint8_t>(i * 7 / 5 % 4);
    HostFrame f;
    f.kind = HostFrame::Kind::cga;
    f.width = CGA_WIDTH;
    f.height = CGA_HEIGHT;
    f.pixels = px.data();
    f.palette = cga_palette3;
    std::string err;
    auto rec = start_gif_recording(dir + "/pc.gif", f, 1, err);
    ASSERT_TRUE(rec) << err;
    rec->show(f, 1);
    rec->finish(f, 2);
    GifMovie m = read_gif_movie(dir + "/pc.gif");
    ASSERT_TRUE(m.ok) << m.error;
    EXPECT_EQ(m.colours, 4);
    ASSERT_EQ(m.frames.size(), 1u);
    std::vector<uint8_t> want;
    for (uint8_t p : px)
        for (int c = 0; c < 3; ++c) want.push_back(cga_palette3[p][c]);
    EXPECT_EQ(m.frames[0].rgb, want);
}

// A file that cannot be made, or a write that fails, says why; the calls that
// follow do nothing more. A pipe whose reader has gone raises no SIGPIPE (it
// would end the test, and the program).
TEST_F(RecordGif, AFailedWriteSaysWhyAndStopsTheRecording) {
    const struct {
        std::string path;
        bool starts;
        const char* cause;
    } cases[] = {
        {"/dev/full", true, "No space left on device"},
        {dir + "/no-such-folder/movie.gif", false, "No such file or directory"},
        {dir, false, "Is a directory"},
        {"/proc/self/fd/-", true, "Broken pipe"},  // the pipe's write end, its reader closed
    };
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    const std::string pipe_path = "/proc/self/fd/" + std::to_string(ends[1]);
    for (const auto& c : cases) {
        std::string err;
        const std::string path = c.path == "/proc/self/fd/-" ? pipe_path : c.path;
        auto rec = start_gif_recording(path, screens[A].frame(), 2, err);
        if (path == pipe_path) {
            close(ends[0]);
            close(ends[1]);
        }
        ASSERT_EQ(rec != nullptr, c.starts) << c.path;
        if (!rec) {
            EXPECT_EQ(err, c.cause) << c.path;
            continue;
        }
        for (uint64_t t = 0; t < 50; ++t) rec->show(screens[t % 3].frame(), t);
        rec->finish(screens[A].frame(), 60);
        EXPECT_EQ(rec->error(), c.cause) << c.path;
        rec->show(screens[B].frame(), 70);
        rec->finish(screens[B].frame(), 80);
        EXPECT_EQ(rec->error(), c.cause) << c.path;
        sigset_t pending;
        sigpending(&pending);
        EXPECT_FALSE(sigismember(&pending, SIGPIPE)) << c.path;
    }
}

}  // namespace
