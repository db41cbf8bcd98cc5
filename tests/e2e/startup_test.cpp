// Start-up and the ways out, run as a user would run the program.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <thread>

#include "support/run_program.h"

namespace {

// Each test gets a new temporary folder, which is also the program's working directory. The print
// file therefore lands where the test can look for it, and no 47DEMO.DAT is there, so even a run
// that gets past its settings and options ends with exit code 1.
class StartupTest : public ::testing::Test {
protected:
    void SetUp() override { dir = make_temp_dir("vireo-startup"); }
    void TearDown() override { remove_tree(dir); }

    // Runs the program to its end with these arguments, environment and keyboard text; an empty
    // input stands for end of input.
    RunResult run(std::vector<std::string> args, std::map<std::string, std::string> env,
                  std::string input = "") {
        RunOptions o;
        o.args = std::move(args);
        o.env = std::move(env);
        // emplace adds the virtual clock only when the caller has not set VIREO_CLOCK, so the
        // cases that pass a bad clock value keep theirs.
        o.env.emplace("VIREO_CLOCK", "virtual");
        o.cwd = dir;
        o.stdin_text = std::move(input);
        return run_program(demo_program(), o);
    }
    std::string dir;
};

// The text has no newline at its end: what the program prints next starts with its own, so a test
// can append that message directly.
const char* const print_question =
    "\nThis option creates a raw PCL file named 47DEMO.PCL that is about 1MB."
    "\nUse a Corvane Plus to print the PCL file."
    "\n(The Corvane will need to have expanded memory.)"
    "\nDo you really want a printout of all the pictures?  Y/N";

TEST_F(StartupTest, MissingDataFileEndsWithItsTwoLines) {
    for (const char* machine : {"pc", "handheld"}) {
        RunResult r = run({}, {{"VIREO_MACHINE", machine}});
        EXPECT_EQ(r.exit_code, 1) << machine;
        EXPECT_EQ(r.out, "\nMAIN: Program exit.\nFile 47DEMO.DAT not present.") << machine;
    }
}

// The print file is created before the machine is checked, so the refusal still leaves one behind,
// empty. An existing file keeps its contents on this path, as the handheld case of the
// confirmation test shows.
TEST_F(StartupTest, PrintOnTheHandheldIsRefusedAndLeavesAnEmptyPrintFile) {
    RunResult r = run({"print"}, {{"VIREO_MACHINE", "handheld"}});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, "\nMAIN: Program exit.\nThis option only valid on a PC.\n");
    // Fatal, so that the file is read only if it is there.
    ASSERT_TRUE(file_exists(dir + "/47demo.pcl"));
    EXPECT_EQ(read_file(dir + "/47demo.pcl"), "");
}

TEST_F(StartupTest, PrintInAnyCaseAsksTheQuestionOnThePc) {
    for (const char* word : {"print", "PRINT", "Print", "pRiNt"}) {
        // Written anew for each word, so that one run cannot affect what the next one is judged
        // by.
        write_file(dir + "/47demo.pcl", "old contents");
        // The second argument shows that only the first one selects the option. The answer is a
        // single character without a newline.
        RunResult r = run({word, "ignored"}, {{"VIREO_MACHINE", "pc"}}, "n");
        EXPECT_EQ(r.exit_code, 1) << word;
        // No data file here: the question, then the data file's failure.
        EXPECT_EQ(r.out, std::string(print_question) +
                             "\nMAIN: Program exit.\nFile 47DEMO.DAT not present.")
            << word;
        // A declined print-out leaves the earlier one as it was.
        EXPECT_EQ(read_file(dir + "/47demo.pcl"), "old contents") << word;
    }
}

// Just y and Y count as a yes; a bare newline and end of input both count as a no. The handheld is
// given a y too, but it refuses the option, so the file stays as it was.
TEST_F(StartupTest, OnlyAConfirmedPrintOutEmptiesAnExistingPrintFile) {
    const struct {
        const char* machine;
        const char* answer;
        // What the print file must hold after the run.
        const char* left;
    } cases[] = {
        {"pc", "y", ""},
        {"pc", "Y", ""},
        {"pc", "n", "old contents"},
        {"pc", "\n", "old contents"},
        {"pc", "", "old contents"},  // end of input
        {"handheld", "y", "old contents"},
    };
    for (const auto& c : cases) {
        write_file(dir + "/47demo.pcl", "old contents");
        RunResult r = run({"print"}, {{"VIREO_MACHINE", c.machine}}, c.answer);
        EXPECT_EQ(r.exit_code, 1) << c.machine << " " << c.answer;
        EXPECT_EQ(read_file(dir + "/47demo.pcl"), c.left) << c.machine << " " << c.answer;
    }
}

// The option has to be the whole first argument: a longer word, a shorter one, or "print" in
// second place does not select it. The y on standard input would confirm the print-out if the
// question were asked after all.
TEST_F(StartupTest, OtherArgumentsAskNothingAndCreateNoPrintFile) {
    // The first element spells out its type because the list's element type is deduced from it;
    // the bare braces after it convert to that type.
    for (std::vector<std::string> args :
         {std::vector<std::string>{}, {"printer"}, {"prin"}, {"x", "print"}}) {
        RunResult r = run(args, {{"VIREO_MACHINE", "pc"}}, "y");
        EXPECT_EQ(r.out, "\nMAIN: Program exit.\nFile 47DEMO.DAT not present.");
        EXPECT_FALSE(file_exists(dir + "/47demo.pcl"));
    }
}

TEST_F(StartupTest, BadSettingsAreRefusedBeforeAnythingElse) {
    const struct {
        const char* name;
        const char* value;
    } cases[] = {
        {"VIREO_MACHINE", "amiga"},    {"VIREO_HOST", "browser"},    {"VIREO_CLOCK", "fast"},
        {"VIREO_STATUS_PORT", "256"},  {"VIREO_STATUS_PORT", "0x"},  {"VIREO_VIDEO", "ega"},
        {"VIREO_STATUS_PORT", "-1"},
        {"VIREO_RECORD_SCALE", "0"},   {"VIREO_RECORD_SCALE", "9"},  {"VIREO_RECORD_SCALE", "12"},
        {"VIREO_RECORD_SCALE", "2x"},  {"VIREO_RECORD_SCALE", "-1"},
        {"VIREO_FULLSCREEN", "yes"},   {"VIREO_FULLSCREEN", "2"},
    };
    for (const auto& c : cases) {
        // The print option can create its file before the data file is looked for, so the missing
        // file shows that the setting was refused earlier still.
        RunResult r = run({"print"}, {{c.name, c.value}});
        EXPECT_EQ(r.exit_code, 1) << c.name;
        EXPECT_NE(r.out.find(c.name), std::string::npos) << r.out;
        EXPECT_FALSE(file_exists(dir + "/47demo.pcl")) << c.name;
    }
}

TEST_F(StartupTest, MalformedInputEventsNameTheFileAndLine) {
    const struct {
        const char* text;
        const char* line;
    } cases[] = {
        {"0 key F1\nx key F2\n", "line 2"},
        {"# comment\n\n5 key Nope\n", "line 3"},
        {"5 key F1\n4 key F2\n", "line 2"},
        {"1 ctrl sideways\n", "line 1"},
        {"1 break now\n", "line 1"},
        {"1 jump\n", "line 1"},
        {"1 shot\n", "line 1"},
        {"0 key F1\n281474976710656 key Esc\n", "line 2"},  // 2^48 ticks: 2^64 periods
    };
    for (const auto& c : cases) {
        write_file(dir + "/events.txt", c.text);
        RunResult r = run({}, {{"VIREO_INPUT", dir + "/events.txt"}});
        // A missing data file gives exit code 1 as well, so it is the file name and line below
        // that prove the events were refused.
        EXPECT_EQ(r.exit_code, 1) << c.text;
        EXPECT_NE(r.out.find("events.txt"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find(c.line), std::string::npos) << r.out;
    }
}

// Only a regular file, a pipe or a device that can be read is an events file:
// a directory would read as nothing, and the run would then never end.
TEST_F(StartupTest, AnEventsFileThatIsNotAFileOrAPipeIsRefused) {
    ASSERT_EQ(mkdir((dir + "/events").c_str(), 0700), 0);
    const struct {
        std::string path;
        std::string line;
    } cases[] = {
        {dir + "/events", "VIREO: the input events file " + dir + "/events is not a regular file or a pipe\n"},
        {dir + "/none.txt",
         "VIREO: cannot read the input events file " + dir + "/none.txt (No such file or directory)\n"},
    };
    for (const auto& c : cases) {
        RunResult r = run({}, {{"VIREO_INPUT", c.path}, {"VIREO_MACHINE", "pc"}});
        EXPECT_EQ(r.exit_code, 1) << c.path;
        // The whole output is compared, so the refusal must also be the last thing said: no data
        // file message may follow it.
        EXPECT_EQ(r.out, c.line) << c.path;
        EXPECT_EQ(r.err, "") << c.path;
    }
}

// A character device that can be read is how "no events" is said: the run is
// the one an empty events file gives, and the device is never read (/dev/zero
// would never end).
TEST_F(StartupTest, ADeviceThatCanBeReadIsAnEmptyEventsFile) {
    write_file(dir + "/empty.txt", "");
    // The reference run: the devices are compared with whatever an empty file gives, not with a
    // fixed text.
    const RunResult empty = run({}, {{"VIREO_INPUT", dir + "/empty.txt"}});
    for (const char* device : {"/dev/null", "/dev/zero"}) {
        RunResult r = run({}, {{"VIREO_INPUT", device}});
        EXPECT_EQ(r.exit_code, empty.exit_code) << device;
        EXPECT_EQ(r.out, empty.out) << device;
    }
}

TEST_F(StartupTest, AnEventsFileMayBeAPipe) {
    const std::string fifo = dir + "/events.fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Opening a pipe for writing blocks until a reader opens it, and run() returns only when the
    // program has ended, so the writer needs its own thread. The temporary stream closes at the
    // end of the statement, which gives the reader its end of file.
    std::thread writer([&] { std::ofstream(fifo) << "0 key Esc\n1 jump\n"; });
    RunResult r = run({}, {{"VIREO_INPUT", fifo}});
    writer.join();
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, "VIREO: " + fifo + ", line 2: unknown event \"jump\" (key, ctrl, break or shot)\n");
}

// A line about a damaged events file or setting shows its control bytes
// escaped: they never reach the terminal.
TEST_F(StartupTest, MachineLinesShowUnprintableBytesEscaped) {
    // The literals around 9b are split because a hex escape takes in every hex digit after it:
    // unsplit, the 31 would become part of the byte.
    const struct {
        const char* name;
        std::string value;
        std::string file_text;
        std::string shown;
    } cases[] = {
        {"VIREO_INPUT", dir + "/events.txt", "1 key \x1b[2J\n", "unknown key name \"\\x1b[2J\""},
        {"VIREO_INPUT", dir + "/events.txt", "1 \x9b" "31m\n", "unknown event \"\\x9b" "31m\""},
        {"VIREO_INPUT", dir + "/events.txt", "1\x07 key F1\n", "the tick \"1\\x07\""},
        {"VIREO_INPUT", dir + "/ev\x1b]0;x\x07.txt", "1 nope\n", "/ev\\x1b]0;x\\x07.txt, line 1"},
        {"VIREO_MACHINE", "pc\x1b[?1049h", "", "VIREO_MACHINE=pc\\x1b[?1049h is not"},
        {"VIREO_CLOCK", "\xff\x7f", "", "VIREO_CLOCK=\\xff\\x7f is not"},
    };
    for (const auto& c : cases) {
        // Only the events cases have file text; for the others the value is a plain setting, not a
        // path.
        if (!c.file_text.empty()) write_file(c.value, c.file_text);
        RunResult r = run({}, {{c.name, c.value}});
        EXPECT_EQ(r.exit_code, 1) << c.shown;
        EXPECT_NE(r.out.find(c.shown), std::string::npos) << r.out;
        for (char ch : r.out) {
            // char may be signed: without the cast, byte 0x9b would be reported as -101 instead of
            // 155.
            unsigned char b = static_cast<unsigned char>(ch);
            EXPECT_TRUE(ch == '\n' || (b >= 0x20 && b < 0x7F)) << "byte " << int(b) << " in " << r.out;
        }
    }
}

// A shot that cannot be written is told on standard output, as every line of
// the machine's own.
TEST_F(StartupTest, AShotThatCannotBeWrittenIsToldOnStandardOutput) {
    write_file(dir + "/events.txt", "0 shot " + dir + "/no-such-folder/a.png\n");
    RunResult r = run({}, {{"VIREO_INPUT", dir + "/events.txt"}});
    EXPECT_EQ(r.exit_code, 1);
    // The failed shot does not stop the run, which goes on to the usual data file message. The
    // blank line between them comes from the newline ending the first message and the one starting
    // the second.
    EXPECT_EQ(r.out, "VIREO: cannot write the shot " + dir +
                         "/no-such-folder/a.png (No such file or directory)\n\nMAIN: Program exit.\nFile 47DEMO.DAT"
                         " not present.");
    EXPECT_EQ(r.err, "");
}

}  // namespace
