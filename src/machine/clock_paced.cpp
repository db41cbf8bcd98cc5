// The paced clock: the virtual clock's time, kept to the monotonic clock's pace.
// As on the virtual clock, time stands still while the program computes and a
// wait ends exactly where the virtual clock would end it (its deadline or the
// next input event); but it ends only once the monotonic clock has got there,
// so a person sees the program at its real speed. The run is then the very run
// that the virtual clock makes of the same input at the same ticks, which is
// what a recording of the input needs: on the real clock the fine waits of the
// fades and wipes end wherever the process was woken, and a computation can
// straddle a tick, so that no list of ticks could give that run again.
//
// Ticks come at their times of the monotonic clock, late only by the
// computation under way, and nothing drifts: every wait ends at a time fixed by
// the ticks or by a mark, not by when the last one ended. Only a lag of more
// than a second (the process was stopped, or starved of the processor) is let
// go instead of being run through at full speed.
#include <algorithm>
#include <ctime>

#include "machine/clock.h"
#include "machine/timer_chip.h"

namespace {

constexpr uint64_t LAG_LIMIT = PIT_HZ;  // a second, in timer periods

uint64_t monotonic_periods() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    uint64_t ns = static_cast<uint64_t>(ts.tv_sec) * 1000000000ull + static_cast<uint64_t>(ts.tv_nsec);
    return static_cast<uint64_t>(static_cast<unsigned __int128>(ns) * PIT_HZ / 1000000000ull);
}

class PacedClock : public MachineClock {
public:
    explicit PacedClock(uint64_t head_start) : head_start_(head_start) {}

    uint64_t now() const override { return now_; }

    void wait_until(uint64_t deadline, bool forever, ClockMachine& m) override {
        for (;;) {
            uint64_t next_event = m.next_event_time();
            uint64_t target = forever ? next_event : std::min(deadline, next_event);
            if (!forever && target <= now_) target = now_;
            // A tick at a time, so the tick vector runs on time and input that
            // arrives meanwhile is taken at the next tick.
            uint64_t step = std::min(target, (now_ / TICK_PERIODS + 1) * TICK_PERIODS);
            // Within the head start the monotonic clock is made to keep up.
            if (step <= head_start_) origin_ = std::min(origin_, monotonic_periods() - step);
            uint64_t wall = elapsed();
            if (wall < step) {
                int64_t ns = static_cast<int64_t>(
                    static_cast<unsigned __int128>(step - wall) * 1000000000ull / PIT_HZ);
                m.sleep(ns + 1000);
                m.sync();  // a signal is held for the next tick too
                continue;
            }
            if (wall - step > LAG_LIMIT) origin_ += wall - step;
            now_ = std::max(now_, step);
            m.sync();
            if (step == target) return;
        }
    }

    // A loop that polls without waiting: time goes on to the next input event,
    // at the real pace.
    void spin(ClockMachine& m) override { wait_until(0, true, m); }

    // A person may still send the interrupt; the waits sleep meanwhile.
    void waits_for_no_input(ClockMachine&) override {}

    void move_to(uint64_t periods) override { now_ = std::max(now_, periods); }

    uint64_t measured() const override { return elapsed(); }

private:
    uint64_t elapsed() const { return monotonic_periods() - origin_; }

    uint64_t head_start_;
    uint64_t origin_ = monotonic_periods();
    uint64_t now_ = 0;
};

}  // namespace

std::unique_ptr<MachineClock> make_paced_clock(uint64_t head_start) {
    return std::make_unique<PacedClock>(head_start);
}
