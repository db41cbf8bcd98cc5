// The print file, byte for byte where it matters: its start, the worked entry,
// the page layout, the numbering per section, the time and date fields, and
// the two failures (a file that cannot be opened, a disk that fills up).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "print/pcl_print.h"
#include "support/machine_fixture.h"
#include "support/run_program.h"

namespace {

const std::string ESC = "\x1b";

// A whole-screen capture whose every row differs from the same row of another
// seed, so that a row written twice or out of place shows.
std::vector<uint8_t> screen(int seed) {
    std::vector<uint8_t> b(8 + 30 * 128);
    set_bitmap_header(b.data(), 240, 128);
    for (int i = 0; i < 30 * 128; i++) b[8 + i] = static_cast<uint8_t>(i * 7 + seed * 31 + i / 30);
    return b;
}

std::string rows_of(const std::vector<uint8_t>& b) {
    std::string s;
    for (int r = 0; r < 128; r++)
        s += ESC + "*b30W" + std::string(reinterpret_cast<const char*>(b.data()) + 8 + r * 30, 30);
    return s;
}

struct ChildResult {
    int exit_code = -1;
    std::string out;
};

// Runs body in a child process whose standard output is collected, so that
// the ways out through exit(1), with their atexit lines, can be watched.
ChildResult in_child(const std::function<void()>& body) {
    fflush(stdout);
    int fds[2];
    if (pipe(fds) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], 1);
        close(fds[0]);
        close(fds[1]);
        body();
        exit(0);
    }
    close(fds[1]);
    ChildResult r;
    char buf[4096];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) r.out.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status)) r.exit_code = WEXITSTATUS(status);
    return r;
}

class PclPrint : public ::testing::Test {
protected:
    void SetUp() override {
        old_cwd_ = std::filesystem::current_path();
        dir_ = make_temp_dir("pcl_print");
        std::filesystem::current_path(dir_);
        // The time and the date come from the machine: a virtual clock at 0 and
        // a fixed date.
        start_test_machine(MachineSettings::Kind::pc, "", make_headless_host(), {3, 7, 2025});
    }
    void TearDown() override {
        std::filesystem::current_path(old_cwd_);
        remove_tree(dir_);
    }

    // The bytes one more picture of section code adds to the file.
    std::string append(int16_t code, int seed = 0) {
        const size_t before = file().size();
        const std::vector<uint8_t> b = screen(seed);
        pcl_print(code, b.data());
        return file().substr(before);
    }
    std::string file() { return read_file("47demo.pcl"); }

    std::filesystem::path old_cwd_;
    std::string dir_;
};

// Opening keeps what an earlier print run left; only a confirmed print-out
// empties the file, and then writes from its start.
TEST_F(PclPrint, OpenKeepsAnExistingFileAndOnlyTheStartOfAPrintOutEmptiesIt) {
    const struct {
        bool existed;
        bool started;
        std::string after_open, after_start;
    } cases[] = {
        {true, false, "an old print run", "an old print run"},
        {true, true, "an old print run", ""},
        {false, false, "", ""},
        {false, true, "", ""},
    };
    for (const auto& c : cases) {
        std::filesystem::remove("47demo.pcl");
        if (c.existed) write_file("47demo.pcl", "an old print run");
        pcl_print(PCL_OPEN, nullptr);
        EXPECT_TRUE(file_exists("47demo.pcl"));
        EXPECT_EQ(file(), c.after_open) << c.existed << c.started;
        if (c.started) pcl_start_print_out();
        EXPECT_EQ(file(), c.after_start) << c.existed << c.started;
        if (!c.started) continue;
        append(0);
        const std::string page_start = ESC + "*p1800x2985Y";
        EXPECT_EQ(file().substr(0, page_start.size()), page_start) << c.existed;
        EXPECT_FALSE(pcl_write_failed());
    }
}

TEST_F(PclPrint, FileStartsWithAPageHoldingOnlyTheDate) {
    pcl_print(PCL_OPEN, nullptr);
    append(0);
    const std::string start = ESC + "*p1800x2985Y" + "03/07/25" + ESC + "E" + ESC + "*t75R" +
                              ESC + "*p100x5Y" + "Intro 000";
    EXPECT_EQ(file().substr(0, start.size()), start);
}

// The third picture of section 4 at 65 seconds, written out by hand.
TEST_F(PclPrint, WorkedExampleEntryByteForByte) {
    pcl_print(PCL_OPEN, nullptr);
    append(4, 0);
    append(4, 1);
    set_machine_millis(65000);
    const std::string entry = append(4, 2);
    const std::string expected =
        ESC + "*p100x1205Y" + "Cards" + " 002   " + "       01:05" +
        ESC + "*p99x1234Y" + ESC + "*c962a1B" + ESC + "*c0P" +
        ESC + "*c1a514B" + ESC + "*c0P" +
        ESC + "*p1061x1234Y" + ESC + "*c1a514B" + ESC + "*c0P" +
        ESC + "*p99x1748Y" + ESC + "*c962a1B" + ESC + "*c0P" +
        ESC + "*p100x1235Y" + ESC + "*r1A" + rows_of(screen(2)) + ESC + "*rB";
    EXPECT_EQ(entry, expected);
    // Nothing follows the last raster end: no reset, no form feed.
    EXPECT_EQ(file().substr(file().size() - 4), ESC + "*rB");
}

TEST_F(PclPrint, SlotsFillTwoColumnsOfFiveAndTheEleventhStartsAPage) {
    const struct {
        int k;
        bool new_page;
        const char* caption_move;
    } cases[] = {
        {0, true, "*p100x5Y"},     {1, false, "*p100x605Y"},   {4, false, "*p100x2405Y"},
        {5, false, "*p1200x5Y"},   {6, false, "*p1200x605Y"},  {9, false, "*p1200x2405Y"},
        {10, true, "*p100x5Y"},    {15, false, "*p1200x5Y"},   {20, true, "*p100x5Y"},
    };
    pcl_print(PCL_OPEN, nullptr);
    std::vector<std::string> entries;
    for (int k = 0; k <= 20; k++) entries.push_back(append(2, k));
    const std::string page_break = ESC + "*p1800x2985Y03/07/25" + ESC + "E" + ESC + "*t75R";
    for (const auto& c : cases) {
        const std::string head = (c.new_page ? page_break : "") + ESC + c.caption_move;
        EXPECT_EQ(entries[c.k].substr(0, head.size()), head) << "k = " << c.k;
    }
}

// Captions in file order: the text after each caption move up to the next escape.
std::vector<std::string> captions(const std::string& f) {
    std::vector<std::string> out;
    for (size_t at = 0; (at = f.find("Y", at)) != std::string::npos; at++) {
        const size_t start = at + 1;
        if (start >= f.size() || !isalpha(static_cast<unsigned char>(f[start]))) continue;
        out.push_back(f.substr(start, f.find(ESC, start) - start));
    }
    return out;
}

TEST_F(PclPrint, NumbersRestartAtEveryChangeOfSection) {
    pcl_print(PCL_OPEN, nullptr);
    for (int k = 0; k < 25; k++) append(0, k);
    const std::string next = append(1);
    append(1);
    append(0);
    const std::vector<std::string> c = captions(file());
    ASSERT_EQ(c.size(), 28u);
    EXPECT_EQ(c[24].substr(0, 9), "Intro 024");
    EXPECT_EQ(c[25].substr(0, 9), "Sheet 000");
    EXPECT_EQ(c[26].substr(0, 9), "Sheet 001");
    EXPECT_EQ(c[27].substr(0, 9), "Intro 000");
    // The 25 pictures made three pages; the next section's first picture ends the
    // third with the date and resets before its caption.
    const std::string head = ESC + "*p1800x2985Y03/07/25" + ESC + "E" + ESC + "*t75R" +
                             ESC + "*p100x5YSheet 000";
    EXPECT_EQ(next.substr(0, head.size()), head);
    size_t resets = 0;
    for (size_t at = 0; (at = file().find(ESC + "E", at)) != std::string::npos; at++) resets++;
    EXPECT_EQ(resets, 5u);  // k = 0, 10, 20 of Intro, then Sheet, then Intro again
}

TEST_F(PclPrint, TimeFieldCountsWholeSecondsSinceStart) {
    const struct {
        uint32_t millis;
        const char* field;
    } cases[] = {
        {0, "00:00"},           {999, "00:00"},          {65000, "01:05"},
        {607000, "10:07"},      {607999, "10:07"},       {5999999, "99:59"},
        {6000000, "100:00"},    {32767000, "546:07"},
    };
    pcl_print(PCL_OPEN, nullptr);
    for (const auto& c : cases) {
        set_machine_millis(c.millis);
        append(7);
    }
    const std::vector<std::string> got = captions(file());
    ASSERT_EQ(got.size(), std::size(cases));
    for (size_t i = 0; i < got.size(); i++) {
        char want[64];
        snprintf(want, sizeof want, "Numbers %03zu          %s", i, cases[i].field);
        EXPECT_EQ(got[i], want) << cases[i].millis << " ms";
    }
}

// The captions take the machine's clock: a virtual-clock run
// writes the same times on every run.
TEST_F(PclPrint, CaptionTimeComesFromTheMachinesClock) {
    move_machine_clock(607ull * 1193182 + 1000);
    pcl_print(PCL_OPEN, nullptr);
    append(6);
    const std::vector<std::string> c = captions(file());
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0], "Drive 000          10:07");
}

TEST_F(PclPrint, DateFooterIsMonthDayAndTwoDigitYear) {
    const struct {
        int month, day, year;
        const char* text;
    } cases[] = {{3, 7, 2025, "03/07/25"}, {12, 31, 1999, "12/31/99"}, {1, 1, 2000, "01/01/00"}};
    for (const auto& c : cases) {
        start_test_machine(MachineSettings::Kind::pc, "", make_headless_host(), {c.month, c.day, c.year});
        pcl_print(PCL_OPEN, nullptr);
        append(8);
        EXPECT_EQ(file().substr(0, 13 + 8), ESC + "*p1800x2985Y" + c.text);
    }
}

TEST_F(PclPrint, OpenFailurePrintsItsLinesAndExits) {
    std::filesystem::create_directory("47demo.pcl");  // cannot be opened for writing
    const ChildResult r = in_child([] {
        start_test_machine(MachineSettings::Kind::pc);  // the display is not started yet
        pcl_print(PCL_OPEN, nullptr);
    });
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, "\nCan't open 47DEMO.PCL\n");
}

// A full disk stops the writing but not the demonstration, and the process end,
// after the farewell, tells that the file is incomplete.
TEST_F(PclPrint, FullDiskIsReportedAfterTheFarewell) {
    const std::string farewell = "\n  Thank you for watching\n  the QK Vireo demo.";
    const std::string warning = "\nPCL_PRINT: Write error, 47DEMO.PCL is incomplete.";
    const struct {
        bool full;
        std::string out;
    } cases[] = {{false, farewell}, {true, farewell + warning}};
    for (const auto& c : cases) {
        std::filesystem::remove("47demo.pcl");
        if (c.full) std::filesystem::create_symlink("/dev/full", "47demo.pcl");
        const ChildResult r = in_child([&] {
            pcl_print(PCL_OPEN, nullptr);
            for (int k = 0; k < 3; k++) {
                const std::vector<uint8_t> b = screen(k);
                pcl_print(0, b.data());
                if (pcl_write_failed() != c.full) exit(3);  // seen at the first picture
            }
            printf("%s", farewell.c_str());
            exit(1);
        });
        EXPECT_EQ(r.exit_code, 1) << "full disk: " << c.full;
        EXPECT_EQ(r.out, c.out) << "full disk: " << c.full;
    }
}

}  // namespace
