// The menu, the help picture and the speed screen run end to end: the blink
// cycle and its hint, the keys, the time-out with the handheld's power-off,
// the speed scale, and the print run's stepping through the sections.
#include <gtest/gtest.h>

#include <algorithm>

#include "e2e/demo_run.h"
#include "support/pcl_pictures.h"

namespace {

using namespace demo_run;

// Section s's script shows picture 13 + s, whose marker row is 10 + 8 s.
int section_row(int s) { return 10 + 8 * s; }

class MenuRun : public DemoRun {
protected:
    void SetUp() override {
        DemoRun::SetUp();
        for (int s = 0; s < 9; ++s) {
            data.pictures[13 + s] = row_picture(section_row(s));
            Script script;
            script.page();
            script.load_show(0, static_cast<uint16_t>(13 + s));
            script.pause(250);
            set_script(s, script);
        }
    }
    // Esc at tick 1 is taken after the introduction's page marker: the menu
    // starts at tick 1 on item 0, before the introduction has shown anything.
    RunResult run_menu(const std::string& events, std::map<std::string, std::string> env = {}) {
        return run("1 key Esc\n" + events, std::move(env));
    }
};

bool arrow_alone_at(const Shot& s, int x, int y) {
    return s.shows_row(MENU_ROW) && s.matches(x, y, 13, arrow_rows) &&
           s.dark_count() == 240 + ARROW_DARK;
}

TEST_F(MenuRun, TheArrowIsOnForNineTicksAndOffForSix) {
    const struct {
        int tick;
        bool arrow;
    } cases[] = {{2, true}, {10, true}, {11, false}, {16, false}, {17, true}, {25, true}, {26, false}};
    std::string events;
    for (const auto& c : cases) events += shot_at(c.tick, "t" + std::to_string(c.tick));
    RunResult r = run_menu(events + "100 break\n");
    EXPECT_EQ(r.exit_code, 1);
    for (const auto& c : cases) {
        Shot s = shot("t" + std::to_string(c.tick));
        ASSERT_TRUE(s.ok) << c.tick;
        EXPECT_TRUE(s.shows_row(MENU_ROW)) << c.tick;
        EXPECT_EQ(arrow_alone_at(s, 3, 6), c.arrow) << c.tick;
        if (!c.arrow) {
            EXPECT_EQ(s.dark_count(), 240) << c.tick;
        }
    }
}

TEST_F(MenuRun, TheHintShowsInTheCyclesWithBlinkCount7And17And27) {
    // Cycle k starts at 1 + 15 k plus 29 ticks for each hint before it; the
    // hint comes 8 ticks into its cycle and stays 28 ticks and one more.
    const struct {
        int tick;
        bool hint;
    } cases[] = {{114, false}, {115, true}, {143, true}, {144, false}, {293, false},
                 {294, true},  {322, true}, {323, false}, {473, true},  {501, true},
                 {502, false}};
    std::string events;
    for (const auto& c : cases) events += shot_at(c.tick, "t" + std::to_string(c.tick));
    RunResult r = run_menu(events + "700 break\n", {{"VIREO_STATUS_PORT", "0x10"}});
    EXPECT_EQ(r.exit_code, 1);
    for (const auto& c : cases) {
        Shot s = shot("t" + std::to_string(c.tick));
        ASSERT_TRUE(s.ok) << c.tick;
        EXPECT_EQ(s.dark_count(20, 30, 80, 40) == 80 * 40, c.hint) << c.tick;
        EXPECT_EQ(s.dark_count(20, 30, 80, 40) == 0, !c.hint) << c.tick;
    }
}

TEST_F(MenuRun, TheTimeOutStartsTheIntroductionAndOnTheHandheldFirstPowersOff) {
    // 31 cycles with three hints: 31 x 15 + 3 x 29 = 552 ticks, from tick 1.
    // Any event wakes a sleeping handheld, so each case has its own shots.
    const struct {
        const char* what;
        const char* machine;
        const char* status;
        const char* key;  // an event during the last cycle, or ""
        int blank_tick;   // a shot that must show the blank screen, or 0
        int next_tick;    // the first shot that shows the next section
        int next_section;
    } cases[] = {
        // The status bit set, or the PC: no power-off; the introduction's
        // picture comes with its second action, a tick after the menu returns.
        {"bit set", "handheld", "0x10", "", 0, 555, 0},
        {"pc", "pc", "0", "", 0, 555, 0},
        // Bit 4 clear (the others set): the screen is blanked and the machine
        // sleeps until the next event, a shot at tick 600, which only wakes it.
        {"bit clear", "handheld", "0xEF", "", 600, 602, 0},
        // A key in the last cycle ends it early but not the time-out: the
        // introduction starts and takes the key after its first action.
        {"key in the last cycle", "handheld", "0x10", "545 key c\n", 0, 547, 2},
    };
    for (const auto& c : cases) {
        std::string events = c.key;
        if (!*c.key) events += shot_at(553, "menu");
        if (c.blank_tick) events += shot_at(c.blank_tick, "blank");
        events += shot_at(c.next_tick, "next") + "800 break\n";
        RunResult r = run("1 key Esc\n" + events, {{"VIREO_STATUS_PORT", c.status}}, c.machine);
        EXPECT_EQ(r.exit_code, 1) << c.what;
        EXPECT_FALSE(ran_out_of_events(r)) << c.what;
        if (!*c.key) {
            EXPECT_TRUE(shot("menu").shows_row(MENU_ROW)) << c.what;
        }
        if (c.blank_tick) {
            EXPECT_EQ(shot("blank").dark_count(), 0) << c.what;
        }
        EXPECT_TRUE(shot("next").shows_row(section_row(c.next_section))) << c.what;
    }
}

TEST_F(MenuRun, UpFromTheFirstItemWrapsToTheExitItemAndLeftSwitchesColumn) {
    RunResult r = run_menu("20 key Up\n" + shot_at(22, "up") + "40 key Left\n" + shot_at(42, "left") +
                           "60 key Right\n" + shot_at(62, "right") + "80 key Down\n" +
                           shot_at(82, "down") + "200 break\n");
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_TRUE(arrow_alone_at(shot("up"), 124, 90));    // item 9, the exit item
    EXPECT_TRUE(arrow_alone_at(shot("left"), 3, 90));    // item 4
    EXPECT_TRUE(arrow_alone_at(shot("right"), 124, 90));  // item 9 again
    EXPECT_TRUE(arrow_alone_at(shot("down"), 3, 6));     // wraps to item 0
}

TEST_F(MenuRun, KeysChooseTheNextSectionOrLeave) {
    const struct {
        const char* keys;
        int section;  // -1: the demonstration ends
    } cases[] = {
        {"10 key i\n", 0},
        {"10 key Down\n12 key Down\n14 key Enter\n", 2},
        {"10 key Right\n12 key Enter\n", 5},
        {"10 key Down\n12 key F2\n14 key I\n", 0},  // from anywhere
        {"10 key l\n", 1},
        {"10 key App-Plan\n", 3},
        {"10 key P\n", 4},
        {"10 key App-Drive\n", 6},
        {"10 key h\n", 7},
        {"10 key s\n", 8},
        {"10 key App-Extra\n12 key F8\n14 key x\n16 key c\n", 2},  // nothing, then Link
        {"10 key Esc\n", -1},
        {"10 key Ctrl+C\n", -1},
        {"10 key Up\n12 key Enter\n", -1},  // the exit item
    };
    for (const auto& c : cases) {
        RunResult r = run_menu(std::string(c.keys) + shot_at(30, "next") + "200 break\n");
        EXPECT_EQ(r.exit_code, 1) << c.keys;
        EXPECT_EQ(r.out, "") << c.keys;
        if (c.section < 0) {
            EXPECT_FALSE(file_exists(shot_path("next"))) << c.keys;
        } else {
            EXPECT_TRUE(shot("next").shows_row(section_row(c.section))) << c.keys;
        }
        remove_tree(shot_path("next"));
    }
}

TEST_F(MenuRun, HelpFromTheMenuWaitsForAKeyAndF8Leaves) {
    RunResult r = run_menu("10 key F1\n" + shot_at(300, "help") + "400 key Esc\n" +
                           shot_at(402, "menu") + "410 key F1\n420 key F8\n" +
                           shot_at(422, "gone") + "600 break\n");
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(shot("help").shows_row(HELP_MENU_HH_ROW));  // no time-out
    EXPECT_TRUE(arrow_alone_at(shot("menu"), 3, 6));
    EXPECT_FALSE(file_exists(shot_path("gone")));
}

// The knob away from level 0 and the thin-tick track piece, as their rows are
// given.
std::vector<std::vector<uint8_t>> rows_of(std::initializer_list<std::pair<int, std::vector<uint8_t>>> runs) {
    std::vector<std::vector<uint8_t>> rows;
    for (const auto& [count, bytes] : runs)
        for (int i = 0; i < count; ++i) rows.push_back(bytes);
    return rows;
}
const std::vector<uint8_t> scale = {0x00, 0x34, 0x00};
const auto knob = rows_of({{1, scale}, {1, {0x0F, 0xFF, 0xF0}}, {3, {0x17, 0xFF, 0xE8}},
                          {1, {0x18, 0x00, 0x18}}, {2, {0xF8, 0x00, 0x1F}},
                          {1, {0x18, 0x00, 0x18}}, {3, {0x17, 0xFF, 0xE8}},
                          {1, {0x0F, 0xFF, 0xF0}}, {1, scale}});
const auto knob_center = rows_of({{1, scale}, {1, {0x0F, 0xFF, 0xF0}}, {3, {0x17, 0xFF, 0xE8}},
                                 {4, {0xF8, 0x00, 0x1F}}, {3, {0x17, 0xFF, 0xE8}},
                                 {1, {0x0F, 0xFF, 0xF0}}, {1, scale}});
const auto track = rows_of({{6, scale}, {2, {0xFF, 0xF7, 0xFF}}, {6, scale}});
const auto track_center = rows_of({{5, scale}, {4, {0xFF, 0xF7, 0xFF}}, {5, scale}});

TEST_F(MenuRun, TheSpeedKnobStopsAtBothEndsOfTheScaleAndEscKeepsTheLevel) {
    const struct {
        const char* key;
        int end_y;   // the knob's place after five presses
        int step;    // where the knob went each time
    } cases[] = {{"Up", 1, -14}, {"Down", 113, 14}};
    for (const auto& c : cases) {
        std::string events = "10 key F4\n" + shot_at(12, "level0");
        for (int i = 0; i < 5; ++i) events += std::to_string(20 + 2 * i) + " key " + c.key + "\n";
        events += shot_at(32, "moved") + "40 key Esc\n60 key F4\n" + shot_at(62, "again") +
                  "70 key Esc\n300 break\n";
        RunResult r = run_menu(events);
        EXPECT_EQ(r.exit_code, 1) << c.key;
        Shot level0 = shot("level0");
        EXPECT_TRUE(level0.shows_row(SPEED_ROW)) << c.key;
        EXPECT_TRUE(level0.matches(79, 57, 24, knob_center)) << c.key;
        Shot moved = shot("moved");
        EXPECT_TRUE(moved.matches(79, c.end_y, 24, knob)) << c.key;
        // The scale is restored where the knob was: the thick tick at level 0.
        EXPECT_TRUE(moved.matches(79, 57, 24, track_center)) << c.key;
        for (int y = 57 + c.step; y != c.end_y; y += c.step)
            EXPECT_TRUE(moved.matches(79, y, 24, track)) << c.key << " y " << y;
        // The fifth press changed nothing; the reopened screen shows the level.
        EXPECT_TRUE(shot("again").matches(79, c.end_y, 24, knob)) << c.key;
    }
}

TEST_F(MenuRun, TheSpeedScreenClosesByItselfAfter378TicksAndEachKeyRestartsTheWait) {
    // F4 at tick 10 opens it; without a key it closes 378 ticks later and the
    // menu is drawn again. In the second run Up at tick 200 starts the wait anew.
    const struct {
        const char* keys;
        int last_open;
    } cases[] = {{"10 key F4\n", 388}, {"10 key F4\n200 key Up\n", 578}};
    for (const auto& c : cases) {
        RunResult r = run_menu(c.keys + shot_at(c.last_open, "open") +
                               shot_at(c.last_open + 1, "closed") + "900 break\n");
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_TRUE(shot("open").shows_row(SPEED_ROW)) << c.last_open;
        EXPECT_TRUE(shot("closed").shows_row(MENU_ROW)) << c.last_open;
    }
}

TEST_F(MenuRun, APrintRunPerformsEverySectionOnceInOrderAndThenLeaves) {
    RunResult r = run("", {}, "pc", {"print"}, "y");
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, std::string(print_question) + farewell);
    // Each section's page marker prints the screen first, captioned with its
    // section: for the introduction the empty screen of the start, for every
    // later section the menu it came through, its arrow cleared.
    std::vector<PrintedPicture> pictures = printed_pictures(read_file(dir + "/47demo.pcl"));
    std::vector<PrintedPicture> firsts;
    for (const PrintedPicture& p : pictures)
        if (p.caption.size() > 4 && p.caption.compare(p.caption.size() - 3, 3, "000") == 0)
            firsts.push_back(p);
    const char* const labels[9] = {"Intro", "Sheet", "Link",    "Plan",  "Cards",
                                   "Note",  "Drive", "Numbers", "Config"};
    ASSERT_EQ(firsts.size(), 9u);
    for (int s = 0; s < 9; ++s) {
        EXPECT_EQ(firsts[s].caption, std::string(labels[s]) + " 000");
        if (s == 0) {
            EXPECT_EQ(firsts[s].rows, std::string(3840, '\0'));
        } else {
            EXPECT_EQ(printed_full_rows(firsts[s]), std::vector<int>{MENU_ROW}) << s;
            EXPECT_EQ(std::count(firsts[s].rows.begin(), firsts[s].rows.end(), '\0'), 3840 - 30) << s;
        }
    }
}

}  // namespace
