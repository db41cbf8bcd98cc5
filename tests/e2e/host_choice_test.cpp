// The program's choice of host, seen from outside: a host that cannot be had
// here (no display for the window, standard output not a terminal) is replaced
// as the program promises, and the run is then the headless run, byte for byte.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/run_program.h"

namespace {

class HostChoiceRun : public ::testing::Test {
protected:
    void SetUp() override {
        dir = make_temp_dir("vireo-host-choice");
        std::filesystem::copy_file(out_dir() + "/47demo.dat", dir + "/47demo.dat");
        // A shot of the screen in the middle of the introduction, then the
        // interrupt ends the run.
        write_file(dir + "/events.txt", "40 shot " + dir + "/shot.png\n60 break\n");
    }
    void TearDown() override { remove_tree(dir); }

    RunResult run(const char* machine, const char* host) {
        std::filesystem::remove(dir + "/shot.png");
        RunOptions o;
        o.env = {{"VIREO_MACHINE", machine},
                 {"VIREO_CLOCK", "virtual"},
                 {"VIREO_INPUT", dir + "/events.txt"},
                 // SDL's dummy driver: a window can never be had, display or not.
                 {"SDL_VIDEODRIVER", "dummy"}};
        if (*host) o.env["VIREO_HOST"] = host;
        else o.env["VIREO_HOST"] = "";  // empty counts as unset: the automatic choice
        o.cwd = dir;
        return run_program(demo_program(), o);
    }
    std::string dir;
};

// Standard output is a pipe here and no window can be opened: every way of
// choosing ends on a headless host that shows the screen.
TEST_F(HostChoiceRun, HostsThatCannotBeHadRunAsTheHeadlessHost) {
    for (const char* machine : {"pc", "handheld"}) {
        const RunResult headless = run(machine, "headless");
        ASSERT_EQ(headless.exit_code, 1) << machine << headless.out;
        const std::string shot = read_file(dir + "/shot.png");
        ASSERT_FALSE(shot.empty()) << machine;
        for (const char* host : {"terminal", ""}) {
            const RunResult r = run(machine, host);
            EXPECT_EQ(r.exit_code, headless.exit_code) << machine << " " << host;
            EXPECT_EQ(r.out, headless.out) << machine << " " << host;
            EXPECT_EQ(read_file(dir + "/shot.png"), shot) << machine << " " << host;
        }
    }
}

// A window asked for by name that cannot be had stops the program before it
// starts, on either machine, with one line saying why.
TEST_F(HostChoiceRun, AWindowThatCannotBeHadStopsWithItsCause) {
    for (const char* machine : {"pc", "handheld"}) {
        const RunResult r = run(machine, "window");
        EXPECT_EQ(r.exit_code, 1) << machine;
        EXPECT_EQ(r.out, "VIREO: VIREO_HOST=window, but the window host cannot be opened: SDL's video"
                         " driver \"dummy\" shows no window.\n")
            << machine;
        EXPECT_FALSE(std::filesystem::exists(dir + "/shot.png")) << machine;
    }
}

}  // namespace
