// Print runs of the real program: the pictures printed are the screens shown,
// a print file that cannot be written is reported, and the whole demonstration
// prints and previews.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>

#include "demo_run.h"
#include "support/pcl_pictures.h"

namespace {

using namespace demo_run;

class PrintRun : public DemoRun {};

// The printed rows as the handheld's screen: bit set is dark.
bool picture_matches_shot(const PrintedPicture& p, const Shot& s) {
    if (p.rows.size() != 3840 || !s.ok) return false;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 240; ++x) {
            bool dark = (static_cast<uint8_t>(p.rows[y * 30 + x / 8]) >> (7 - x % 8)) & 1;
            if (dark != s.dark(x, y)) return false;
        }
    return true;
}

TEST_F(PrintRun, EachPictureIsTheScreenAtItsPageMarkerOrSnapshot) {
    // One action a tick: the marker at tick 0 prints the empty screen (a shot
    // of tick 0 comes before the display starts, so tick 1 stands for it: the
    // load of tick 1 has not run yet), the snapshot at tick 6 shows picture A,
    // the marker at tick 8 picture B.
    Script s;
    size_t first = s.page();
    s.load_show(1, PICTURE_A);              // tick 1
    s.pause(3);                             // ticks 2 to 5
    s.add(action(14));                      // snapshot, tick 6
    s.load_show(2, PICTURE_B);              // tick 7
    size_t second = s.page(0, 0);           // tick 8
    s.set_forward(first, second);
    set_script(0, s);
    std::string events;
    for (int t = 0; t <= 10; ++t) events += shot_at(t, "t" + std::to_string(t));
    RunResult r = run(events, {}, "pc", {"print"}, "y");
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, std::string(print_question) + farewell);
    std::vector<PrintedPicture> pictures = printed_pictures(read_file(dir + "/47demo.pcl"));
    ASSERT_GE(pictures.size(), 3u);
    const struct {
        int tick;
        const char* caption;
    } expected[] = {{1, "Intro 000"}, {6, "Intro 001"}, {8, "Intro 002"}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(pictures[i].caption, expected[i].caption);
        EXPECT_TRUE(picture_matches_shot(pictures[i], shot("t" + std::to_string(expected[i].tick))))
            << "picture " << i;
    }
    EXPECT_EQ(shot("t1").dark_count(), 0);
    EXPECT_TRUE(shot("t6").shows_row(PICTURE_A_ROW));
    EXPECT_TRUE(shot("t8").shows_row(PICTURE_B_ROW));
}

TEST_F(PrintRun, APrintFileThatCannotBeWrittenIsReportedAtOnceAndAfterTheFarewell) {
    Script s;
    s.page();
    s.load_show(1, PICTURE_A);
    s.page();
    set_script(0, s);
    const std::string incomplete = "PCL_PRINT: Write error, 47DEMO.PCL is incomplete.";
    // A full disk, and a file size limit (1024 bytes, less than one picture)
    // that would otherwise end the process with SIGXFSZ.
    const struct {
        const char* name;
        bool full_disk;
        const char* limit_blocks;
    } cases[] = {{"full disk", true, nullptr}, {"file size limit", false, "2"}};
    for (const auto& c : cases) {
        std::remove((dir + "/47demo.pcl").c_str());
        if (c.full_disk) {
            if (access("/dev/full", W_OK) != 0) continue;  // no /dev/full here
            ASSERT_EQ(symlink("/dev/full", (dir + "/47demo.pcl").c_str()), 0);
        }
        std::string err;
        ASSERT_TRUE(write_data_file((dir + "/47demo.dat").c_str(), data, err)) << err;
        write_file(dir + "/events.txt", "");
        RunOptions o = print_options(dir, "y");
        o.env.emplace("VIREO_MACHINE", "pc");
        o.env.emplace("VIREO_INPUT", dir + "/events.txt");
        std::string program = demo_program();
        if (c.limit_blocks) {
            o.args = {"-c", std::string("ulimit -f ") + c.limit_blocks + " && exec \"$0\" print",
                      program};
            program = "/bin/sh";
        }
        RunResult r = run_program(program, o);
        EXPECT_EQ(r.exit_code, 1) << c.name;
        // The demonstration went through every section to the farewell, then says so.
        EXPECT_EQ(r.out, std::string(print_question) + farewell + "\n" + incomplete) << c.name;
        // And said so once, at the first failure, away from the screen.
        EXPECT_EQ(r.err, incomplete + "\n") << c.name;
        if (c.limit_blocks) {
            EXPECT_LE(read_file(dir + "/47demo.pcl").size(), 1024u) << c.name;
        }
    }
}

TEST(WholePrintRun, TheDemonstrationPrintsEverySectionAndPreviews) {
    std::string data = out_dir() + "/47demo.dat";
    if (!file_exists(data)) GTEST_SKIP() << "the demonstration's data file is not built";
    std::string dir = make_temp_dir("vireo-whole-print");
    write_file(dir + "/47demo.dat", read_file(data));
    RunOptions o = print_options(dir, "Y");
    RunResult r = run_program(demo_program(), o);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, std::string(print_question) + farewell);
    std::string pcl = read_file(dir + "/47demo.pcl");
    std::vector<PrintedPicture> pictures = printed_pictures(pcl);
    ASSERT_FALSE(pictures.empty());
    // Every section starts its numbering at 000, in order.
    static const char* const labels[9] = {"Intro", "Sheet", "Link",    "Plan",  "Cards",
                                          "Note",  "Drive", "Numbers", "Config"};
    size_t next = 0;
    for (const PrintedPicture& p : pictures)
        if (p.caption.size() > 4 && p.caption.compare(p.caption.size() - 3, 3, "000") == 0) {
            ASSERT_LT(next, 9u);
            EXPECT_EQ(p.caption, std::string(labels[next]) + " 000");
            ++next;
        }
    EXPECT_EQ(next, 9u);
    // A second run on the virtual clock writes the same file but for the dates.
    RunResult again = run_program(demo_program(), o);
    EXPECT_EQ(again.exit_code, 1);
    EXPECT_EQ(read_file(dir + "/47demo.pcl").size(), pcl.size());
    // The preview reads it whole and makes its pages.
    RunOptions p;
    p.cwd = dir;
    p.args = {"--png-prefix", dir + "/page", "--pdf", dir + "/all.pdf", dir + "/47demo.pcl"};
    RunResult shown = run_program(out_dir() + "/pcl-preview", p);
    EXPECT_EQ(shown.exit_code, 0) << shown.out << shown.err;
    EXPECT_TRUE(file_exists(dir + "/page-1.png"));
    EXPECT_TRUE(file_exists(dir + "/all.pdf"));
    if (!HasFailure()) remove_tree(dir);
}

}  // namespace
