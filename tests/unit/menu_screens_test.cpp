// The menu, the help picture and the speed screen in the process: their
// results, their tick counts on the virtual clock and their ways out.
#include <gtest/gtest.h>

#include "driver/menu.h"
#include "input/keyboard.h"
#include "support/exit_capture.h"
#include "unit/driver_fixture.h"

namespace {

class MenuCall : public DriverFixture {
protected:
    uint64_t ticks_since(uint64_t t0) const { return machine_ticks_delivered() - t0; }
};

TEST_F(MenuCall, AnItemOutsideTheMenuEndsTheProgram) {
    for (int16_t item : {-1, 10}) {
        ExitResult r = run_to_exit([&] {
            start();
            menu(item);
        });
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_EQ(r.out, "\nMENU:  Program exit.\nScript number out of range, " + std::to_string(item));
    }
}

TEST_F(MenuCall, FromTheExitItemEnterLeavesAndDownWrapsToTheIntroduction) {
    ExitResult r = run_to_exit([&] {
        start();
        press(KEY_ENTER);
        menu(9);
    });
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, "");  // quit_demo on the handheld prints nothing

    start();
    press(KEY_DOWN);
    press(KEY_ENTER);
    EXPECT_EQ(menu(9), 0);
    EXPECT_EQ(pool_cursor, bitmap_pool);
}

TEST_F(MenuCall, LeftAloneItTimesOutAfter31CyclesWhoseWaitsFollowTheSpeed) {
    // Per cycle: arrow on 8 + 1 ticks (fixed), off 6 x factor; the hint cycles
    // add 28 x factor + 1. The status bit keeps the handheld from sleeping.
    const struct {
        int16_t level;
        uint64_t ticks;
    } cases[] = {{0, 31 * 15 + 3 * 29}, {-4, 31 * 10 + 3 * 6}, {4, 31 * 23 + 3 * 68}};
    for (const auto& c : cases) {
        start("", MachineSettings::Kind::handheld, 0x10);
        speed = c.level;
        uint64_t t0 = machine_ticks_delivered();
        EXPECT_EQ(menu(4), 0);
        EXPECT_EQ(ticks_since(t0), c.ticks) << c.level;
        EXPECT_EQ(pool_cursor, bitmap_pool);
    }
}

TEST_F(MenuCall, InPrintModeItStepsToTheNextSectionAfterOneCycle) {
    for (int16_t k = 0; k < 8; ++k) {
        start();
        print_mode = 1;
        uint64_t t0 = machine_ticks_delivered();
        EXPECT_EQ(menu(k), k + 1);
        EXPECT_EQ(ticks_since(t0), 15u);
    }
    // A key waiting at the start of the cycle is handled first.
    start();
    print_mode = 1;
    press(KEY_C);
    EXPECT_EQ(menu(5), 2);

    ExitResult r = run_to_exit([&] {
        start();
        print_mode = 1;
        menu(8);
    });
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, "");
}

TEST_F(MenuCall, KeysThatStayInTheMenuNeverFillThePool) {
    // A key every 15 ticks keeps the menu from timing out for 900 cycles; each
    // cycle clears the arrow once.
    std::string events;
    for (int i = 1; i <= 900; ++i) events += std::to_string(15 * i) + " key F2\n";
    events += std::to_string(15 * 901) + " key Enter\n";
    ExitResult r = run_to_exit([&] {
        start(events);
        std::printf("returned %d", menu(3));
    });
    EXPECT_EQ(r.exit_code, -1) << r.out;
    EXPECT_EQ(r.out, "returned 3");
}

class OptionScreens : public DriverFixture {};

TEST_F(OptionScreens, TheHelpPictureDependsOnTheCallerAndTheMachine) {
    using K = MachineSettings::Kind;
    const struct {
        K kind;
        int16_t from_section;
        int picture;
    } cases[] = {{K::handheld, 1, 3}, {K::handheld, 0, 1}, {K::handheld, 2, 1},
                 {K::pc, 1, 4},       {K::pc, 0, 2},       {K::pc, -1, 2}};
    for (const auto& c : cases) {
        // In a child: the PC's image buffer lives for the whole process, and a
        // second start in this one would leave the first behind.
        ExitResult r = run_to_exit([&] {
            start("6 key Esc\n", c.kind);
            show_help(c.from_section);
            std::printf("pool %d key %d rows", static_cast<int>(pool_cursor - bitmap_pool),
                        key_waiting());
            for (int n = 1; n <= 4; ++n)
                if (row_dark(120 + n)) std::printf(" %d", n);
        });
        EXPECT_EQ(r.out, "pool 0 key 0 rows " + std::to_string(c.picture)) << c.from_section;
    }
}

TEST_F(OptionScreens, F8AndCtrlCOnEitherScreenLeaveTheDemonstration) {
    for (uint16_t key : {KEY_F8, KEY_CTRL_C}) {
        for (bool help : {true, false}) {
            ExitResult r = run_to_exit([&] {
                start();
                press(key);
                if (help) show_help(0);
                else speed_screen();
            });
            EXPECT_EQ(r.exit_code, 1) << help;
            EXPECT_EQ(r.out, "") << help;
        }
    }
}

TEST_F(OptionScreens, TheSpeedScreenClosesAfter378TicksOrOnAnyOtherKey) {
    const struct {
        std::string events;
        int16_t level;
        uint64_t ticks;
    } cases[] = {
        {"", 0, 378},
        {"10 key Up\n", -1, 388},
        {"10 key Down\n20 key Down\n", 2, 398},
        {"10 key Enter\n", 0, 10},
        {"10 key Up\n20 key Esc\n", -1, 20},
    };
    for (const auto& c : cases) {
        start(c.events);
        uint64_t t0 = machine_ticks_delivered();
        speed_screen();
        EXPECT_EQ(speed, c.level) << c.events;
        EXPECT_EQ(machine_ticks_delivered() - t0, c.ticks) << c.events;
        EXPECT_EQ(pool_cursor, bitmap_pool);
    }
}

}  // namespace
