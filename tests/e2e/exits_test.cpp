// The ways out of a running demonstration: the interrupt signal and its farewell.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>

#include "support/filler_folder.h"

namespace {

class ExitsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string err;
        dir = make_filler_folder("vireo-exits", err);
        ASSERT_FALSE(dir.empty()) << err;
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

// The state letter of /proc/PID/stat: 'T' while the process is stopped.
char process_state(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t end = line.rfind(')');
    return end == std::string::npos || end + 2 >= line.size() ? '?' : line[end + 2];
}

// A stop followed at once by a continue, in quick pairs as a job control's
// keys can send them: the run goes on (it is never left stopped for good), and
// SIGTERM then ends it as it always does.
TEST_F(ExitsTest, AStopAndAContinueInQuickPairsLeaveTheRunGoing) {
    const std::string program = demo_program();
    for (int run = 0; run < 5; ++run) {
        SCOPED_TRACE(run);
        pid_t pid = fork();
        if (pid == 0) {
            int null = open("/dev/null", O_RDWR);
            for (int fd = 0; fd < 3; ++fd) dup2(null, fd);
            if (chdir(dir.c_str()) != 0) _exit(127);
            for (const char* name : {"VIREO_INPUT", "VIREO_CLOCK", "VIREO_RECORD", "VIREO_RECORD_INPUT",
                                     "VIREO_TIMING_LOG", "VIREO_TRACE", "VIREO_FINAL_SHOT",
                                     "VIREO_FAST_FORWARD"})
                unsetenv(name);
            setenv("VIREO_HOST", "headless", 1);
            setenv("VIREO_MACHINE", "handheld", 1);
            execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        ASSERT_GT(pid, 0);
        usleep(300000);  // the run waits in its menu, on the real clock
        for (int i = 0; i < 20; ++i) {
            kill(pid, SIGTSTP);
            kill(pid, SIGCONT);
        }
        usleep(200000);
        EXPECT_NE(process_state(pid), 'T') << "left stopped";
        kill(pid, SIGTERM);
        int status = 0;
        pid_t ended = 0;
        for (int i = 0; i < 300 && ended == 0; ++i) {
            ended = waitpid(pid, &status, WNOHANG);
            if (ended == 0) usleep(10000);
        }
        if (ended == 0) {
            ADD_FAILURE() << "SIGTERM did not end it";
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            continue;
        }
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    }
}

}  // namespace
