// The machine's time: the ticks delivered in order, each running the tick
// vector and then firing its input events, the waits handed to the clock, and
// the seam's two waits and its milliseconds.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "machine/machine_core.h"
#include "machine/signals.h"

namespace {

// Polls without a wait in between, after which the machine treats the program
// as spinning and lets time move on.
constexpr uint32_t SPIN_LIMIT = 20000;

}  // namespace

uint64_t Machine::next_event_time() const {
    uint64_t tick = 0;
    const uint64_t event = events.next_tick(tick) ? tick * TICK_PERIODS : UINT64_MAX;
    // Held input comes with the next tick.
    if (held.any()) return std::min((timer.ticks_done + 1) * TICK_PERIODS, event);
    return event;
}

void Machine::fire_events(uint64_t tick) {
    while (const InputEvent* e = events.take_due(tick)) {
        ++keyboard.inputs_arrived;
        take_input(*e);
    }
}

void Machine::sync() {
    if (timer.interrupts_enabled) {
        const uint64_t target = now() / TICK_PERIODS;
        // When each tick came is read only for the timing log.
        const uint64_t delivered = timing_log.on() && timer.ticks_done < target ? clock->measured() : 0;
        while (timer.ticks_done < target) {
            ++timer.ticks_done;
            timer.tick_vector();
            if (timing_log.on())
                timing_log.tick(timer.ticks_done, timer.ticks_done * TICK_PERIODS, delivered);
            fire_events(timer.ticks_done);
            take_held_input();
        }
    }
    host->poll(*this);
    take_stop_and_continue(host.get());
    if (interrupt_pending() && !in_break && held.holding && !held.break_taken) {
        // A signal or the host's interrupt: the program gets it at the next tick.
        set_interrupt_pending(false);
        held.hold(InputEvent::Kind::interrupt);
    }
    if (interrupt_pending() && !in_break) {
        set_interrupt_pending(false);
        in_break = true;
        if (break_handler) break_handler();  // never returns
        // The platform's own handling before the program installs its handler.
        std::fflush(stdout);
        std::exit(1);
    }
}

void Machine::note_poll() {
    if (++keyboard.spins < SPIN_LIMIT) return;
    keyboard.spins = 0;
    clock->spin(*this);
}

// A host presents the screen only when the program waits.
void Machine::wait_until(uint64_t deadline, bool forever) {
    keyboard.spins = 0;
    const bool presented = screen.dirty;
    if (presented) {
        screen.dirty = false;
        host->present(screen.frame());
        screen.record_frame(timer.ticks_done);
        if (timing_log.on()) timing_log.present(clock->measured());
    }
    if (trace.on()) trace.wait(clock->now(), screen.frame(), presented);
    if (!timing_log.on()) return clock->wait_until(deadline, forever, *this);
    timing_log.write_some();  // now, before the sleep, not after it
    const uint64_t inputs_before = keyboard.inputs();
    clock->wait_until(deadline, forever, *this);
    timing_log.wait(deadline, forever, clock->measured(), keyboard.inputs() != inputs_before);
}

void mach_wait_tick() {
    Machine& m = the_machine();
    m.sync();
    m.wait_until((m.now() / TICK_PERIODS + 1) * TICK_PERIODS, false);
}

void mach_wait_periods(uint32_t count) {
    Machine& m = the_machine();
    m.sync();
    m.wait_until(m.now() + count, false);
}

uint32_t mach_millis() {
    return static_cast<uint32_t>(static_cast<unsigned __int128>(the_machine().now()) * 1000 / PIT_HZ);
}
