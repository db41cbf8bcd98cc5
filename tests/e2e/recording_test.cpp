// The built demonstration recorded with VIREO_RECORD, read back with giflib's
// decoder: frame by frame the pictures are the shots taken at every tick, and
// the delays the ticks between the changes; every way the run ends leaves a
// whole file; a recording that cannot be written is one line and changes
// nothing else.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "common/png_file.h"
#include "data/directory.h"
#include "support/gif_movie.h"
#include "support/run_program.h"

namespace {

// Hundredths of a second from the start to tick, to the nearest.
int centiseconds(int tick) { return static_cast<int>(std::lround(tick * 65536.0 * 100 / 1193182)); }

class Recording : public ::testing::Test {
protected:
    void SetUp() override {
        data = read_file(out_dir() + "/47demo.dat");
        if (data.size() != DATA_FILE_LENGTH) GTEST_SKIP() << "the demonstration's data file is not built";
        dir = make_temp_dir("vireo-recording");
        write_file(dir + "/47demo.dat", data);
    }
    void TearDown() override {
        if (!dir.empty() && !HasFailure()) remove_tree(dir);
    }

    RunResult run(const char* machine, const std::string& events,
                  std::map<std::string, std::string> env = {}) {
        write_file(dir + "/events.txt", events);
        RunOptions o;
        o.cwd = dir;
        o.env = std::move(env);
        o.env.emplace("VIREO_MACHINE", machine);
        o.env.emplace("VIREO_CLOCK", "virtual");
        o.env.emplace("VIREO_INPUT", dir + "/events.txt");
        return run_program(demo_program(), o);
    }
    std::vector<uint8_t> shot(int tick) const {
        int w = 0, h = 0;
        std::vector<uint8_t> rgb;
        std::string err;
        EXPECT_TRUE(read_png_rgb(dir + "/s" + std::to_string(tick) + ".png", w, h, rgb, err)) << err;
        return rgb;
    }

    std::string data, dir;
};

// The Intro from the start, with a shot at every tick and the interrupt at the
// last. A screen handed to the host during tick p is first seen by the shot of
// tick p + 1; so each change between two shots is one frame, begun a tick
// before, and held until the next change, or until the run ends.
TEST_F(Recording, FramesAreTheShotsAndDelaysTheTicksBetweenTheChanges) {
    const int end = 700;
    std::string events;
    for (int t = 0; t <= end; ++t) events += std::to_string(t) + " shot " + dir + "/s" + std::to_string(t) + ".png\n";
    events += std::to_string(end) + " break\n";
    for (const char* machine : {"pc", "handheld"}) {
        RunResult r = run(machine, events, {{"VIREO_RECORD", dir + "/intro.gif"}});
        EXPECT_EQ(r.exit_code, 1) << machine;
        EXPECT_EQ(r.out.find("VIREO"), std::string::npos) << r.out;

        struct Change {
            int tick;  // of the first shot that shows it
            std::vector<uint8_t> rgb;
        };
        std::vector<Change> changes = {{0, shot(0)}};
        for (int t = 1; t <= end; ++t) {
            std::vector<uint8_t> s = shot(t);
            if (s != changes.back().rgb) changes.push_back({t, std::move(s)});
        }
        ASSERT_GT(changes.size(), 20u) << machine << ": the Intro should change its screen often";

        GifMovie m = read_gif_movie(dir + "/intro.gif");
        ASSERT_TRUE(m.ok) << machine << ": " << m.error;
        EXPECT_TRUE(m.loops_forever);
        EXPECT_EQ(m.width, std::string(machine) == "pc" ? 320 : 240);
        EXPECT_EQ(m.height, std::string(machine) == "pc" ? 200 : 128);
        // Before the display starts the screen is blank; the first frame may be blank too.
        const size_t skip = m.frames[0].rgb == changes[0].rgb ? 0 : 1;
        ASSERT_EQ(m.frames.size() + skip, changes.size()) << machine;
        for (size_t i = 0; i < m.frames.size(); ++i) {
            const Change& c = changes[i + skip];
            ASSERT_EQ(m.frames[i].rgb, c.rgb) << machine << ": frame " << i << ", seen from tick " << c.tick;
            if (i + skip == 0) continue;  // when the blank screen was first handed over is not seen
            const int from = c.tick - 1;
            const int to = i + 1 < m.frames.size() ? changes[i + skip + 1].tick - 1 : end;
            EXPECT_EQ(m.frames[i].delay, centiseconds(to) - centiseconds(from))
                << machine << ": frame " << i << ", from tick " << from << " to " << to;
            EXPECT_EQ(m.frames[i].disposal, 1) << "left in place";
        }
    }
}

// A run ended by a damaged data file, by a wait that nothing can end, or by the
// interrupt before anything was shown still leaves a whole recording, its last
// frame the screen as the run left it (the final shot, or the shot of the last
// event).
TEST_F(Recording, EveryEndingLeavesAWholeFile) {
    const std::string last = dir + "/last.png";
    const struct {
        const char* name;
        std::string data;
        std::string events;
    } cases[] = {
        {"a damaged data file", data.substr(0, script_item_offset(0) + 10), ""},
        {"a damaged picture", std::string(script_item_offset(0), '\xff') + data.substr(script_item_offset(0)), ""},
        {"a wait that nothing can end", data, "1 key F1\n50 shot " + last + "\n"},
        {"the interrupt before the display starts", data, "0 shot " + last + "\n0 break\n"},
    };
    for (const auto& c : cases)
        for (const char* machine : {"pc", "handheld"}) {
            write_file(dir + "/47demo.dat", c.data);
            remove_tree(last);
            const std::string gif = dir + "/end.gif";
            RunResult r = run(machine, c.events, {{"VIREO_RECORD", gif}, {"VIREO_FINAL_SHOT", last}});
            EXPECT_EQ(r.exit_code, 1) << c.name << ", " << machine;
            GifMovie m = read_gif_movie(gif);
            ASSERT_TRUE(m.ok) << c.name << ", " << machine << ": " << m.error;
            EXPECT_EQ(m.width, std::string(machine) == "pc" ? 320 : 240) << c.name;
            EXPECT_TRUE(m.loops_forever) << c.name;
            int w = 0, h = 0;
            std::vector<uint8_t> rgb;
            std::string err;
            ASSERT_TRUE(read_png_rgb(last, w, h, rgb, err)) << c.name << ", " << machine << ": " << err;
            EXPECT_EQ(m.frames.back().rgb, rgb) << c.name << ", " << machine;
        }
}

// A recording that cannot be written is told in one line at the end; the run's
// own output and its exit code stay as they are without it.
TEST_F(Recording, AFailingRecordingIsOneLineAndChangesNothingElse) {
    const char* events = "40 key Esc\n60 break\n";
    const struct {
        std::string path;
        std::string line;
    } cases[] = {
        {"/dev/full",
         "\nVIREO: cannot write the recording /dev/full (No space left on device); the run went"
         " on without it.\n"},
        {dir + "/missing/x.gif", "\nVIREO: cannot write the recording " + dir +
                                     "/missing/x.gif (No such file or directory); the run went on"
                                     " without it.\n"},
    };
    for (const char* machine : {"pc", "handheld"}) {
        RunResult plain = run(machine, events);
        for (const auto& c : cases) {
            RunResult r = run(machine, events, {{"VIREO_RECORD", c.path}});
            EXPECT_EQ(r.exit_code, plain.exit_code) << c.path << ", " << machine;
            EXPECT_EQ(r.out, plain.out + c.line) << c.path << ", " << machine;
        }
    }
}

// VIREO_RECORD_SCALE enlarges every frame by its whole factor and changes
// nothing else; any other value stops the program before it starts.
TEST_F(Recording, TheScaleEnlargesEveryFrameAndNothingElse) {
    const char* events = "200 break\n";
    run("pc", events, {{"VIREO_RECORD", dir + "/one.gif"}});
    RunResult r = run("pc", events, {{"VIREO_RECORD", dir + "/three.gif"}, {"VIREO_RECORD_SCALE", "3"}});
    EXPECT_EQ(r.out.find("VIREO"), std::string::npos) << r.out;
    const GifMovie one = read_gif_movie(dir + "/one.gif"), three = read_gif_movie(dir + "/three.gif");
    ASSERT_TRUE(one.ok && three.ok) << one.error << three.error;
    EXPECT_EQ(three.width, 960);
    EXPECT_EQ(three.height, 600);
    ASSERT_EQ(three.frames.size(), one.frames.size());
    for (size_t i = 0; i < one.frames.size(); ++i) {
        const auto &a = one.frames[i], &b = three.frames[i];
        EXPECT_EQ(b.delay, a.delay) << "frame " << i;
        EXPECT_EQ((std::vector<int>{b.x, b.y, b.w, b.h}), (std::vector<int>{3 * a.x, 3 * a.y, 3 * a.w, 3 * a.h}))
            << "frame " << i;
        bool same = true;
        for (int y = 0; y < 600 && same; ++y)
            for (int x = 0; x < 960 && same; ++x)
                for (int c = 0; c < 3; ++c)
                    same &= b.rgb[(y * 960 + x) * 3 + c] == a.rgb[(y / 3 * 320 + x / 3) * 3 + c];
        EXPECT_TRUE(same) << "frame " << i << " is not the frame of scale 1 enlarged";
    }
    r = run("pc", events, {{"VIREO_RECORD", dir + "/bad.gif"}, {"VIREO_RECORD_SCALE", "9"}});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, "VIREO: VIREO_RECORD_SCALE=9 is not understood; it takes a whole number from 1 to 8.\n");
    EXPECT_FALSE(file_exists(dir + "/bad.gif"));
}

// On the real clock the frames take the ticks the program saw: a run ended by
// the interrupt during a screen that stands still ends on that screen, held
// until that tick and no longer.
TEST_F(Recording, OnTheRealClockTheTicksAreTheMachines) {
    // Ticks 4 to 36 of the PC's Intro show one screen.
    const std::string events = "30 shot " + dir + "/s30.png\n30 break\n";
    RunResult real = run("pc", events, {{"VIREO_RECORD", dir + "/real.gif"}, {"VIREO_CLOCK", "real"}});
    EXPECT_EQ(real.exit_code, 1);
    const GifMovie m = read_gif_movie(dir + "/real.gif");
    ASSERT_TRUE(m.ok) << m.error;
    EXPECT_EQ(m.frames.back().rgb, shot(30));
    EXPECT_LE(m.total_delay(), centiseconds(30));
    EXPECT_GT(m.frames.back().delay, 0);
}

}  // namespace
