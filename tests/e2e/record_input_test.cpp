// The input recording of the demonstration as built: a session's keys, Ctrl
// changes and interrupt come out as the input events that went in, and given
// back as VIREO_INPUT they replay it, shot for shot; a run on the real clock
// ended by a signal replays to the same screens; a path that cannot be made
// stops the start, and a write that fails is told once at the end while the
// run goes on.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "data/directory.h"
#include "support/run_program.h"

namespace {

// A shot every `every` ticks from 1 to last, into folder.
std::string shots(const std::string& folder, int last, int every = 1) {
    std::string text;
    for (int t = 1; t <= last; t += every)
        text += std::to_string(t) + " shot " + folder + "/" + std::to_string(t) + ".png\n";
    return text;
}

// The events of both texts in tick order; at the same tick a shot first, as
// the shots came first when the session was recorded.
std::string merged(const std::string& a, const std::string& b) {
    struct Line {
        unsigned long long tick;
        bool input;
        std::string text;
    };
    std::vector<Line> lines;
    for (const std::string* text : {&a, &b}) {
        std::istringstream in(*text);
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#') continue;
            lines.push_back({std::stoull(line), line.find(" shot ") == std::string::npos, line});
        }
    }
    std::stable_sort(lines.begin(), lines.end(), [](const Line& x, const Line& y) {
        return x.tick != y.tick ? x.tick < y.tick : !x.input && y.input;
    });
    std::string text;
    for (const Line& l : lines) text += l.text + "\n";
    return text;
}

// The recording's events, without its header.
std::string events_of(const std::string& recording) {
    EXPECT_EQ(recording.compare(0, 2, "# "), 0) << recording;
    return recording.substr(recording.find('\n') + 1);
}

class RecordInputRun : public ::testing::Test {
protected:
    void SetUp() override {
        dir = make_temp_dir("vireo-record-input");
        data = read_file(out_dir() + "/47demo.dat");
        ASSERT_EQ(data.size(), DATA_FILE_LENGTH);
        write_file(dir + "/47demo.dat", data);
    }
    void TearDown() override {
        if (!HasFailure()) remove_tree(dir);
    }

    RunResult run(const std::string& name, const std::string& events,
                  std::map<std::string, std::string> env, RunOptions o = {}) {
        write_file(dir + "/" + name + ".events", events);
        o.cwd = dir;
        o.env = std::move(env);
        o.env.emplace("VIREO_HOST", "headless");
        o.env.emplace("VIREO_CLOCK", "virtual");
        o.env.emplace("VIREO_INPUT", dir + "/" + name + ".events");
        return run_program(demo_program(), o);
    }
    std::string folder(const std::string& name) {
        std::string f = dir + "/" + name;
        mkdir(f.c_str(), 0700);
        return f;
    }
    // The shots of two runs that differ, by their tick; -1 when a shot is missing.
    std::vector<int> differing(const std::string& a, const std::string& b, int last, int every = 1) {
        std::vector<int> ticks;
        for (int t = 1; t <= last; t += every) {
            std::string pa = a + "/" + std::to_string(t) + ".png", pb = b + "/" + std::to_string(t) + ".png";
            if (!file_exists(pa) || !file_exists(pb)) ticks.push_back(-t);
            else if (read_file(pa) != read_file(pb)) ticks.push_back(t);
        }
        return ticks;
    }

    std::string dir, data;
};

TEST_F(RecordInputRun, ASessionComesOutAsItsEventsAndReplaysShotForShot) {
    const struct {
        const char* machine;
        const char* session;  // every line as the recording names it
        int last;
    } cases[] = {
        {"pc",
         "40 key Esc\n60 key Down\n70 key Down\n80 key Enter\n120 ctrl down\n130 key a\n"
         "150 ctrl up\n200 key F1\n230 key Up\n260 key I\n400 break\n",
         400},
        {"handheld",
         "30 key Esc\n45 key App-Sheet\n100 key Down\n140 ctrl down\n160 ctrl up\n180 key F1\n"
         "200 key Esc\n230 key Right\n240 key Enter\n330 break\n",
         330},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.machine);
        const std::string m = c.machine;
        const std::string first = folder(m + "-first"), again = folder(m + "-again");
        RunResult r1 = run(m + "-first", merged(c.session, shots(first, c.last, 2)),
                           {{"VIREO_MACHINE", m}, {"VIREO_RECORD_INPUT", dir + "/" + m + ".rec"}});
        const std::string recording = read_file(dir + "/" + m + ".rec");
        EXPECT_EQ(events_of(recording), c.session);
        EXPECT_EQ(r1.exit_code, 1);  // the break

        // The recording as the input, with the same shots, recorded again.
        RunResult r2 = run(m + "-again", merged(recording, shots(again, c.last, 2)),
                           {{"VIREO_MACHINE", m}, {"VIREO_RECORD_INPUT", dir + "/" + m + ".again"}});
        EXPECT_EQ(read_file(dir + "/" + m + ".again"), recording);
        EXPECT_EQ(r2.exit_code, r1.exit_code);
        EXPECT_EQ(r2.out, r1.out);
        EXPECT_EQ(differing(first, again, c.last, 2), std::vector<int>{});
    }
}

// On the real clock, ended from outside by a signal: the recording ends with
// the interrupt, and on the virtual clock it gives the same screens at every
// tick, the same final screen and the same recording of the screen.
TEST_F(RecordInputRun, ARealClockRunEndedByASignalReplaysToTheSameScreens) {
    const struct {
        const char* machine;
        const char* keys;
    } cases[] = {
        {"pc", "8 key Esc\n14 key Down\n20 key C\n"},
        {"handheld", "6 key Esc\n12 key Right\n18 key App-Note\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.machine);
        const std::string m = c.machine, keys = c.keys;
        const std::string real = folder(m + "-real"), replay = folder(m + "-replay");
        const int last = 60;  // ticks of shots, past the signal
        RunOptions o;
        o.signal_after_ms = 1800;
        RunResult r1 = run(m + "-real", merged(keys, shots(real, last)),
                           {{"VIREO_MACHINE", m},
                            {"VIREO_CLOCK", "real"},
                            {"VIREO_RECORD_INPUT", dir + "/" + m + ".rec"},
                            {"VIREO_RECORD", dir + "/" + m + "-real.gif"},
                            {"VIREO_FINAL_SHOT", dir + "/" + m + "-real-final.png"}},
                           o);
        const std::string recording = read_file(dir + "/" + m + ".rec");
        const std::string events = events_of(recording);
        ASSERT_EQ(events.compare(0, keys.size(), keys), 0) << events;
        const std::string ending = events.substr(keys.size());
        ASSERT_TRUE(ending.size() > 7 && ending.substr(ending.size() - 7) == " break\n") << events;
        const int end = std::stoi(ending);
        EXPECT_EQ(r1.exit_code, 1);

        RunResult r2 = run(m + "-replay", merged(recording, shots(replay, end)),
                           {{"VIREO_MACHINE", m},
                            {"VIREO_RECORD", dir + "/" + m + "-replay.gif"},
                            {"VIREO_FINAL_SHOT", dir + "/" + m + "-replay-final.png"}});
        EXPECT_EQ(r2.exit_code, r1.exit_code);
        EXPECT_EQ(r2.out, r1.out);
        EXPECT_EQ(differing(real, replay, end), std::vector<int>{});
        ASSERT_TRUE(file_exists(dir + "/" + m + "-real-final.png"));
        EXPECT_TRUE(read_file(dir + "/" + m + "-real-final.png") ==
                    read_file(dir + "/" + m + "-replay-final.png"));
        ASSERT_TRUE(file_exists(dir + "/" + m + "-real.gif"));
        EXPECT_TRUE(read_file(dir + "/" + m + "-real.gif") == read_file(dir + "/" + m + "-replay.gif"));
    }
}

// A run that the machine stops (its last wait could never end) leaves every
// line it had.
TEST_F(RecordInputRun, ARunStoppedByTheMachineLeavesACompleteFile) {
    const char* session = "40 key Esc\n60 key F1\n";  // the help picture, and no key after it
    RunResult r = run("stopped", session,
                      {{"VIREO_MACHINE", "handheld"}, {"VIREO_RECORD_INPUT", dir + "/stopped.rec"}});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.out.find("no input event is left"), std::string::npos) << r.out;
    EXPECT_EQ(events_of(read_file(dir + "/stopped.rec")), session);
}

TEST_F(RecordInputRun, APathThatCannotBeMadeStopsTheStart) {
    const std::string fifo = dir + "/fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        std::string path;
        std::string why;
    } cases[] = {
        {dir + "/no/such/folder.rec", "No such file or directory"},
        {dir, "Is a directory"},
        {fifo, "No such device or address"},  // a pipe that nobody reads
    };
    for (const auto& c : cases) {
        RunResult r = run("bad", "5 key Esc\n", {{"VIREO_RECORD_INPUT", c.path}});
        EXPECT_EQ(r.exit_code, 1) << c.path;
        EXPECT_EQ(r.out, "VIREO: cannot create the input recording " + c.path + " (" + c.why + ")\n");
        EXPECT_EQ(r.err, "") << c.path;
    }
}

TEST_F(RecordInputRun, AWriteThatFailsIsToldOnceAtTheEndAndTheRunGoesOn) {
    const std::string told = "VIREO: cannot write the input recording /dev/full (No space left on"
                             " device); the run went on without the rest of it.\n";
    const std::string gif_told = "VIREO: cannot write the recording /dev/full (No space left on"
                                 " device); the run went on without it.\n";
    const struct {
        const char* name;
        const char* session;
        bool gif_too;  // the screen's recording fails as well: its line first
    } cases[] = {
        {"ended by the interrupt", "40 key Esc\n60 key Down\n80 key Enter\n160 break\n", false},
        {"ended by the interrupt, both recordings", "40 key Esc\n60 key Down\n80 key Enter\n160 break\n", true},
        {"stopped by the machine", "40 key Esc\n60 key F1\n", false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string k = std::to_string(++n);
        const std::string plain = folder("plain" + k), full = folder("full" + k);
        std::map<std::string, std::string> env = {{"VIREO_RECORD_INPUT", "/dev/full"}};
        if (c.gif_too) env.emplace("VIREO_RECORD", "/dev/full");
        RunResult r1 = run("plain" + k, merged(c.session, shots(plain, 160, 4)), {{"VIREO_MACHINE", "handheld"}});
        env.emplace("VIREO_MACHINE", "handheld");
        RunResult r2 = run("full" + k, merged(c.session, shots(full, 160, 4)), env);
        const bool new_line = !r1.out.empty() && r1.out.back() == '\n';
        EXPECT_EQ(r2.out, r1.out + (new_line ? "" : "\n") + (c.gif_too ? gif_told : "") + told);
        EXPECT_EQ(r2.exit_code, r1.exit_code);
        EXPECT_EQ(differing(plain, full, 160, 4), std::vector<int>{});
    }
}

// A pipe whose reader goes away after the first line: the next write fails,
// is told once at the end, and the run goes on to its own end.
TEST_F(RecordInputRun, APipeWhoseReaderGoesAwayStopsOnlyTheRecording) {
    const std::string fifo = dir + "/fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    int fd = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);  // before the program opens it
    ASSERT_GE(fd, 0);
    std::string header;
    std::thread reader([&] {
        // The header, then the reader is gone, long before the key at tick 20.
        for (int i = 0; i < 2000 && header.find('\n') == std::string::npos; ++i) {
            char c;
            if (read(fd, &c, 1) == 1) header += c;
            else usleep(5000);
        }
        close(fd);
    });
    RunResult r = run("pipe", "20 key Down\n40 shot " + dir + "/after.png\n45 break\n",
                      {{"VIREO_CLOCK", "real"}, {"VIREO_RECORD_INPUT", fifo}});
    reader.join();
    EXPECT_EQ(header.compare(0, 2, "# "), 0) << header;
    EXPECT_EQ(r.out, "\n  Thank you for watching\n  the QK Vireo demo.\nVIREO: cannot write the input"
                     " recording " + fifo + " (Broken pipe); the run went on without the rest of it.\n");
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_TRUE(file_exists(dir + "/after.png"));  // the run went on past the failed write
}

}  // namespace
