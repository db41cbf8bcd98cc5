// The script interpreter run end to end: framing and its failures, the pause
// step, the keys between actions and the page mechanism.
#include <gtest/gtest.h>

#include "e2e/demo_run.h"
#include "support/pcl_pictures.h"

namespace {

using namespace demo_run;

class InterpreterRun : public DemoRun {};

// Script 0 of exactly its directory size: the given bytes, then padding, then
// the tail.
std::vector<uint8_t> script_with_tail(const std::vector<uint8_t>& head,
                                      const std::vector<uint8_t>& tail) {
    std::vector<uint8_t> bytes = head;
    std::string err;
    EXPECT_TRUE(pad_script(bytes, script_sizes[0] - tail.size(), err)) << err;
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    return bytes;
}

TEST_F(InterpreterRun, DamagedScriptsEndTheProgramWithTheirLines) {
    const char* const framing = "\nMAIN: Program exit";
    const struct {
        const char* what;
        std::vector<uint8_t> head;
        std::vector<uint8_t> tail;
        std::string out;
    } cases[] = {
        {"start byte", {0x00}, {}, std::string(framing) + "\nIncorrect starting action byte"},
        {"token 0", action(0), {}, "\nDEMO: Program exit.\nUnknown token, 0"},
        {"token 11", action(11), {}, "\nDEMO: Program exit.\nUnknown token, 11"},
        {"token 21", action(21), {}, "\nDEMO: Program exit.\nUnknown token, 21"},
        {"token 255", action(255), {}, "\nDEMO: Program exit.\nUnknown token, 255"},
        {"end byte", action(ACT_CLEAR, {}, 0x3F), {}, std::string(framing) + "\nIncorrect ending action byte"},
        // The last action stops after its back distance: its forward distance
        // would be read beyond the script.
        {"past the end", {}, {ACTION_START, ACT_PAGE, 0x00, 0x00},
         std::string(framing) + "\nAction runs past the end of the script"},
        {"slot 31 shown", action(ACT_SHOW, {31, 0, 0}), {},
         std::string(framing) + "\nSlot number out of range, 31"},
        {"slot 31 loaded", action(ACT_LOAD, {31, lo(PICTURE_A), hi(PICTURE_A)}), {},
         std::string(framing) + "\nSlot number out of range, 31"},
        {"slot never loaded", action(ACT_SHOW, {5, 0, 0}), {},
         std::string(framing) + "\nSlot 5 holds no picture"},
        {"slot loaded before the page marker's reset",
         {ACTION_START, ACT_LOAD, 5, lo(PICTURE_A), hi(PICTURE_A), ACTION_END,
          ACTION_START, ACT_PAGE, 0, 0, 0, 0, ACTION_END,
          ACTION_START, ACT_SHOW, 5, 0, 0, ACTION_END},
         {}, std::string(framing) + "\nSlot 5 holds no picture"},
    };
    for (const auto& c : cases) {
        set_raw_script(0, script_with_tail(c.head, c.tail));
        // Late enough for the padding to run out (one action a tick).
        RunResult r = run("800 break\n");
        EXPECT_EQ(r.exit_code, 1) << c.what;
        EXPECT_EQ(r.out, c.out) << c.what;
    }
}

TEST_F(InterpreterRun, AStaleSlotWhoseStorageNowHoldsOtherBytesIsRefused) {
    // Slot 1 lies at pool offset 9, behind an 8 by 1 picture (picture 10, whose
    // entry has room for no more). After the page marker's reset a full-screen
    // picture covers that place; its data there read as a header of 32767 by
    // 32767 pixels, far beyond the pool.
    data.pictures[10] = solid_picture(8, 1);
    data.pictures[11] = row_picture(PICTURE_B_ROW);
    DataPicture cover = row_picture(PICTURE_A_ROW);
    const uint8_t fake_header[8] = {0x01, 0x00, 0x01, 0x00, 0xFF, 0x7F, 0xFF, 0x7F};
    for (int i = 0; i < 8; ++i) cover.rows[1 + i] = fake_header[i];
    data.pictures[12] = cover;
    Script s;
    s.page();
    s.add(action(ACT_LOAD, {0, 10, 0}));
    s.add(action(ACT_LOAD, {1, 11, 0}));
    s.page();
    s.add(action(ACT_LOAD, {2, 12, 0}));
    s.add(action(ACT_SHOW, {1, 0, 0}));
    set_script(0, s);
    RunResult r = run("400 break\n");
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, "\nMAIN: Program exit\nSlot 1 holds no picture");
}

TEST_F(InterpreterRun, AWrongEndByteComesAfterTheActionsPicture) {
    Script s;
    s.page();
    s.add(action(ACT_LOAD_SHOW, {0, lo(PICTURE_A), hi(PICTURE_A)}, 0x00));
    set_script(0, s);
    RunResult r = run("400 break\n", {{"VIREO_FINAL_SHOT", shot_path("final")}});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, "\nMAIN: Program exit\nIncorrect ending action byte");
    Shot final = shot("final");
    ASSERT_TRUE(final.ok);
    EXPECT_TRUE(final.shows_row(PICTURE_A_ROW));
}

TEST_F(InterpreterRun, ABackDistanceBeforeTheScriptsStartIsRefused) {
    Script s;
    s.page(100, 0);
    s.pause(200);
    set_script(0, s);
    RunResult r = run("5 key Up\n400 break\n");
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, "\nMAIN: Program exit\nPage distance leads before the start of the script");
}

TEST_F(InterpreterRun, EveryActionIsFollowedByAWaitForTheNextTick) {
    Script s;
    s.page();
    s.load_show(0, PICTURE_A);
    s.load_show(0, PICTURE_B);
    s.load_show(0, PICTURE_A);
    s.pause(200);
    set_script(0, s);
    // The action of tick k has run when the shot of tick k + 1 is taken.
    RunResult r = run(shot_at(1, "t1") + shot_at(2, "t2") + shot_at(3, "t3") + shot_at(4, "t4") +
                      "100 break\n");
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(shot("t1").dark_count(), 0);
    EXPECT_TRUE(shot("t2").shows_row(PICTURE_A_ROW));
    EXPECT_TRUE(shot("t3").shows_row(PICTURE_B_ROW));
    EXPECT_TRUE(shot("t4").shows_row(PICTURE_A_ROW));
}

TEST_F(InterpreterRun, AnyKeyEndsAPauseAndADroppedKeyLetsTheScriptGoOn) {
    Script s;
    s.page();
    s.pause(200);
    s.load_show(0, PICTURE_A);
    s.pause(200);
    set_script(0, s);
    const struct {
        const char* key_event;
        bool shown_at_6;
    } cases[] = {
        {"5 key F2\n", true},   // a dropped command
        {"5 key x\n", true},    // a key outside the command table
        {"5 key Left\n", true},
        {"", false},
    };
    for (const auto& c : cases) {
        RunResult r = run(std::string(c.key_event) + shot_at(6, "t6") + "300 break\n");
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_EQ(shot("t6").shows_row(PICTURE_A_ROW), c.shown_at_6) << c.key_event;
    }
}

TEST_F(InterpreterRun, HoldingCtrlFreezesTheSectionBetweenTwoActions) {
    Script s;
    s.page();
    s.load_show(0, PICTURE_A);
    s.load_show(0, PICTURE_B);
    s.pause(200);
    set_script(0, s);
    RunResult r = run("0 ctrl down\n" + shot_at(40, "held") + "50 ctrl up\n" + shot_at(51, "a") +
                      shot_at(52, "b") + "300 break\n");
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(shot("held").dark_count(), 0);
    EXPECT_TRUE(shot("a").shows_row(PICTURE_A_ROW));
    EXPECT_TRUE(shot("b").shows_row(PICTURE_B_ROW));
}

TEST_F(InterpreterRun, CtrlCTakesEffectOnlyWhenCtrlIsLetGo) {
    Script s;
    s.page();
    s.pause(200);
    set_script(0, s);
    RunResult r = run("10 ctrl down\n12 key Ctrl+C\n" + shot_at(29, "before") + "30 ctrl up\n" +
                      shot_at(31, "after") + "300 break\n");
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, "");  // quit_demo on the handheld: no farewell
    EXPECT_TRUE(file_exists(shot_path("before")));
    EXPECT_FALSE(file_exists(shot_path("after")));
}

// Two pages; the second page's forward distance leads to the script's end.
Script two_pages() {
    Script s;
    size_t p1 = s.page();
    s.load_show(0, PICTURE_A);
    s.pause(200);
    s.clear();
    s.pause(200);
    size_t p2 = s.page(0, 0);
    s.set_forward(p1, p2);
    uint16_t back = static_cast<uint16_t>(p2 - p1);
    s.bytes[p2 + 2] = lo(back);
    s.bytes[p2 + 3] = hi(back);
    s.load_show(0, PICTURE_B);
    s.pause(200);
    s.set_forward(p2, script_sizes[0]);
    return s;
}

TEST_F(InterpreterRun, DownGoesToTheNextPageAndOnTheLastPageEndsTheSection) {
    set_script(0, two_pages());
    RunResult r = run("10 key Down\n" + shot_at(12, "page2") + "20 key Down\n" +
                      shot_at(22, "menu") + "300 break\n");
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_TRUE(shot("page2").shows_row(PICTURE_B_ROW));
    EXPECT_TRUE(shot("menu").shows_row(MENU_ROW));
}

// A title shown before the script's first page marker: Down there goes on to
// the first page; without any marker it ends the section.
TEST_F(InterpreterRun, DownDuringTheTitleBeforeTheFirstMarkerGoesToTheFirstPage) {
    Script s;
    s.load_show(20, PICTURE_A);
    s.pause(60);
    size_t p1 = s.page();
    s.load_show(20, PICTURE_B);
    s.pause(60);
    s.set_forward(p1, script_sizes[0]);
    set_script(0, s);
    RunResult r = run(shot_at(5, "title") + "10 key Down\n" + shot_at(12, "first") + "300 break\n");
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_TRUE(shot("title").shows_row(PICTURE_A_ROW));
    EXPECT_TRUE(shot("first").shows_row(PICTURE_B_ROW));

    Script none;
    none.load_show(20, PICTURE_A);
    none.pause(60);
    set_script(0, none);
    r = run("10 key Down\n" + shot_at(12, "menu") + "300 break\n");
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_TRUE(shot("menu").shows_row(MENU_ROW));
}

TEST_F(InterpreterRun, UpGoesBackAPageAndWithBackDistance0StartsThePageAgain) {
    set_script(0, two_pages());
    // Page 1: F2 cuts the first pause short and the screen is cleared; Up with
    // back distance 0 shows A again. Then Down to page 2 and Up back to page 1.
    RunResult r = run("10 key F2\n" + shot_at(15, "cleared") + "20 key Up\n" +
                      shot_at(22, "again") + "30 key Down\n" + shot_at(32, "page2") +
                      "40 key Up\n" + shot_at(42, "page1") + "300 break\n");
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(shot("cleared").dark_count(), 0);
    EXPECT_TRUE(shot("again").shows_row(PICTURE_A_ROW));
    EXPECT_TRUE(shot("page2").shows_row(PICTURE_B_ROW));
    EXPECT_TRUE(shot("page1").shows_row(PICTURE_A_ROW));
}

TEST_F(InterpreterRun, HelpAndSpeedInTheMiddleOfAPageStartThePageAgain) {
    set_script(0, two_pages());
    const struct {
        const char* key;
        int picture_row;
    } cases[] = {
        {"F1", HELP_SECTION_HH_ROW},  // the handheld's help picture for a section
        {"F4", SPEED_ROW},
    };
    for (const auto& c : cases) {
        RunResult r = run("10 key F2\n20 key " + std::string(c.key) + "\n" + shot_at(25, "option") +
                          "30 key Esc\n" + shot_at(32, "restarted") + "300 break\n");
        EXPECT_EQ(r.exit_code, 1) << c.key;
        EXPECT_TRUE(shot("option").shows_row(c.picture_row)) << c.key;
        // The key that closed the screen is used up: the page starts again.
        EXPECT_TRUE(shot("restarted").shows_row(PICTURE_A_ROW)) << c.key;
    }
}

TEST_F(InterpreterRun, InPrintModeThePageStartedAgainAfterHelpPrintsTheHelpPicture) {
    set_script(0, two_pages());
    RunResult r = run("10 key F2\n20 key F1\n30 key F2\n40 break\n", {}, "pc", {"print"}, "y");
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, std::string(print_question) + farewell);
    std::vector<PrintedPicture> pictures = printed_pictures(read_file(dir + "/47demo.pcl"));
    // The first marker printed the empty screen of the start; the second is
    // the same marker after the help picture (the PC's, for a section).
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_EQ(pictures[0].caption, "Intro 000");
    EXPECT_EQ(pictures[0].rows, std::string(3840, '\0'));
    EXPECT_EQ(pictures[1].caption, "Intro 001");
    EXPECT_EQ(printed_full_rows(pictures[1]), std::vector<int>{HELP_SECTION_PC_ROW});
}

TEST_F(InterpreterRun, TwoKeysInOneActionAreTakenAfterTwoActions) {
    Script s;
    size_t p1 = s.page();
    s.pause(200);
    s.load_show(0, PICTURE_A);
    s.pause(200);
    size_t p2 = s.page();
    s.set_forward(p1, p2);
    s.load_show(0, PICTURE_B);
    s.pause(200);
    set_script(0, s);
    // F2 ends the pause and is dropped after it; A is shown; then Down moves
    // to page 2 and B follows on the next tick.
    RunResult r = run("5 key F2\n5 key Down\n" + shot_at(6, "first") + shot_at(7, "second") +
                      "300 break\n");
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_TRUE(shot("first").shows_row(PICTURE_A_ROW));
    EXPECT_TRUE(shot("second").shows_row(PICTURE_B_ROW));
}

TEST_F(InterpreterRun, ASectionKeyKeepsTheSectionTheMenuLastGave) {
    Script intro;
    intro.page();
    intro.pause(200);
    set_script(0, intro);
    Script plan;
    plan.page();
    plan.load_show(0, PICTURE_A);
    plan.pause(200);
    set_script(3, plan);
    Script sheet;
    sheet.page();
    sheet.load_show(0, PICTURE_B);
    sheet.pause(200);
    set_script(1, sheet);
    // Esc ends the introduction; A in the menu chooses section 3; L during it
    // loads section 1; Esc then brings the menu with the arrow on "Plan".
    RunResult r = run("5 key Esc\n10 key a\n" + shot_at(15, "plan") + "20 key l\n" +
                      shot_at(25, "sheet") + "30 key Esc\n" + shot_at(32, "menu") + "300 break\n");
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_TRUE(shot("plan").shows_row(PICTURE_A_ROW));
    EXPECT_TRUE(shot("sheet").shows_row(PICTURE_B_ROW));
    Shot menu = shot("menu");
    EXPECT_TRUE(menu.shows_row(MENU_ROW));
    EXPECT_TRUE(menu.matches(3, 69, 13, arrow_rows));
    EXPECT_EQ(menu.dark_count(), 240 + ARROW_DARK);
}

}  // namespace
