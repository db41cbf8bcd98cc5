// The interpreter's page state and the keys between actions, driven action by
// action in the process.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "print/pcl_print.h"
#include "support/exit_capture.h"
#include "support/pcl_pictures.h"
#include "unit/driver_fixture.h"

namespace {

// Each perform_action() runs one action and then takes a waiting key, so a key pressed before a
// page marker already uses that marker's distances. F1 and F4 take a second key to return to the
// page.
class PageKeys : public DriverFixture {};

const std::vector<uint8_t> pause0 = op(ACT_PAUSE, {0});

// Page 1 at 0, a pause at 7, page 2 at 11 with the distances given, a pause
// at 18; the script ends at 22.
std::vector<uint8_t> two_page_script(uint16_t back2, uint16_t forward2) {
    return join({page_op(0, 11), pause0, page_op(back2, forward2), pause0});
}

// Distances count from the first byte of the marker at 11: Up with 11 lands on 0, Down with 7 on
// 18, and Down with 500 is cut to the script's end at 22. Up with distance 0 stays on 11 yet still
// sets its jump flag. Help and speed go back to 11 so that the page runs again, but set no flag.
TEST_F(PageKeys, KeysOnTheSecondPageMoveWithinTheScript) {
    const struct {
        const char* what;
        uint16_t back2, forward2;
        std::vector<uint16_t> keys;
        size_t pos;
        int16_t jumped_back, jumped_forward;
    } cases[] = {
        {"up to page 1", 11, 11, {KEY_UP}, 0, 1, 0},
        {"up, back 0", 0, 11, {KEY_UP}, 11, 1, 0},
        {"down inside", 11, 7, {KEY_DOWN}, 18, 0, 1},
        {"down to the end", 11, 11, {KEY_DOWN}, 22, 0, 1},
        {"down beyond the end", 11, 500, {KEY_DOWN}, 22, 0, 1},
        {"esc", 11, 7, {KEY_ESC}, 22, 0, 0},
        {"dropped", 11, 7, {KEY_F2}, 18, 0, 0},
        {"help, then any key", 11, 7, {KEY_F1, KEY_F2}, 11, 0, 0},
        {"speed, then esc", 11, 7, {KEY_F4, KEY_ESC}, 11, 0, 0},
    };
    for (const auto& c : cases) {
        start();
        load_script(two_page_script(c.back2, c.forward2));
        perform_action();
        perform_action();
        ASSERT_EQ(offset(), 11u) << c.what;
        for (uint16_t k : c.keys) press(k);
        perform_action();
        EXPECT_EQ(offset(), c.pos) << c.what;
        EXPECT_EQ(jumped_back, c.jumped_back) << c.what;
        EXPECT_EQ(jumped_forward, c.jumped_forward) << c.what;
        // Even after Up to offset 0 the record stays on page 2, since page 1's marker has not been
        // performed yet.
        EXPECT_EQ(page_marker, script_buffer + 11) << c.what;
    }
}

// Without a marker performed, help, speed and Up fall back on the script's first byte, and Down on
// its end.
TEST_F(PageKeys, BeforeTheFirstPageMarkerTheKeysRestartOrEndTheScript) {
    const struct {
        std::vector<uint16_t> keys;
        bool ends;
    } cases[] = {
        {{KEY_F1, KEY_F2}, false}, {{KEY_F4, KEY_ESC}, false}, {{KEY_UP}, false}, {{KEY_DOWN}, true},
    };
    for (const auto& c : cases) {
        start();
        // A stale marker, as a longer script before this one could leave it.
        page_marker = script_buffer + 2000;
        // Were the old record still used, Up would aim at 2000 - 300 = 1700, far outside this
        // 12-byte script.
        page_back = 300;
        load_script(join({pause0, pause0, pause0}));
        perform_action();
        perform_action();
        for (uint16_t k : c.keys) press(k);
        perform_action();
        EXPECT_EQ(script_pos, c.ends ? script_end : script_buffer) << c.keys[0];
    }
}

// The marker sits at 4 and names a page 8 bytes back, which would be offset -4. This ends the
// program, whereas a forward distance that is too long is cut to the script's end.
TEST_F(PageKeys, ABackDistanceBeyondTheScriptsStartEndsTheProgram) {
    ExitResult r = run_to_exit([&] {
        start();
        load_script(join({pause0, page_op(8, 0), pause0}));
        perform_action();
        press(KEY_UP);
        perform_action();
    });
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, "\nMAIN: Program exit\nPage distance leads before the start of the script");
}

// The marker turns either jump flag into arrived_by_jump and clears both, so one jump counts for
// one page only. The flags set by hand stand in for Up and Down.
TEST_F(PageKeys, APageMarkerRecordsWhetherItWasReachedByAJump) {
    const struct {
        int16_t back, forward;
        int16_t arrived;
    } cases[] = {{0, 0, 0}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}};
    for (const auto& c : cases) {
        start();
        load_script(join({pause0, page_op(4, 0x0123), pause0}));
        perform_action();
        EXPECT_EQ(actions_in_page, 1);
        jumped_back = c.back;
        jumped_forward = c.forward;
        perform_action();
        EXPECT_EQ(arrived_by_jump, c.arrived);
        EXPECT_EQ(jumped_back, 0);
        EXPECT_EQ(jumped_forward, 0);
        EXPECT_EQ(actions_in_page, 0);
        EXPECT_EQ(page_marker, script_buffer + 4);
        EXPECT_EQ(page_back, 4);
        // The distance is kept as written, although 4 + 0x0123 = 295 lies past the end of this
        // 15-byte script.
        EXPECT_EQ(page_forward, 0x0123);
        perform_action();
        EXPECT_EQ(actions_in_page, 1);  // the first action after the marker sees 1
    }
}

TEST_F(PageKeys, ASectionKeyLoadsItsScriptAndKeepsTheSection) {
    start();
    section = 3;
    load_script(join({pause0, pause0}));
    // The pool must hold something here, or its emptying by the section key would not show below.
    new_bitmap(8, 8);
    press(KEY_P);
    perform_action();
    EXPECT_EQ(script_pos, script_buffer);
    EXPECT_EQ(script_end, script_buffer + script_sizes[4]);
    EXPECT_EQ(section, 3);
    EXPECT_EQ(pool_cursor, bitmap_pool);
}

TEST_F(PageKeys, TwoWaitingKeysAreTakenAfterTwoActions) {
    start();
    // Page 1 at 0, pauses at 7 and 11, page 2 at 15.
    load_script(join({page_op(0, 15), pause0, pause0, page_op(15, 0), pause0}));
    perform_action();
    press(KEY_F2);
    press(KEY_DOWN);
    perform_action();
    EXPECT_EQ(offset(), 11u);  // F2 dropped after the first pause
    EXPECT_EQ(jumped_forward, 0);
    perform_action();
    EXPECT_EQ(offset(), 15u);  // Down after the second: on to page 2
    // The pause at 11 also ends at 15, so this flag is what tells the jump from plainly going on.
    EXPECT_EQ(jumped_forward, 1);
}

class PrintStep : public DriverFixture {};

TEST_F(PrintStep, PageMarkersAndSnapshotsPrintTheScreenInPrintModeOnly) {
    for (int16_t mode : {1, 0}) {
        start();
        std::string old = std::filesystem::current_path();
        // The print file lands in the current directory, so the test moves into its own. It moves
        // back before the ASSERT below, which could otherwise return with the directory still
        // changed.
        std::filesystem::current_path(dir);
        pcl_print(PCL_OPEN, nullptr);
        pcl_start_print_out();  // each round starts from an empty file
        print_mode = mode;
        section = 2;
        load_script(join({op(ACT_LOAD_SHOW, {0, 7, 0}), page_op(0, 0), op(ACT_CLEAR), op(ACT_SNAPSHOT)}));
        for (int i = 0; i < 4; ++i) perform_action();
        EXPECT_EQ(pool_cursor, bitmap_pool);
        std::string pcl = read_file(dir + "/47demo.pcl");
        std::filesystem::current_path(old);

        std::vector<PrintedPicture> pictures = printed_pictures(pcl);
        if (mode == 0) {
            EXPECT_TRUE(pictures.empty());
            continue;
        }
        ASSERT_EQ(pictures.size(), 2u);
        // The marker prints the screen as the page before left it (picture 7);
        // the snapshot the cleared screen.
        EXPECT_EQ(pictures[0].caption, "Link 000");
        EXPECT_EQ(printed_full_rows(pictures[0]), std::vector<int>{PICTURE_A_ROW});
        // A printed picture is 3840 bytes, zero where blank; picture 7 leaves 30 of them non-zero.
        EXPECT_EQ(std::count(pictures[0].rows.begin(), pictures[0].rows.end(), '\0'), 3840 - 30);
        EXPECT_EQ(pictures[1].caption, "Link 001");
        EXPECT_EQ(pictures[1].rows, std::string(3840, '\0'));
    }
}

}  // namespace
