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

    RunResult run(const char* machine, const std::string& events) {
        write_file(dir + "/events.txt", events);
        RunOptions o;
        o.cwd = dir;
        o.env = {{"VIREO_MACHINE", machine},
                 {"VIREO_CLOCK", "virtual"},
                 {"VIREO_INPUT", dir + "/events.txt"}};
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
