// The machine's clock: how time passes, the one thing in which the real and the
// virtual clock differ. The machine asks it for the time, hands it every wait
// and tells it when the program polls without waiting; everything else (ticks,
// input events, the screen) is the machine's own business either way.
//
// A clock never reaches for the machine: every call that may have to let the
// machine catch up is handed the little the clock needs of it (ClockMachine),
// so that a clock can be driven by hand.
//
// Use:
//   std::unique_ptr<MachineClock> c = make_virtual_clock();
//   c->wait_until(deadline, false, machine);   // machine: a ClockMachine
#pragma once

#include <cstdint>
#include <memory>

// What a clock needs of the machine whose time it keeps.
class ClockMachine {
public:
    virtual ~ClockMachine() = default;
    // When the next input event fires, in timer periods; UINT64_MAX when none is left.
    virtual uint64_t next_event_time() const = 0;
    // Inputs of every kind the program has got so far: a change says input came.
    virtual uint64_t inputs_taken() const = 0;
    // A key word waits in the keyboard buffer.
    virtual bool key_waiting() const = 0;
    // A person can still press a key (the host has a keyboard).
    virtual bool has_keyboard() const = 0;
    // Sleeps in the host until input arrives or timeout_ns has passed (negative: no limit).
    virtual void sleep(int64_t timeout_ns) = 0;
    // Brings the machine up to the clock's present: ticks, events, input, the signal.
    virtual void sync() = 0;
    // Nothing can end the wait any more: the program is stopped with its line.
    [[noreturn]] virtual void no_end() = 0;
};

class MachineClock {
public:
    virtual ~MachineClock() = default;
    // Timer periods (of the 1193182 Hz input) since the clock was made.
    virtual uint64_t now() const = 0;
    // Until the time reaches deadline, or input arrives first; forever: no
    // deadline, only input ends it.
    virtual void wait_until(uint64_t deadline, bool forever, ClockMachine& m) = 0;
    // The program has polled many times without a wait in between.
    virtual void spin(ClockMachine& m) = 0;
    // The program keeps waiting for a change of state that only input could
    // bring (Ctrl let go), and no input can come any more: no input event is
    // left and the host has no keyboard.
    virtual void waits_for_no_input(ClockMachine& m) = 0;
    // Moves the time on to periods (never back); the real clock cannot be moved.
    virtual void move_to(uint64_t) {}
    // The time the timing log gives for what happens now: the time itself, but
    // on a clock that keeps its own time to the monotonic clock's pace, the
    // monotonic clock's, so that the log shows how well it kept to it.
    virtual uint64_t measured() const { return now(); }
};

// Follows the monotonic clock from the moment it is made; waits sleep.
std::unique_ptr<MachineClock> make_real_clock();
// Stands still while the program computes; waits jump to their end.
std::unique_ptr<MachineClock> make_virtual_clock();
// The virtual clock's time kept to the monotonic clock's pace: waits end where
// the virtual clock's would, once the monotonic clock has got there. Up to
// head_start (in periods) it goes on as the virtual clock does, without
// waiting: a run fast-forwarded to a moment.
std::unique_ptr<MachineClock> make_paced_clock(uint64_t head_start = 0);
