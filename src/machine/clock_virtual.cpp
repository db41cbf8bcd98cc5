// The virtual clock: time stands still while the program computes and moves only
// while it waits, straight to whichever comes first: the end of the wait, the
// next tick, the next input event. A run costs only its computation, and comes
// out the same on every run.
#include <algorithm>

#include "machine/clock.h"
#include "machine/timer_chip.h"

namespace {

class VirtualClock : public MachineClock {
public:
    uint64_t now() const override { return now_; }

    // The wait ends at its deadline or at the next input event, whichever is
    // first; on the way there time stops at every tick, so that each tick is
    // delivered at its own time, however long the wait (a picture that only a
    // key ends). Input taken at a tick ends the wait there.
    void wait_until(uint64_t deadline, bool forever, ClockMachine& m) override {
        const uint64_t inputs_before = m.inputs_taken();
        for (;;) {
            const uint64_t next_event = m.next_event_time();
            const uint64_t target = forever ? next_event : std::min(deadline, next_event);
            if (target == UINT64_MAX) {
                // Only a person at a keyboard can end this wait now.
                if (!m.has_keyboard()) m.no_end();
                m.sleep(-1);
                m.sync();
                return;
            }
            move_to(std::min(target, (now_ / TICK_PERIODS + 1) * TICK_PERIODS));
            m.sync();
            if (now_ >= target || m.inputs_taken() != inputs_before) return;
        }
    }

    // A loop that polls without ever waiting: let time move on to the next input
    // event, as it would while a real machine spins.
    void spin(ClockMachine& m) override {
        uint64_t next_event = m.next_event_time();
        if (next_event != UINT64_MAX) {
            move_to(next_event);
            m.sync();
        } else if (!m.has_keyboard()) {
            m.no_end();
        } else {
            m.sleep(1000000);
        }
    }

    // Time would go on tick by tick for ever, all of it computation.
    void waits_for_no_input(ClockMachine& m) override { m.no_end(); }

    void move_to(uint64_t periods) override { now_ = std::max(now_, periods); }

private:
    uint64_t now_ = 0;
};

}  // namespace

std::unique_ptr<MachineClock> make_virtual_clock() { return std::make_unique<VirtualClock>(); }
