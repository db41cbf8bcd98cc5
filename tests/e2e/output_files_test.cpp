// The files the machine writes when a run asks for them (the shots, the
// recordings, the timing log, the trace) at a file size limit and as named
// pipes: a write that fails is one line and the run goes on; a pipe that nobody
// reads never holds the run.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <thread>

#include "support/filler_folder.h"

namespace {

class OutputFiles : public ::testing::Test {
protected:
    void SetUp() override {
        std::string err;
        dir = make_filler_folder("vireo-output", err);
        ASSERT_FALSE(dir.empty()) << err;
    }
    void TearDown() override { remove_tree(dir); }

    // The PC on the virtual clock; shell_first runs before the program (a limit).
    RunResult run(const std::string& events, std::map<std::string, std::string> env,
                  const std::string& shell_first = "") {
        write_file(dir + "/events.txt", events);
        RunOptions o;
        o.cwd = dir;
        o.env = std::move(env);
        o.env.emplace("VIREO_CLOCK", "virtual");
        o.env.emplace("VIREO_INPUT", dir + "/events.txt");
        o.timeout_seconds = 20;
        if (shell_first.empty()) return run_program(demo_program(), o);
        o.args = {"-c", shell_first + " && exec \"$0\"", demo_program()};
        return run_program("/bin/sh", o);
    }
    // out is plain's output with line put in somewhere.
    static bool plain_and_line(const std::string& out, const std::string& plain, const std::string& line) {
        size_t at = out.find(line);
        return at != std::string::npos && out.substr(0, at) + out.substr(at + line.size()) == plain;
    }
    std::string dir;
};

const char* const events = "20 key Esc\n30 break\n";

// With no file allowed to grow at all, every file fails at its first write:
// the run goes on to its own end, its output as without the file but for the
// file's line.
TEST_F(OutputFiles, AFileSizeLimitFailsTheWriteAndTheRunGoesOn) {
    const std::string d = dir;
    const struct {
        const char* name;
        std::string events;
        std::map<std::string, std::string> env;
        std::string line;
    } cases[] = {
        {"a shot event", "10 shot " + d + "/s.png\n" + events, {},
         "VIREO: cannot write the shot " + d + "/s.png (File too large)\n"},
        {"the final shot", events, {{"VIREO_FINAL_SHOT", d + "/f.png"}},
         "VIREO: cannot write the shot " + d + "/f.png (File too large)\n"},
        {"the input recording", events, {{"VIREO_RECORD_INPUT", d + "/in.rec"}},
         "\nVIREO: cannot write the input recording " + d +
             "/in.rec (File too large); the run went on without the rest of it.\n"},
        {"the screen's recording", events, {{"VIREO_RECORD", d + "/r.gif"}},
         "\nVIREO: cannot write the recording " + d + "/r.gif (File too large); the run went on without it.\n"},
        {"the timing log", events, {{"VIREO_TIMING_LOG", d + "/t.log"}},
         "\nVIREO: cannot write the timing log " + d + "/t.log (File too large); it stops here\n"},
        {"the trace", events, {{"VIREO_TRACE", d + "/t.trace"}},
         "\nVIREO: cannot write the trace " + d + "/t.trace (File too large); it stops here\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RunResult plain = run(c.events, c.env);
        const RunResult r = run(c.events, c.env, "ulimit -f 0");
        EXPECT_EQ(r.exit_code, plain.exit_code);
        EXPECT_TRUE(plain_and_line(r.out, plain.out, c.line)) << r.out << "\n--- without the limit:\n" << plain.out;
        EXPECT_EQ(r.err, "");
    }
}

// A named pipe that nobody reads: the screen's recording and the final shot
// are refused at the start, as the input recording is; a shot in mid-run is a
// write that fails. None of them waits.
TEST_F(OutputFiles, APipeThatNobodyReadsNeverHoldsTheRun) {
    const std::string fifo = dir + "/fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string nobody = " (No such device or address)";
    const struct {
        const char* name;
        std::string events;
        std::map<std::string, std::string> env;
        std::string out;  // at the start; empty: the run's own, with line
        std::string line;
    } cases[] = {
        {"the screen's recording", events, {{"VIREO_RECORD", fifo}},
         "VIREO: cannot write the recording " + fifo + nobody + "\n", ""},
        {"the final shot", events, {{"VIREO_FINAL_SHOT", fifo}},
         "VIREO: cannot write the shot " + fifo + nobody + "\n", ""},
        {"a shot event", "10 shot " + fifo + "\n" + events, {}, "",
         "VIREO: cannot write the shot " + fifo + nobody + "\n"},
    };
    const RunResult plain = run(events, {});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RunResult r = run(c.events, c.env);
        if (!c.out.empty()) {
            EXPECT_EQ(r.exit_code, 1);
            EXPECT_EQ(r.out, c.out);
        } else {
            EXPECT_EQ(r.exit_code, plain.exit_code);
            EXPECT_TRUE(plain_and_line(r.out, plain.out, c.line)) << r.out;
        }
    }
}

// A final shot to a pipe that is read: its reader, there at the start, gets the
// whole shot at the end, as a file does.
TEST_F(OutputFiles, AFinalShotToAPipeReachesItsReader) {
    const std::string fifo = dir + "/fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Open before the run, so that the start finds its reader; read until the
    // end that comes once the shot is written and the run lets the pipe go.
    const int fd = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    std::string got;
    std::thread reader([&] {
        char buf[4096];
        for (int i = 0; i < 4000; ++i) {
            ssize_t n = read(fd, buf, sizeof buf);
            if (n > 0) got.append(buf, static_cast<size_t>(n));
            else if (n == 0 && !got.empty()) break;
            else usleep(5000);  // no writer yet, or nothing to read yet
        }
        close(fd);
    });
    const RunResult piped = run(events, {{"VIREO_FINAL_SHOT", fifo}});
    reader.join();
    const RunResult filed = run(events, {{"VIREO_FINAL_SHOT", dir + "/f.png"}});
    EXPECT_EQ(piped.out, filed.out);
    EXPECT_EQ(got, read_file(dir + "/f.png"));
    EXPECT_EQ(got.compare(0, 4, "\x89PNG"), 0);
}

}  // namespace
