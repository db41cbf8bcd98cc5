// The real clock: the tick follows the monotonic clock, so nothing drifts
// however long the machine runs, and every wait sleeps in the host.
#include <algorithm>
#include <ctime>

#include "machine/clock.h"
#include "machine/timer_chip.h"

namespace {

uint64_t monotonic_ns() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000000000ull + static_cast<uint64_t>(ts.tv_nsec);
}

class RealClock : public MachineClock {
public:
    uint64_t now() const override {
        uint64_t ns = monotonic_ns() - start_ns_;
        return static_cast<uint64_t>(static_cast<unsigned __int128>(ns) * PIT_HZ / 1000000000ull);
    }

    void wait_until(uint64_t deadline, bool forever, ClockMachine& m) override {
        uint64_t inputs_before = m.inputs_taken();
        uint64_t next_event = m.next_event_time();
        for (;;) {
            uint64_t t = now();
            if (!forever && t >= deadline) break;
            uint64_t until = forever ? next_event : std::min(deadline, next_event);
            // Wake at the next tick too, so the tick vector runs on time.
            until = std::min(until, (t / TICK_PERIODS + 1) * TICK_PERIODS);
            int64_t ns = static_cast<int64_t>(
                static_cast<unsigned __int128>(until > t ? until - t : 0) * 1000000000ull / PIT_HZ);
            m.sleep(ns + 1000);
            m.sync();
            if (m.inputs_taken() != inputs_before) break;
            if (!forever && now() >= deadline) break;
            if (forever) {
                if (m.key_waiting()) break;
                next_event = m.next_event_time();
            }
        }
    }

    // A real machine spinning burns time on its own; a millisecond's sleep keeps
    // the processor free meanwhile.
    void spin(ClockMachine& m) override { m.sleep(1000000); }

    // Each of its waits sleeps; a person may still send the interrupt.
    void waits_for_no_input(ClockMachine&) override {}

private:
    uint64_t start_ns_ = monotonic_ns();
};

}  // namespace

std::unique_ptr<MachineClock> make_real_clock() { return std::make_unique<RealClock>(); }
