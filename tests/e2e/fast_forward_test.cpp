// A real-clock run fast-forwarded to a tick (VIREO_FAST_FORWARD) is, up to
// that tick, the very run the virtual clock makes: the same screens at the
// same times, as the trace and a shot at the tick show.
#include <gtest/gtest.h>

#include "support/run_program.h"

namespace {

TEST(FastForward, ARealClockRunReachesItsTickAsTheVirtualClockWould) {
    const std::string data = out_dir() + "/47demo.dat";
    if (!file_exists(data)) GTEST_SKIP() << "the demonstration's data file is not built";
    const std::string dir = make_temp_dir("vireo-fast-forward");
    write_file(dir + "/47demo.dat", read_file(data));
    std::string traces[2], shots[2];
    for (int i = 0; i < 2; ++i) {
        const std::string n = std::to_string(i);
        // The run stops two ticks after the fast-forward, at the real pace.
        write_file(dir + "/events" + n + ".txt", "2 key L\n300 shot " + dir + "/shot" + n + ".png\n302 break\n");
        RunOptions o;
        o.cwd = dir;
        o.env = {{"VIREO_HOST", "headless"}, {"VIREO_INPUT", dir + "/events" + n + ".txt"},
                 {"VIREO_TRACE", dir + "/trace" + n + ".txt"}};
        if (i == 0) o.env["VIREO_CLOCK"] = "virtual";
        else o.env["VIREO_FAST_FORWARD"] = "300";
        RunResult r = run_program(demo_program(), o);
        EXPECT_EQ(r.exit_code, 1) << r.out;
        traces[i] = read_file(dir + "/trace" + n + ".txt");
        shots[i] = read_file(dir + "/shot" + n + ".png");
    }
    // The trace up to the fast-forward's end: on the real clock the last two
    // ticks may be drawn at other fine times.
    auto upto = [](const std::string& t) {
        std::string kept;
        size_t line = 0;
        for (size_t at = 0; at < t.size(); at = line + 1) {
            line = t.find('\n', at);
            if (line == std::string::npos) break;
            if (t[at] != '#' && std::stoull(t.substr(at)) >= 300ull * 65536) break;
            kept += t.substr(at, line - at + 1);
        }
        return kept;
    };
    EXPECT_GT(upto(traces[0]).size(), 1000u);
    EXPECT_EQ(upto(traces[0]), upto(traces[1]));
    EXPECT_FALSE(shots[0].empty());
    EXPECT_TRUE(shots[0] == shots[1]) << "the shot at the tick differs";
    remove_tree(dir);
}

}  // namespace
