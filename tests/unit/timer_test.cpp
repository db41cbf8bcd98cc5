// The timer module on the virtual clock: scaled waits, early ends on a key and
// the fine time.
#include <gtest/gtest.h>

#include "display/display.h"
#include "driver/demo.h"
#include "input/keyboard.h"
#include "input/timer.h"
#include "services/hh_services.h"
#include "support/machine_fixture.h"

namespace {

class TimerTest : public ::testing::Test {
protected:
    void SetUp() override {
        start_test_machine();
        // Set after the machine's start and before the timer goes in, so that each test runs as on
        // the handheld.
        on_handheld = 1;
        timer_install();
    }
    void TearDown() override {
        // The check keeps the teardown from removing a hook that is no longer there.
        if (timer_hook_installed()) timer_remove();
    }
};

TEST_F(TimerTest, DelayTicksWaitsTheScaledCount) {
    // Level 1 stretches a count by 1.4 and level 4 by 2.4, with the fraction dropped: 6 gives 8.4,
    // so 8 ticks, and 255 at level 4 gives 612. At level -4 a count of 4 already comes down to no
    // wait.
    const struct {
        int16_t count, level;
        uint64_t ticks;
    } cases[] = {
        {6, 1, 8}, {1, 1, 1}, {270, 1, 378}, {1, -4, 0}, {4, -4, 0}, {0, 0, 0},
        {10, 0, 10}, {10, 4, 24}, {255, 4, 612},
    };
    for (const auto& c : cases) {
        uint64_t before = machine_ticks_delivered();
        delay_ticks(c.count, c.level);
        EXPECT_EQ(machine_ticks_delivered() - before, c.ticks) << c.count << " at " << c.level;
    }
}

TEST_F(TimerTest, DelayTicksEndsAtTheNthTickFromMidTick) {
    move_machine_clock(machine_now() + TICK / 2);  // half-way into a tick
    uint64_t start = machine_now();
    delay_ticks(3, 0);
    // Between n - 1 and n ticks: it ends on the third tick boundary.
    EXPECT_EQ(machine_now() - start, 2 * TICK + TICK / 2);
}

TEST_F(TimerTest, BothWaitsEndAtOnceWhileAKeyWaitsAndLeaveIt) {
    // The key is queued before either wait starts, so the clock must not move at all.
    test_machine().host_key(0x3B00);
    uint64_t start = machine_now();
    delay_ticks(100, 0);
    timer_mark();
    delay_since_mark(200, 0);
    EXPECT_EQ(machine_now(), start);
    // Asked twice because asking must not take the key; read_command is what removes it.
    EXPECT_EQ(key_waiting(), 1);
    EXPECT_EQ(key_waiting(), 1);
    EXPECT_EQ(read_command(), CMD_F1);
    EXPECT_EQ(key_waiting(), 0);
}

TEST_F(TimerTest, FineTimeIsTheTickClockAndTheFraction) {
    // A tick boundary still ahead of the clock, so the move goes forward. The fraction counts
    // units of 256 periods, and the odd 17 periods are less than one unit and must not show.
    uint64_t base = (machine_now() / TICK + 3) * TICK;
    move_machine_clock(base + 0x40 * 256 + 17);
    uint16_t t = fine_time();
    EXPECT_EQ(t & 0xFF, 0x40);
    EXPECT_EQ(t >> 8, tick_clock & 0xFF);
}

TEST_F(TimerTest, ElapsedWrapsAroundTheFineTime) {
    // Reach a moment whose fine time is 0x0010: tick clock low byte 0, fraction 16.
    while ((tick_clock & 0xFF) != 0 || machine_now() % TICK != 0) mach_wait_tick();
    move_machine_clock(machine_now() + 0x10 * 256);
    ASSERT_EQ(fine_time(), 0x0010);
    // The mark lies 16 units before the 16-bit wrap and the present 16 after it, so 0x0010 -
    // 0xFFF0 gives 0x0020.
    mark_time = 0xFFF0;
    EXPECT_EQ(timer_elapsed(), 0x0020);
}

TEST_F(TimerTest, DelaySinceMarkMeasuresFromTheMark) {
    timer_mark();
    uint64_t marked = machine_now();
    move_machine_clock(marked + 5 * 256);  // drawing took 5 units
    delay_since_mark(20, 0);
    // The 5 units already spent count towards the 20, so the wait itself adds only 15.
    EXPECT_EQ(machine_now() - marked, 20u * 256);
    // Already past: returns at once.
    uint64_t now = machine_now();
    delay_since_mark(10, 0);
    EXPECT_EQ(machine_now(), now);
    // Scaled: count 10 at level +4 is 24 units.
    timer_mark();
    marked = machine_now();
    delay_since_mark(10, 4);
    EXPECT_EQ(machine_now() - marked, 24u * 256);
}

TEST_F(TimerTest, CtrlHeldWaitsForTheNextTickUnlessAKeyWaits) {
    // Without a waiting key each call lasts until the next tick, so one call delivers exactly one.
    // With a key waiting it answers at once, still giving 4 for a held Ctrl.
    uint64_t before = machine_ticks_delivered();
    EXPECT_EQ(ctrl_held(), 0);
    EXPECT_EQ(machine_ticks_delivered() - before, 1u);
    test_machine().host_ctrl(true);
    EXPECT_EQ(ctrl_held(), 4);
    test_machine().host_key(0x011B);
    before = machine_ticks_delivered();
    EXPECT_EQ(ctrl_held(), 4);
    EXPECT_EQ(machine_ticks_delivered(), before);
}

// A plain test without the fixture, whose set-up would install the hook.
TEST(TimerHook, ShutdownBeforeStartLeavesTheVectorAlone) {
    start_test_machine();
    InterruptHandler before = mach_getvect(0x1C);
    test_machine().services.start();
    ASSERT_FALSE(timer_hook_installed());
    shutdown_display();
    EXPECT_EQ(mach_getvect(0x1C), before);
    // Comparing the vector alone would miss a call that writes the same handler back, so the
    // recorded calls are searched too.
    for (const std::string& call : test_machine().services.calls) EXPECT_EQ(call.find("setvect"), std::string::npos);
}

}  // namespace
