// The ways out of a running demonstration: the interrupt signal and its farewell.
#include <gtest/gtest.h>


#include "data/data_writer.h"
#include "support/run_program.h"

namespace {

class ExitsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = make_temp_dir("vireo-exits");
        DataContents c;  // fillers only: every script is padding, the menu a blank picture
        std::string err;
        ASSERT_TRUE(write_data_file((dir + "/47demo.dat").c_str(), c, err)) << err;
    }
    void TearDown() override { remove_tree(dir); }

    RunResult run(const char* machine, const std::string& events, int timeout_seconds = 60) {
        write_file(dir + "/events.txt", events);
        RunOptions o;
        o.cwd = dir;
        o.env = {{"VIREO_MACHINE", machine},
                 {"VIREO_CLOCK", "virtual"},
                 {"VIREO_INPUT", dir + "/events.txt"}};
        o.timeout_seconds = timeout_seconds;
        return run_program(demo_program(), o);
    }
    std::string dir;
};

TEST_F(ExitsTest, BreakEndsWithTheFarewellOnThePcAndSilenceOnTheHandheld) {
    const struct {
        const char* machine;
        const char* out;
    } cases[] = {
        {"pc", "\n  Thank you for watching\n  the QK Vireo demo."},
        {"handheld", ""},
    };
    for (const auto& c : cases) {
        RunResult r = run(c.machine, "200 break\n");
        EXPECT_EQ(r.exit_code, 1) << c.machine;
        EXPECT_EQ(r.out, c.out) << c.machine;
    }
}

// Ctrl held with no event left to let it go: the pause in the script or in the
// menu could never end, so the run stops with the machine's line.
TEST_F(ExitsTest, CtrlHeldWithNoLaterEventStopsTheRun) {
    const char* const stopped =
        "\nVIREO: the program waits for input that can no longer come (no input event is left);"
        " stopped.\n";
    const struct {
        const char* machine;
        const char* events;
    } cases[] = {
        {"handheld", "0 ctrl down\n"},
        {"handheld", "3 ctrl down\n"},
        {"pc", "3 ctrl down\n"},
        {"handheld", "300 ctrl down\n"},                // in the menu
        {"pc", "5 ctrl down\n9 ctrl up\n40 ctrl down\n"},  // held again, for good
    };
    for (const auto& c : cases) {
        RunResult r = run(c.machine, c.events, 20);
        EXPECT_EQ(r.exit_code, 1) << c.machine << " " << c.events;
        EXPECT_EQ(r.out, stopped) << c.machine << " " << c.events;
    }
}

TEST_F(ExitsTest, KeysTypedBeforeTheFirstPictureAreDrained) {
    // Ctrl+C at tick 0 is drained at start-up; the break later ends the run.
    RunResult r = run("handheld", "0 key Ctrl+C\n0 key Esc\n300 break\n");
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, "");
}

TEST_F(ExitsTest, SigtermOnTheRealClockEndsThroughTheFarewell) {
    RunOptions o;
    o.cwd = dir;
    o.env = {{"VIREO_MACHINE", "handheld"}};
    // The run waits in its menu with the real clock; a signal ends it.
    o.signal_after_ms = 700;
    RunResult r = run_program(demo_program(), o);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, "");
}

}  // namespace
