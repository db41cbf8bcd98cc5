// The data toolkit as a user runs it: the build of content/, the round trip
// through export, the refusals of broken sources, and the program running on
// the file the toolkit built.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <random>
#include <sstream>

#include "common/png_file.h"
#include "support/run_program.h"

namespace fs = std::filesystem;

namespace {

// The content folder the tests build from, reached through the source path the build compiles in.
// It has to be absolute, because the tools run with their working directory set to a temporary
// folder and a relative path would be looked up there.
const std::string kContent = std::string(VIREO_SOURCE_DIR) + "/content";

// Gives each test an empty folder of its own and a way to run vireo-data inside it. A test builds
// a data file there, feeds it to further commands by its bare name, and compares exit codes, both
// output streams and the files left behind. Nothing passes from one test to the next, so each test
// builds the files it needs itself.
class ToolkitCli : public ::testing::Test {
protected:
    // GoogleTest makes a new fixture object for each test and for each parameter, so the folder is
    // new each time and file names such as a.dat can be reused freely.
    void SetUp() override { dir = make_temp_dir("vireo-toolkit"); }
    // Runs after a failed ASSERT as well, so an early return from a test body still removes the
    // folder.
    void TearDown() override { remove_tree(dir); }

    // Runs vireo-data to its end and hands back its exit code, standard output and standard error.
    // With the working directory set to dir, a name such as "a.dat" in the arguments is the file
    // the test reads as dir + "/a.dat", and the messages show the short name.
    RunResult kit(std::vector<std::string> args) {
        RunOptions o;
        o.args = std::move(args);
        o.cwd = dir;
        return run_program(out_dir() + "/vireo-data", o);
    }
    // Path of the test's folder without a closing slash, which is why uses of it add "/" before a
    // name.
    std::string dir;
};

// Checks that the build is deterministic: two runs over the same sources have to agree byte for
// byte, with each other and with the data file the project's own build left in the output folder.
// That file must exist before this test runs.
TEST_F(ToolkitCli, BuildsTheContentTheSameWayEveryTime) {
    ASSERT_EQ(kit({"build", kContent, "-o", "a.dat"}).exit_code, 0);
    ASSERT_EQ(kit({"build", kContent, "-o", "b.dat"}).exit_code, 0);
    const std::string a = read_file(dir + "/a.dat");
    // The size follows from content/, so a change that alters the length of the data file has to
    // be carried here and to the other tests that quote 146611 or 146610 and 146612, one byte to
    // either side of it.
    EXPECT_EQ(a.size(), 146611u);
    // Compared inside EXPECT_TRUE, since EXPECT_EQ would print both binary files in full when they
    // differ.
    EXPECT_TRUE(a == read_file(dir + "/b.dat"));
    EXPECT_TRUE(a == read_file(out_dir() + "/47demo.dat")) << "the project's build makes the same file";
    RunResult c = kit({"check", "a.dat"});
    EXPECT_EQ(c.exit_code, 0) << c.err;
    EXPECT_EQ(c.out, "a.dat: no problems\n");
}

// Goes round the loop in both directions: sources to data file, data file to exported sources, and
// those back to a data file that must equal the first. A format detail that export loses shows up
// as a difference in the last comparison.
TEST_F(ToolkitCli, ExportAndDisassemblyBuildBackToTheSameFile) {
    ASSERT_EQ(kit({"build", kContent, "-o", "a.dat"}).exit_code, 0);
    // With --names the exported files carry the names from content/, as in 000-menu.png. Without
    // it they have the number alone, which the test of the running program relies on when it opens
    // 000.png and 063.png.
    RunResult e = kit({"export", "a.dat", "parts", "--names", kContent});
    ASSERT_EQ(e.exit_code, 0) << e.err;
    // This is only what export says about itself. The build of parts further down puts the claim
    // to the test.
    EXPECT_NE(e.out.find("parts builds back to the same 146611 bytes"), std::string::npos) << e.out;
    EXPECT_TRUE(file_exists(dir + "/parts/pictures/000-menu.png"));
    EXPECT_TRUE(file_exists(dir + "/parts/screens/006-sheet-grid.txt"));
    RunResult b = kit({"build", "parts", "-o", "again.dat"});
    ASSERT_EQ(b.exit_code, 0) << b.err;
    EXPECT_TRUE(read_file(dir + "/again.dat") == read_file(dir + "/a.dat"));
    // The disassembly on its own is the same text as the exported script.
    RunResult d = kit({"disasm", "a.dat", "1", "--names", kContent});
    ASSERT_EQ(d.exit_code, 0) << d.err;
    EXPECT_EQ(d.out, read_file(dir + "/parts/scripts/1-sheet.script"));
}

// Fixes the exit codes of the command line: 0 for help, 2 for a command line that cannot be
// understood. Refused or damaged files give 1 in the other tests, so a script can tell the two
// kinds of failure apart.
TEST_F(ToolkitCli, EveryCommandExplainsItself) {
    for (const char* cmd : {"build", "check", "list", "export", "disasm"}) {
        RunResult r = kit({cmd, "--help"});
        EXPECT_EQ(r.exit_code, 0) << cmd;
        // rfind with start position 0 can match at the beginning only, so this asks that the usage
        // line comes first in the output and not merely somewhere in it.
        EXPECT_EQ(r.out.rfind(std::string("usage: vireo-data ") + cmd, 0), 0u) << r.out;
    }
    EXPECT_EQ(kit({"--help"}).exit_code, 0);
    RunResult r = kit({"frobnicate"});
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_NE(r.err.find("unknown command 'frobnicate'"), std::string::npos);
    // A command without its file and, below, an option that does not exist are both errors of
    // usage, not of a file.
    EXPECT_EQ(kit({"check"}).exit_code, 2);
    EXPECT_EQ(kit({"build", "-x"}).exit_code, 2);
}

// Damages one file in two separate places, near its start and at its end, and expects both to be
// reported in one run. A reader that gave up at the first fault would miss the later messages.
TEST_F(ToolkitCli, ListsAndChecksADamagedFileWithoutStopping) {
    ASSERT_EQ(kit({"build", kContent, "-o", "a.dat"}).exit_code, 0);
    std::string f = read_file(dir + "/a.dat");
    f[4] = '\x01';  // picture 0's block length
    // Drops the last 611 of the 146611 bytes. The cut falls in script 8, so that script is the one
    // reported as running past the end.
    f.resize(146000);
    write_file(dir + "/bad.dat", f);
    RunResult c = kit({"check", "bad.dat"});
    EXPECT_EQ(c.exit_code, 1);
    // One message for the altered length, one for the script that is cut, one for the size of the
    // whole file.
    for (const char* m : {"error: picture 0:", "error: script 8 (config): the file ends after", "the file is 146000 bytes"})
        EXPECT_NE(c.err.find(m), std::string::npos) << m << "\n" << c.err;
    // list still prints its table for such a file, marking the items it could not read, and shows
    // the damage in its exit code.
    RunResult l = kit({"list", "bad.dat"});
    EXPECT_EQ(l.exit_code, 1);
    EXPECT_NE(l.out.find("damaged"), std::string::npos);
    EXPECT_NE(l.out.find("cut short by the file's end"), std::string::npos);
}

// list lists whatever it can read, and a file that check refuses for its
// size or for an item that does not read is damaged: one line and exit 1.
TEST_F(ToolkitCli, ListSaysADamagedFileIsDamaged) {
    // The three damaged files below are derived from this good one, so the only thing wrong with
    // each is its length.
    ASSERT_EQ(kit({"build", kContent, "-o", "a.dat"}).exit_code, 0);
    const std::string good = read_file(dir + "/a.dat");
    // The text in brackets counts the items that cannot be read. An empty file loses all 106
    // pictures, 49 text screens and 9 scripts; one missing byte spoils just the script it belongs
    // to; one byte too many spoils no item, so only the sizes are given.
    const struct {
        const char* what;
        std::string bytes;
        const char* damage;  // nullptr: sound
    } cases[] = {
        {"sound", good, nullptr},
        {"empty", "", "(0 bytes where the directory's items take 146611, 106 pictures, 49 text screens, 9 scripts)"},
        {"cut by a byte", good.substr(0, good.size() - 1), "(146610 bytes where the directory's items take 146611, 1 script)"},
        {"a byte too many", good + "x", "(146612 bytes where the directory's items take 146611)"},
    };
    for (const auto& c : cases) {
        write_file(dir + "/x.dat", c.bytes);
        RunResult l = kit({"list", "x.dat"});
        EXPECT_EQ(l.exit_code, c.damage ? 1 : 0) << c.what;
        // The list goes to standard output for each case, the empty file included, while the
        // verdict goes to standard error.
        EXPECT_NE(l.out.find("scripts\n"), std::string::npos) << c.what << ": the list is there all the same";
        // Compares the whole of standard error, so a second line fails the test, and so does any
        // message for the sound file.
        EXPECT_EQ(l.err, c.damage ? std::string("error: x.dat: the file is damaged ") + c.damage +
                                        "; 'vireo-data check x.dat' tells every problem\n"
                                  : "")
            << c.what;
    }
}

// A small content folder, broken in one way per case.
struct BrokenSource {
    const char* what;
    // Gets the root of a folder already filled by minimal_content and breaks it in place. It may
    // also remove the root altogether or put something else there.
    std::function<void(const std::string&)> make;
    // A part of the expected error text, looked up anywhere in standard error.
    const char* message;
};

// Writes the starting point that each case then breaks: picture 6 as a drawing, picture 20 as a
// bitmap of 120 * 20 = 2400 digits, and script 1, which shows picture 20 by the name "box" taken
// from its file name. The cases overwrite or remove these files by name, so renaming one here
// would leave the old file beside the broken one.
void minimal_content(const std::string& root) {
    fs::create_directories(root + "/pictures");
    fs::create_directories(root + "/scripts");
    write_file(root + "/pictures/006-hint.draw", "size 100 20\nrect 0 0 100 20\n");
    write_file(root + "/pictures/020-box.pbm", "P1 120 20\n" + std::string(2400, '0') + "\n");
    write_file(root + "/scripts/1-sheet.script", "page\nload_show 1 box\nnext: page\npad\n");
}

// ToolkitCli supplies the folder and kit(), the second base supplies GetParam(), so each
// BrokenSource runs as a test with a folder of its own.
class ToolkitRefuses : public ToolkitCli, public ::testing::WithParamInterface<BrokenSource> {};

// Builds a broken folder over an existing data file and expects three things: the right message,
// the note that nothing was written, and a working folder in which the old file is unchanged and
// no new file has appeared.
TEST_P(ToolkitRefuses, AndLeavesTheOldFileAlone) {
    const std::string root = dir + "/c";
    minimal_content(root);
    // Has to come after minimal_content, since the cases remove or replace the files it wrote.
    GetParam().make(root);
    // The build below gets no -o, so it aims at its default name, 47demo.dat in the working
    // directory. The text put there shows whether the build touched it.
    write_file(dir + "/47demo.dat", "the old file");
    RunResult r = kit({"build", root});
    EXPECT_EQ(r.exit_code, 1) << GetParam().what;
    EXPECT_NE(r.err.find(GetParam().message), std::string::npos) << GetParam().what << "\n" << r.err;
    EXPECT_NE(r.err.find("47demo.dat was not written"), std::string::npos) << r.err;
    EXPECT_EQ(read_file(dir + "/47demo.dat"), "the old file");
    // Catches a temporary or half-written output that a failed build leaves beside the target.
    // Only the top level is looked at, because the source folder c may hold whatever the case put
    // there.
    for (const fs::directory_entry& e : fs::directory_iterator(dir))
        EXPECT_TRUE(e.path().filename() == "47demo.dat" || e.path().filename() == "c") << e.path();
}

// Makes a text bitmap of random pixels, which leaves a packer no pattern to use. The generator
// starts from a fixed seed and the standard defines its sequence, so the picture is the same in
// each run and on each platform.
std::string noise_pbm(int w, int h) {
    std::mt19937 rng(1);
    std::string s = "P1 " + std::to_string(w) + " " + std::to_string(h) + "\n";
    for (int i = 0; i < w * h; i++) s += rng() % 2 ? "1 " : "0 ";
    return s;
}

INSTANTIATE_TEST_SUITE_P(
    Sources, ToolkitRefuses,
    ::testing::Values(
        BrokenSource{"no such folder", [](const std::string& r) { fs::remove_all(r); }, "c: no such folder"},
        BrokenSource{"a source that cannot be read",
                     [](const std::string& r) { fs::create_symlink("/nonexistent/x.png", r + "/pictures/012-gone.png"); },
                     "pictures/012-gone.png: cannot be read"},
        BrokenSource{"a misnamed source", [](const std::string& r) { write_file(r + "/pictures/menu.png", ""); },
                     "pictures/menu.png: not a picture source: name it NNN-name"},
        BrokenSource{"two sources for one picture",
                     [](const std::string& r) { write_file(r + "/pictures/020-other.draw", "size 8 8\n"); },
                     "picture 20 has a second source"},
        BrokenSource{"a picture too large for its entry",
                     [](const std::string& r) {
                         // The drawing has to go first, or picture 6 would have two sources and be
                         // refused for that instead.
                         fs::remove(r + "/pictures/006-hint.draw");
                         // 200 * 40 = 8000 pixels are 1000 bytes at one bit each, and noise does
                         // not pack down to the 468 bytes of the entry.
                         write_file(r + "/pictures/006-hint.pbm", noise_pbm(200, 40));
                     },
                     "pictures/006-hint.pbm: picture 6 does not fit its 468-byte entry: the 200 by 40 picture needs at least"},
        BrokenSource{"a picture too large for the screen",
                     [](const std::string& r) { write_file(r + "/pictures/030-wide.pbm", "P1 241 1\n" + std::string(241, '0')); },
                     "pictures/030-wide.pbm: the picture is 241 by 1, larger than the 240 by 128 screen"},
        BrokenSource{"a picture shown where it does not fit",
                     [](const std::string& r) { write_file(r + "/scripts/1-sheet.script", "page\nload 1 box\nshow 1 230 0\npad\n"); },
                     "scripts/1-sheet.script:3: show: picture 20, 120 by 20 at (230, 0)"},
        BrokenSource{"a bad line in a script",
                     [](const std::string& r) { write_file(r + "/scripts/1-sheet.script", "page\n\nlod_show 1 box\npad\n"); },
                     "scripts/1-sheet.script:3: unknown action 'lod_show'"},
        BrokenSource{"a page distance that cannot be met",
                     [](const std::string& r) { write_file(r + "/scripts/1-sheet.script", "page forward=mid\nmid: clear\npad\n"); },
                     "scripts/1-sheet.script:1: forward=mid is not at a page marker"},
        BrokenSource{"a label used twice",
                     [](const std::string& r) { write_file(r + "/scripts/1-sheet.script", "a: page\na: page\npad\n"); },
                     "scripts/1-sheet.script:2: label 'a' is defined twice"},
        BrokenSource{"a label never defined",
                     [](const std::string& r) { write_file(r + "/scripts/1-sheet.script", "page back=nowhere\npad\n"); },
                     "scripts/1-sheet.script:1: back=nowhere: the label 'nowhere' is never defined"},
        BrokenSource{"a script too long for its entry",
                     [](const std::string& r) {
                         // With 250 clear lines between page and pad the script comes to 757
                         // bytes, and 757 - 720 gives the 37 in the message.
                         std::string s = "page\n";
                         for (int i = 0; i < 250; i++) s += "clear\n";
                         write_file(r + "/scripts/1-sheet.script", s + "pad\n");
                     },
                     "the script is 757 bytes before padding, 37 more than the 720 its entry takes"},
        // Sources that are no files: each is one line naming it, never an abort or a hang.
        BrokenSource{"a folder as a picture", [](const std::string& r) { fs::create_directory(r + "/pictures/012-x.png"); },
                     "pictures/012-x.png: cannot be read: it is a folder, not a file"},
        BrokenSource{"a folder as a drawing", [](const std::string& r) { fs::create_directory(r + "/pictures/012-x.draw"); },
                     "pictures/012-x.draw: cannot be read: it is a folder, not a file"},
        BrokenSource{"a folder as a text screen",
                     [](const std::string& r) { fs::create_directories(r + "/screens/007-x.txt"); },
                     "screens/007-x.txt: cannot be read: it is a folder, not a file"},
        BrokenSource{"a folder as a script", [](const std::string& r) { fs::create_directory(r + "/scripts/2-link.script"); },
                     "scripts/2-link.script: cannot be read: it is a folder, not a file"},
        BrokenSource{"an image line naming a folder",
                     [](const std::string& r) {
                         // The folder is put in parts/, so it is reached through the image line of
                         // the drawing and not by the scan of pictures/. The path in that line is
                         // relative to the drawing, which is why the message shows
                         // pictures/../parts.
                         fs::create_directories(r + "/parts/x.png");
                         write_file(r + "/pictures/006-hint.draw", "size 100 20\nimage 0 0 ../parts/x.png\n");
                     },
                     "pictures/../parts/x.png: cannot be read: it is a folder, not a file"},
        BrokenSource{"a named pipe as a source",
                     [](const std::string& r) { ASSERT_EQ(mkfifo((r + "/pictures/013-p.pbm").c_str(), 0600), 0); },
                     "pictures/013-p.pbm: cannot be read: it is a named pipe, not a file"},
        BrokenSource{"a device as a source",
                     [](const std::string& r) { fs::create_symlink("/dev/zero", r + "/scripts/2-link.script"); },
                     "scripts/2-link.script: cannot be read: it is a device, not a file"},
        BrokenSource{"a folder inside pictures/", [](const std::string& r) { fs::create_directory(r + "/pictures/old"); },
                     "pictures/old: a folder: pictures/ holds picture sources only (other files go in parts/)"},
        BrokenSource{"a file for the content folder",
                     [](const std::string& r) {
                         // The folder must be gone before a file can take its name.
                         fs::remove_all(r);
                         write_file(r, "");
                     },
                     "c: not a folder"},
        // A fault of a script does not hide the misfit of a picture.
        BrokenSource{"a picture too large beside a bad script",
                     [](const std::string& r) {
                         // Picture 6 and script 1 are both broken here. The message looked for is
                         // the picture's, so the build must go on to fit the pictures although a
                         // script has already failed.
                         fs::remove(r + "/pictures/006-hint.draw");
                         write_file(r + "/pictures/006-hint.pbm", noise_pbm(200, 40));
                         write_file(r + "/scripts/1-sheet.script", "page\n\nlod_show 1 box\npad\n");
                     },
                     "pictures/006-hint.pbm: picture 6 does not fit its 468-byte entry"}));

// A data file or a print file that is no file to read, for every command
// that reads one: one line naming it, exit 1, never an abort (exit 134) or a
// size of 2^63 bytes.
struct OddInput {
    const char* what;
    // Creates the odd thing at exactly this path, where nothing exists yet.
    std::function<void(const std::string& path)> make;
    // What the error line says after "cannot be read: ", without the line end.
    const char* reason;
};

// The last entry passes for an ordinary file when its kind is checked and can be opened, but on
// Linux reading /proc/self/mem from offset 0 fails, as nothing is mapped there. It covers errors
// that appear only during the read.
const OddInput kOddInputs[] = {
    {"folder", [](const std::string& p) { fs::create_directory(p); }, "it is a folder, not a file"},
    {"dangling link", [](const std::string& p) { fs::create_symlink("/nonexistent/gone", p); },
     "it is a link to /nonexistent/gone, which does not exist"},
    {"device", [](const std::string& p) { fs::create_symlink("/dev/zero", p); }, "it is a device, not a file"},
    {"file whose reading fails", [](const std::string& p) { fs::create_symlink("/proc/self/mem", p); },
     "Input/output error"},
};

// The parameter is a pair of indexes, the first into kOddInputs and the second into the list of
// commands in the test body.
class OddInputRefused : public ToolkitCli, public ::testing::WithParamInterface<std::tuple<size_t, size_t>> {};

// Runs one command on one odd input and compares standard error as a whole, so that a second line
// or different wording from one of the commands fails.
TEST_P(OddInputRefused, WithOneLine) {
    const OddInput& odd = kOddInputs[std::get<0>(GetParam())];
    // The count of these entries is written out as the upper bound 5 in the instantiation below. A
    // command added here is not run until that bound is raised.
    const std::vector<std::vector<std::string>> commands = {
        {"vireo-data", "check", "odd"}, {"vireo-data", "list", "odd"}, {"vireo-data", "export", "odd", "x"},
        {"vireo-data", "disasm", "odd"}, {"pcl-preview", "odd"}};
    std::vector<std::string> args = commands[std::get<1>(GetParam())];
    const std::string tool = args[0];
    // The first word chooses the program and must not be passed on as an argument. From here on
    // args[0] is the subcommand for vireo-data and the file itself for pcl-preview.
    args.erase(args.begin());
    odd.make(dir + "/odd");
    RunOptions o;
    o.args = args;
    o.cwd = dir;
    // Bounds a tool that would go on reading /dev/zero, so that it shows up as a failure and does
    // not hold up the run.
    o.timeout_seconds = 20;
    RunResult r = run_program(out_dir() + "/" + tool, o);
    // The two programs share the wording of the message but not what stands before it.
    const std::string prefix = tool == "pcl-preview" ? "pcl-preview: " : "error: ";
    EXPECT_EQ(r.exit_code, 1) << args[0] << " of a " << odd.what << "\n" << r.err;
    EXPECT_EQ(r.err, prefix + "odd: cannot be read: " + odd.reason + "\n") << args[0] << " of a " << odd.what;
    EXPECT_EQ(r.out, "");
}

// Pairs each odd input with each command, 4 * 5 = 20 tests. The end of a Range is not included, so
// the indexes run to 3 and to 4.
INSTANTIATE_TEST_SUITE_P(EveryCommand, OddInputRefused,
                         ::testing::Combine(::testing::Range<size_t>(0, std::size(kOddInputs)),
                                            ::testing::Range<size_t>(0, 5)));

// A pipe is a file to read: a data file and a print file come through one.
TEST_F(ToolkitCli, DataAndPrintFilesComeThroughAPipe) {
    // The setting belongs to the whole process and is not put back, so it also holds for tests
    // that run later in the same process.
    signal(SIGPIPE, SIG_IGN);  // a tool that stops reading must fail the test, not end it
    ASSERT_EQ(kit({"build", kContent, "-o", "a.dat"}).exit_code, 0);
    RunOptions o;
    o.args = {"check", "/dev/stdin"};
    o.cwd = dir;
    o.stdin_text = read_file(dir + "/a.dat");
    RunResult c = run_program(out_dir() + "/vireo-data", o);
    EXPECT_EQ(c.exit_code, 0) << c.err;
    EXPECT_EQ(c.out, "/dev/stdin: no problems\n");
    o.args = {"--pdf", "p.pdf", "/dev/stdin"};
    // An empty print file is valid input and gives 0 pages, unlike an empty data file, which list
    // reports as damaged.
    o.stdin_text = "";  // a declined print run's empty file
    RunResult p = run_program(out_dir() + "/pcl-preview", o);
    EXPECT_EQ(p.exit_code, 0) << p.err;
    EXPECT_EQ(p.out, "/dev/stdin: 0 pages, 0 pictures\n");
}

// Where an output would go is a folder: said at once, the folder left alone.
TEST_F(ToolkitCli, AnOutputThatIsAFolderIsRefused) {
    fs::create_directory(dir + "/out");
    ASSERT_EQ(kit({"build", kContent, "-o", "a.dat"}).exit_code, 0);
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"build", kContent, "-o", "out"}, {"disasm", "a.dat", "-o", "out"}}) {
        RunResult r = kit(args);
        EXPECT_EQ(r.exit_code, 1) << args[0];
        EXPECT_EQ(r.err, "error: out: cannot be written: it is a folder, not a file\n") << args[0];
    }
    RunOptions o;
    o.cwd = dir;
    write_file(dir + "/p.pcl", "");
    // The tool names its pages prefix, dash, number, so with the prefix pg the first page would go
    // to this name. The print file is empty and has no pages, yet the run must fail, so the name
    // is refused before any page is drawn.
    fs::create_directory(dir + "/pg-1.png");
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--pdf", "out", "p.pcl"}, {"--png-prefix", "pg", "p.pcl"}}) {
        o.args = args;
        RunResult r = run_program(out_dir() + "/pcl-preview", o);
        EXPECT_EQ(r.exit_code, 1) << args[0];
        EXPECT_NE(r.err.find("cannot be written: it is a folder, not a file"), std::string::npos) << r.err;
    }
    EXPECT_TRUE(fs::is_empty(dir + "/out"));
    EXPECT_TRUE(fs::is_empty(dir + "/pg-1.png"));
}

// A file size limit (ulimit -f) fails the write that reaches it, in every
// writer of the tools: one line names the file and says why, exit 1, and no
// file is left cut at the limit (an old data file stays whole).
TEST_F(ToolkitCli, AFileSizeLimitFailsTheWriteWithOneLine) {
    ASSERT_EQ(kit({"build", kContent, "-o", "a.dat"}).exit_code, 0);
    // Two pages, each with a picture of noise that no PNG or PDF packs small.
    std::mt19937 noise(24);
    std::string pcl;
    for (int page = 0; page < 2; page++) {
        // PCL escape sequences: place the cursor, then start raster graphics at it.
        pcl += "\x1b*p100x35Y\x1b*r1A";
        for (int row = 0; row < 128; row++) {
            // Announces 30 bytes of raster data, that is 240 pixels. The loop below must add
            // exactly that many, or the rest would be read as commands. A page carries 128 * 30 =
            // 3840 bytes of noise, well over the 1024 bytes of the limit.
            pcl += "\x1b*b30W";
            for (int i = 0; i < 30; i++) pcl += static_cast<char>(noise());
        }
        // Ends the graphics and resets the printer, which closes the page. The literal is split
        // because a hex escape takes all the hex digits that follow, and E is one: "\x1bE" would
        // be read as a single, too large number.
        pcl += "\x1b*rB\x1b" "E";
    }
    write_file(dir + "/p.pcl", pcl);
    const struct {
        const char* what;
        std::string tool, command;  // a shell's command line after the tool
        int limit_blocks;           // of 512 bytes
        const char* says;
    } cases[] = {
        {"build", "vireo-data", "build " + kContent + " -o x.dat", 200, "error: x.dat: cannot be written: File too large"},
        {"disasm -o", "vireo-data", "disasm a.dat -o s.txt", 2, "error: s.txt: cannot be written: File too large"},
        {"export", "vireo-data", "export a.dat ex", 2, "error: ex/pictures/000.png: cannot be written: File too large"},
        {"list on standard output", "vireo-data", "list a.dat >l.txt", 2,
         "error: standard output: cannot be written: File too large"},
        {"the pages and the PDF", "pcl-preview", "--png-prefix pg --pdf q.pdf p.pcl", 2,
         "pcl-preview: pg-1.png: cannot be written: File too large"},
        {"the PDF", "pcl-preview", "--pdf q.pdf p.pcl", 2, "pcl-preview: q.pdf: cannot be written: File too large"},
    };
    for (const auto& c : cases) {
        // Written anew for each case, so that the comparison below does not depend on the case
        // before.
        write_file(dir + "/x.dat", "the old file");
        RunOptions o;
        o.cwd = dir;
        // With sh -c the word after the command string becomes $0, here the path of the tool. exec
        // puts the tool in the shell's place, so the limit applies to it and its exit code comes
        // back directly. Going over the limit also raises SIGXFSZ, which ends a process by
        // default; the tool must outlive it to print its line.
        o.args = {"-c", "ulimit -f " + std::to_string(c.limit_blocks) + " && exec \"$0\" " + c.command,
                  out_dir() + "/" + c.tool};
        RunResult r = run_program("/bin/sh", o);
        EXPECT_EQ(r.exit_code, 1) << c.what;
        EXPECT_EQ(r.err, std::string(c.says) + "\n") << c.what;
        EXPECT_EQ(read_file(dir + "/x.dat"), "the old file") << c.what;
        // A write stopped by the limit leaves a file of exactly this size, 1024 bytes for 2
        // blocks, so a file of that size is taken as one that was cut.
        const size_t limit = 512u * static_cast<size_t>(c.limit_blocks);
        for (const fs::directory_entry& e : fs::recursive_directory_iterator(dir)) {
            const std::string name = e.path().filename().string();
            // Looks for a temporary file named after the target, such as x.dat. with something
            // behind it, that was not removed after the failure.
            EXPECT_EQ(name.rfind("x.dat.", 0), std::string::npos) << c.what << ": " << name << " left behind";
            // l.txt is left out because the shell opened it through the redirection. The tool
            // knows it only as standard output and cannot remove it.
            if (e.is_regular_file() && name != "l.txt") {
                EXPECT_NE(e.file_size(), limit) << c.what << ": " << e.path() << " cut at the limit";
            }
        }
        // Clears what export managed to write. For the other cases the folder does not exist, and
        // remove_all then does nothing.
        fs::remove_all(dir + "/ex");
    }
}

// The menu picture and the title of the introduction, exported from the
// built file, against the program's own screen: dark where the shot is dark.
TEST_F(ToolkitCli, TheProgramShowsWhatTheToolkitBuilt) {
    ASSERT_EQ(kit({"build", kContent, "-o", "47demo.dat"}).exit_code, 0);
    ASSERT_EQ(kit({"export", "47demo.dat", "x"}).exit_code, 0);
    // A script of events, each line a time and an action: a shot during the introduction, Esc to
    // leave it, a shot of the menu, and Esc again to leave the program. The second shot has to lie
    // between the two keys.
    write_file(dir + "/events.txt", "20 shot " + dir + "/intro.png\n40 key Esc\n52 shot " + dir + "/menu.png\n60 key Esc\n");
    RunOptions o;
    o.cwd = dir;
    // No display, a virtual clock and input from the file, so the shots do not depend on the speed
    // of the machine.
    o.env = {{"VIREO_HOST", "headless"}, {"VIREO_CLOCK", "virtual"}, {"VIREO_INPUT", dir + "/events.txt"}};
    RunResult r = run_program(demo_program(), o);
    // The program is expected to end with 1 on this way out, so this is not a sign of failure.
    // Whether it got as far as the menu is checked by the shot itself.
    EXPECT_EQ(r.exit_code, 1);
    ASSERT_TRUE(file_exists(dir + "/menu.png")) << r.out;

    // Takes a pixel from rows of 3 bytes each and weighs red, green and blue by 299, 587 and 114,
    // which add up to 1000. The limit 127500 is half of 255 * 1000: a grey of 127 gives 127000 and
    // is dark, a grey of 128 gives 128000 and is not. Only dark against light is compared, so the
    // exact colors of the screen do not matter.
    auto dark = [](const std::vector<uint8_t>& rgb, int w, int x, int y) {
        const uint8_t* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
        return 299 * p[0] + 587 * p[1] + 114 * p[2] < 127500;
    };
    for (auto [shot, picture] : {std::pair{"intro.png", "063.png"}, std::pair{"menu.png", "000.png"}}) {
        int sw, sh, pw, ph;
        std::vector<uint8_t> s, p;
        std::string err;
        ASSERT_TRUE(read_png_rgb(dir + "/" + shot, sw, sh, s, err)) << err;
        ASSERT_TRUE(read_png_rgb(dir + "/x/pictures/" + picture, pw, ph, p, err)) << err;
        // The offsets in the comparison rest on these widths: (320 - 240) / 2 = 40 columns of
        // border on each side.
        ASSERT_EQ(sw, 320);
        ASSERT_EQ(pw, 240);
        int differ = 0;
        for (int y = 0; y < ph; y++)
            for (int x = 0; x < pw; x++) {
                // Two bands of 13 columns, 3 to 15 and 124 to 136, are skipped over the full
                // height in both shots, since the state of the arrow at the moment of the shot is
                // not fixed by the picture.
                const bool arrow = (x >= 3 && x < 16) || (x >= 124 && x < 137);  // the menu's blinking arrow
                // Pixel (x, y) of the picture stands at (40 + x, 33 + y) in the shot.
                if (!arrow && dark(s, sw, 40 + x, 33 + y) != dark(p, pw, x, y)) differ++;
            }
        EXPECT_EQ(differ, 0) << shot;
    }
}

// The legibility rules over small content folders (tests/fixtures/legibility):
// each folder of faults holds the viewer's cases of one kind, and a strict
// build finds exactly these, each with its file and line; the folders done
// right give none.
const std::string kLegibility = std::string(VIREO_SOURCE_DIR) + "/tests/fixtures/legibility";

struct LegibilityCase {
    const char* folder;
    // Parts of the error lines expected, in any order. An empty list means the folder must build
    // without errors.
    std::vector<const char*> findings;
};

class ToolkitLegibility : public ToolkitCli, public ::testing::WithParamInterface<LegibilityCase> {};

TEST_P(ToolkitLegibility, AStrictBuildFindsExactlyWhatReadsBadly) {
    const LegibilityCase& c = GetParam();
    RunResult r = kit({"build", kLegibility + "/" + c.folder, "-o", "x.dat", "--strict"});
    std::vector<std::string> errors;
    std::istringstream lines(r.err);
    // Keeps only the lines that start with "error: ", so notes and other lines do not enter the
    // count.
    for (std::string l; std::getline(lines, l);)
        if (l.rfind("error: ", 0) == 0) errors.push_back(l);
    EXPECT_EQ(r.exit_code, c.findings.empty() ? 0 : 1) << r.err;
    EXPECT_EQ(errors.size(), c.findings.size()) << r.err;
    for (const char* f : c.findings)
        EXPECT_EQ(std::count_if(errors.begin(), errors.end(), [&](const std::string& e) { return e.find(f) != std::string::npos; }), 1)
            << f << "\n" << r.err;
}

// A string that goes on in the next line without a comma is still one finding, so a lost comma
// would join two of them. The bad screens have 15 findings, a number the test below also expects
// from check.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, ToolkitLegibility,
    ::testing::Values(
        // Beside a highlight: the last letter's stroke, the letter or line before it.
        LegibilityCase{"screens-bad",
                       {"025-cards-find.txt:6: row 4, column 12 (a blank) in reverse video: the cell before it, 'n' (column 11)",
                        "026-cards-found.txt:6: row 3, columns 2 to 13 (\"Okafor, Ruth\") in reverse video: its last cell, 'h'",
                        "026-cards-found.txt:7: row 4, columns 18 to 23 (\"garden\") in reverse video: its last cell, 'n'",
                        "009-sheet-save.txt:4: row 2, columns 13 to 37 (\"(•) Desk PC sheet    .DWS\") in reverse video: its last cell, 'S'",
                        "010-link-session.txt:4: row 2, columns 2 to 18 (\"SALESQ3 DWS 2,816\") in reverse video: the cell before it, '√'",
                        "010-link-session.txt:4: row 2, columns 2 to 18 (\"SALESQ3 DWS 2,816\") in reverse video: its last cell, '6'",
                        "017-plan-day.txt:3: row 1, columns 8 to 38 (\"Hillside Nurseries           ♪\") in reverse video: its last cell, '♪'",
                        "038-plan-week.txt:3: row 1, columns 0 to 5 (\"Mon 14\") in reverse video: its last cell, '4'",
                        "047-drive-files.txt:5: row 3, columns 3 to 7 (\"SALES\") in reverse video: the cell before it, '─'",
                        "047-drive-files.txt:5: row 3, columns 3 to 7 (\"SALES\") in reverse video: its last cell, 'S'",
                        // Above and under a highlight: an arch's cap in the merging row.
                        "026-cards-found.txt:6: row 3, columns 2 to 13 (\"Okafor, Ruth\") in reverse video under normal cells: "
                        "the top row of 'O' (column 2) caps an arch",
                        "010-link-session.txt:4: row 2, columns 2 to 18 (\"SALESQ3 DWS 2,816\") in reverse video under normal "
                        "cells: the top rows of 'A' (column 3), 'Q' (column 7) and '8' (column 16) cap arches",
                        "017-plan-day.txt:3: row 1, columns 0 to 7 (\"11:00 │\") in normal video under reverse cells: the top "
                        "rows of '0' (column 4) and '0' (column 5)",
                        "038-plan-week.txt:4: row 2, columns 0 to 5 (\"9:30\") in normal video under reverse cells: the top "
                        "rows of '9' (column 1) and '0' (column 4)",
                        "047-drive-files.txt:5: row 3, columns 3 to 7 (\"SALES\") in reverse video under normal cells: the top "
                        "row of 'A' (column 4)"}},
        LegibilityCase{"screens-good", {}},
        LegibilityCase{"labels-bad",
                       {"1-sheet.script:6: text_underlined \"It fits in a pocket\": its ink touches the screen's top edge",
                        "1-sheet.script:12: key_cap \"F2\": its ink touches the screen's bottom edge",
                        "1-sheet.script:19: text_at \"Both ways\": its ink comes within 1 pixel of the key_cap \"Enter\" of line 18",
                        "1-sheet.script:25: key_cap \"R\": its ink comes within 1 pixel of the ink of text screen 0 under it (its row 15)",
                        "1-sheet.script:32: text_at \"left\": its ink comes within 1 pixel of the text_at \"Files\" of line 31",
                        "1-sheet.script:39: text_at \"Total\": it is drawn over part of the text_at \"Typing\" of line 38",
                        "1-sheet.script:46: key_cap \"F5\": it is drawn over part of the key_cap \"F2\" of line 45"}},
        LegibilityCase{"labels-good", {}},
        LegibilityCase{"drawings-bad",
                       {"004-help-section-pc.draw:4: label \"Help\": its ink touches the picture's top edge, which is the screen's",
                        "004-help-section-pc.draw:6: text \"Enter starts the section in its box\": its ink comes within 1 pixel "
                        "of the picture's left edge",
                        "004-help-section-pc.draw:9: text \"leaves the demonstration\": its ink comes within 1 pixel of the "
                        "text \"Esc\" of line 8",
                        "004-help-section-pc.draw:12: label \"384 KB\": its ink comes within 1 pixel of the label \"drive C:\" of line 11",
                        "004-help-section-pc.draw:14: text \"F1 shows all the keys\": its ink comes within 1 pixel of the "
                        "picture's right edge"}},
        LegibilityCase{"drawings-good", {}}));

// The rules are asked for: a plain check and build stay as they were; the
// findings are notes with --legibility and problems with --strict; without
// the sources they name items by number and leave the drawings out, with
// sources that do not make the file they name what differs.
TEST_F(ToolkitCli, TheLegibilityRulesAreAskedForAndNameTheirPlaces) {
    const std::string screens = kLegibility + "/screens-bad", drawings = kLegibility + "/drawings-bad";
    // Both rounds write x.dat, so after the loop it holds the drawings, the last folder in the
    // list. The check against other sources below needs exactly that.
    for (const std::string& folder : {screens, drawings}) {
        RunResult b = kit({"build", folder, "-o", "x.dat"});
        ASSERT_EQ(b.exit_code, 0) << b.err;
        EXPECT_EQ(b.err.find("edge"), std::string::npos) << b.err;
        EXPECT_EQ(b.err.find("reverse video"), std::string::npos) << b.err;
        RunResult plain = kit({"check", "x.dat"});
        EXPECT_EQ(plain.exit_code, 0);
        EXPECT_EQ(plain.err.find("reverse video"), std::string::npos) << plain.err;
        RunResult notes = kit({"check", "x.dat", "--legibility"});
        EXPECT_EQ(notes.exit_code, 0) << notes.err;
        // Notes are not problems: the line on standard output and the exit code are the same as
        // without the option.
        EXPECT_EQ(notes.out, "x.dat: no problems\n");
        RunResult strict = kit({"check", "x.dat", "--strict"});
        RunResult sourced = kit({"check", "x.dat", "--sources", folder, "--strict"});
        if (folder == screens) {
            EXPECT_NE(notes.err.find("note: text screen 25: row 4, column 12 (a blank) in reverse video"), std::string::npos)
                << notes.err;
            EXPECT_EQ(strict.exit_code, 1);
            EXPECT_NE(strict.err.find("error: text screen 25: row 4, column 12"), std::string::npos) << strict.err;
            // The same 15 findings that the strict build of this folder gives.
            EXPECT_NE(strict.err.find("x.dat: 15 problems"), std::string::npos) << strict.err;
            // With the sources at hand the place is a file and a line, no longer the number of the
            // text screen.
            EXPECT_NE(sourced.err.find("error: " + folder + "/screens/025-cards-find.txt:6: row 4, column 12"),
                      std::string::npos)
                << sourced.err;
        } else {
            // The drawings' text is known from their sources only.
            EXPECT_EQ(strict.exit_code, 0) << strict.err;
            EXPECT_EQ(sourced.exit_code, 1);
            EXPECT_NE(sourced.err.find("error: " + folder + "/pictures/004-help-section-pc.draw:4: label \"Help\""),
                      std::string::npos)
                << sourced.err;
        }
    }
    // Sources that made another file: their items are named by number.
    RunResult other = kit({"check", "x.dat", "--sources", kLegibility + "/drawings-good", "--legibility"});
    // Sources that do not match the file are reported, but under --legibility this does not make
    // the check fail.
    EXPECT_EQ(other.exit_code, 0) << other.err;
    for (const char* m : {"001-help-menu-handheld.draw: the file's picture 1 is not what this source makes: its findings "
                          "name it by number, and its drawing's text is not looked at",
                          "006-hint.draw: the file's picture 6 is not what this source makes"})
        EXPECT_NE(other.err.find(m), std::string::npos) << m << "\n" << other.err;
    // Scripts without their sources: the script and the offset.
    ASSERT_EQ(kit({"build", kLegibility + "/labels-bad", "-o", "l.dat"}).exit_code, 0);
    RunResult labels = kit({"check", "l.dat", "--legibility"});
    EXPECT_NE(labels.err.find("note: script 1 (sheet), offset "), std::string::npos) << labels.err;
    EXPECT_NE(labels.err.find(": key_cap \"F5\": it is drawn over part of the key_cap \"F2\" of offset "), std::string::npos)
        << labels.err;
    // A build cannot leave the check out and ask for its rules; sources that cannot be read stop the check.
    EXPECT_EQ(kit({"build", screens, "--unchecked", "--strict"}).exit_code, 2);
    RunResult missing = kit({"check", "l.dat", "--sources", dir + "/nowhere"});
    EXPECT_EQ(missing.exit_code, 1);
    EXPECT_NE(missing.err.find("nowhere: no such folder"), std::string::npos) << missing.err;
}

}  // namespace
