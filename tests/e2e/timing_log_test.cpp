// The timing log, read back from runs of the program on the virtual clock:
// every tick in order at its exact due time, waits that reach their due time
// and not before, the keys at their ticks and the screen shown after each.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_program.h"

namespace {

constexpr uint64_t TICK = 65536;  // timer periods of one tick

struct Record {
    char kind = 0;           // T, W, K, P
    uint64_t tick = 0;       // T
    uint64_t due = 0;        // T, W
    bool forever = false;    // W without a due time
    std::string word;        // K
    uint64_t at = 0;         // T delivered, W end, K and P at
    bool by_input = false;   // W
};

// The records of a log; a line that is not one of them fails the test.
std::vector<Record> read_log(const std::string& text, std::string& header) {
    std::vector<Record> records;
    std::istringstream in(text);
    std::getline(in, header);
    for (std::string line; std::getline(in, line);) {
        std::istringstream f(line);
        Record r;
        f >> r.kind;
        std::string due, how;
        switch (r.kind) {
            case 'T': f >> r.tick >> r.due >> r.at; break;
            case 'W':
                f >> due >> r.at >> how;
                r.forever = due == "-";
                if (!r.forever) r.due = std::stoull(due);
                EXPECT_TRUE(how == "d" || how == "i") << line;
                r.by_input = how == "i";
                break;
            case 'K': f >> r.word >> r.at; break;
            case 'P': f >> r.at; break;
            default: ADD_FAILURE() << "not a record: " << line;
        }
        EXPECT_TRUE(f && f.peek() == EOF) << line;
        records.push_back(r);
    }
    return records;
}

class TimingLog : public ::testing::Test {
protected:
    void SetUp() override { dir = make_temp_dir("vireo-timing"); }
    void TearDown() override { remove_tree(dir); }

    RunResult run(const std::string& log, const std::string& events, const std::string& shell_first = "",
                  const std::string& machine = "pc") {
        write_file(dir + "/events.txt", events);
        RunOptions o;
        o.cwd = dir;
        o.env = {{"VIREO_HOST", "headless"}, {"VIREO_CLOCK", "virtual"}, {"VIREO_MACHINE", machine},
                 {"VIREO_INPUT", dir + "/events.txt"}, {"VIREO_TIMING_LOG", log}};
        if (data_file_exists()) write_file(dir + "/47demo.dat", read_file(out_dir() + "/47demo.dat"));
        if (shell_first.empty()) return run_program(demo_program(), o);
        o.args = {"-c", shell_first + " && exec \"$0\"", demo_program()};
        return run_program("/bin/sh", o);
    }
    static bool data_file_exists() { return file_exists(out_dir() + "/47demo.dat"); }

    std::string dir;
};

const char* const farewell = "\n  Thank you for watching\n  the QK Vireo demo.";

TEST_F(TimingLog, VirtualRunLogsEveryTickWaitKeyAndScreenInOrder) {
    if (!data_file_exists()) GTEST_SKIP() << "the demonstration's data file is not built";
    RunResult r = run(dir + "/t.log", "100 key Esc\n130 key Down\n140 key Up\n400 break\n");
    ASSERT_EQ(r.exit_code, 1) << r.out;
    ASSERT_EQ(r.out, farewell);
    std::string header;
    const std::vector<Record> log = read_log(read_file(dir + "/t.log"), header);
    EXPECT_EQ(header.rfind("# VIREO timing log", 0), 0u) << header;
    EXPECT_NE(header.find("virtual clock"), std::string::npos) << header;

    uint64_t ticks = 0, waits = 0, last_at = 0;
    std::vector<const Record*> keys;
    size_t presents_since_key = 1;
    for (const Record& rec : log) {
        // The records come in the order of the machine's time.
        EXPECT_GE(rec.at, last_at) << rec.kind << " at " << rec.at;
        last_at = rec.at;
        if (rec.kind == 'T') {
            EXPECT_EQ(rec.tick, ++ticks);
            EXPECT_EQ(rec.due, rec.tick * TICK);  // 65536 / 1193182 s apart, exactly
            EXPECT_GE(rec.at, rec.due) << "tick " << rec.tick;
        } else if (rec.kind == 'W') {
            ++waits;
            if (!rec.by_input) {
                EXPECT_TRUE(rec.forever || rec.at >= rec.due) << rec.due << " " << rec.at;
            }
        } else if (rec.kind == 'K') {
            EXPECT_GT(presents_since_key, 0u) << "a key before the screen showed the last one";
            presents_since_key = 0;
            keys.push_back(&rec);
        } else if (rec.kind == 'P') {
            ++presents_since_key;
        }
    }
    EXPECT_EQ(ticks, 400u);  // the break at 400 ends the run after its tick
    EXPECT_GT(waits, 400u);
    EXPECT_GT(presents_since_key, 0u);
    const struct {
        const char* word;
        uint64_t tick;
    } want[] = {{"011B", 100}, {"5000", 130}, {"4800", 140}};
    ASSERT_EQ(keys.size(), std::size(want));
    for (size_t i = 0; i < keys.size(); i++) {
        EXPECT_EQ(keys[i]->word, want[i].word);
        EXPECT_EQ(keys[i]->at, want[i].tick * TICK);
    }
}

// On the virtual clock every tick comes at its own time, also in a wait that
// only a key ends: the help picture, the handheld switched off by its menu.
TEST_F(TimingLog, VirtualTicksComeOnTimeInAWaitThatOnlyAKeyEnds) {
    if (!data_file_exists()) GTEST_SKIP() << "the demonstration's data file is not built";
    const struct {
        const char* machine;
        const char* events;
    } cases[] = {
        {"pc", "1 key Esc\n40 key F1\n90 key Esc\n100 break\n"},
        {"handheld", "1 key Esc\n900 key Enter\n960 break\n"},
    };
    for (const auto& c : cases) {
        RunResult r = run(dir + "/t.log", c.events, "", c.machine);
        ASSERT_EQ(r.exit_code, 1) << c.machine << r.out;
        std::string header;
        uint64_t late = 0, ticks = 0;
        for (const Record& rec : read_log(read_file(dir + "/t.log"), header)) {
            if (rec.kind == 'T') ++ticks, late += rec.at != rec.due;
        }
        EXPECT_GE(ticks, 100u) << c.machine;
        EXPECT_EQ(late, 0u) << c.machine;
    }
}

// A log that cannot be written at all ends the start with one line; one that
// fails later (a file size limit) says so once, and the run goes on to its end.
TEST_F(TimingLog, ALogThatCannotBeWrittenIsToldInOneLine) {
    ASSERT_EQ(mkdir((dir + "/folder").c_str(), 0700), 0);
    const struct {
        std::string path;
        std::string line;
    } cases[] = {
        {dir + "/folder", "VIREO: cannot write the timing log " + dir + "/folder (it is a folder)\n"},
        {"/dev/null", "VIREO: cannot write the timing log /dev/null (it is not a regular file)\n"},
        {dir + "/none/t.log",
         "VIREO: cannot write the timing log " + dir + "/none/t.log (No such file or directory)\n"},
    };
    for (const auto& c : cases) {
        RunResult r = run(c.path, "");
        EXPECT_EQ(r.exit_code, 1) << c.path;
        EXPECT_EQ(r.out, c.line) << c.path;
        EXPECT_EQ(r.err, "") << c.path;
    }
    if (!data_file_exists()) GTEST_SKIP() << "the demonstration's data file is not built";
    // A long run's log outgrows 4 KiB (8 blocks of 512 bytes) at its first write.
    RunResult r = run(dir + "/t.log", "5000 break\n", "ulimit -f 8");
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, "VIREO: cannot write the timing log " + dir + "/t.log (File too large); it stops here\n" +
                         farewell);
    EXPECT_EQ(read_file(dir + "/t.log").size(), 4096u);
    // A short run's log is all written at the close, after the farewell: its
    // line stands on a line of its own, as the recordings' do.
    r = run(dir + "/s.log", "60 break\n", "ulimit -f 1");
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, farewell + ("\nVIREO: cannot write the timing log " + dir +
                                 "/s.log (File too large); it stops here\n"));
    EXPECT_EQ(read_file(dir + "/s.log").size(), 512u);
}

}  // namespace
