// The substitute machine as one value: its devices, its clock and its host,
// made by the program's start (or a test) and handed all it needs. The system
// never sees it: it calls the functions of machine.h and cga.h, which act on
// the machine switched on last, as a small platform seam does.
//
// Use:
//   static Machine machine(settings, host);   // the devices at their power-on state
//   machine.start();   // the input events read, the files opened, tick 0's events fired
//   ... the program runs, calling only the functions of machine.h and cga.h ...
//
// A test makes its own: Machine(settings, host, {.date = ...}), its clock the
// virtual one that it moves itself, its date any it likes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "machine/clock.h"
#include "machine/event_queue.h"
#include "machine/held_input.h"
#include "machine/keyboard_buffer.h"
#include "machine/machine_screen.h"
#include "machine/record_input.h"
#include "machine/service_log.h"
#include "machine/settings.h"
#include "machine/timer_chip.h"
#include "machine/timing_log.h"
#include "machine/trace.h"
#include "seam/host.h"
#include "seam/machine.h"

// The date the machine reports: the host's local date while month is 0.
struct MachineDate {
    int month = 0, day = 0, year = 0;
};

// What a machine is made of besides its settings and its host; a part left
// empty is the settings' own.
struct MachineParts {
    std::unique_ptr<MachineClock> clock = nullptr;  // null: the one the settings name
    MachineDate date = {};                          // the host's local date
    TraceNote trace_note = nullptr;  // the program's words beside each line of VIREO_TRACE
};

class Machine final : public HostInput, public ClockMachine {
public:
    // host: shows the screen and gives the keys; never null.
    Machine(MachineSettings settings, std::unique_ptr<Host> host, MachineParts parts = {});
    ~Machine() override;
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    // Switches the machine on and makes it the one the seam's functions act on:
    // the input events read (a malformed file ends the process with its line
    // and exit code 1), the recordings and logs opened, tick-0 events fired,
    // signals caught.
    void start();
    // Ends the machine's own business (host closed, terminal restored, the
    // failures of the recordings told). Safe to call twice.
    void stop();

    MachineSettings settings;
    std::unique_ptr<Host> host;
    std::unique_ptr<MachineClock> clock;
    MachineDate date;
    TimerChip timer;
    KeyboardBuffer keyboard;
    EventQueue events;
    HeldInput held;
    MachineScreen screen;
    ServiceLog services;
    TimingLog timing_log;
    Trace trace;
    InputRecording input_recording;

    void (*break_handler)() = nullptr;
    bool in_break = false;

    // ---- time (machine_time.cpp) ----
    uint64_t now() const { return clock->now(); }
    // Every tick since the last call runs the tick vector and then fires its
    // input events; the host's input is taken; a pending interrupt signal runs
    // the program's handler.
    void sync() override;
    void fire_events(uint64_t tick);
    // The program polled without waiting.
    void note_poll();
    // Until the time reaches deadline (in timer periods), or until input
    // arrives; forever: no deadline at all. What was drawn since the last
    // wait is shown first.
    void wait_until(uint64_t deadline, bool forever);
    uint64_t next_event_time() const override;
    [[noreturn]] void no_end() override;

    // ---- the keyboard (machine_keyboard.cpp) ----
    uint16_t read_key();
    bool key_available();
    uint8_t shift_state();
    // Sleeps until a key is pressed or an input event fires; the waking key is taken.
    void power_off();

    // ---- the screen (machine_screen.cpp's device, opened on this host) ----
    bool open_screen() { return screen.open_on(*host); }
    void close_screen() { screen.close_on(*host); }
    void screen_changed() { screen.dirty = true; }

    // ---- the host's input (machine_input.cpp) ----
    void host_key(uint16_t key_word) override;
    void host_ctrl(bool held) override;
    void host_interrupt() override;

    // ---- what the clocks need ----
    uint64_t inputs_taken() const override { return keyboard.inputs(); }
    bool key_waiting() const override { return !keyboard.keys.empty(); }
    bool has_keyboard() const override { return host->has_keyboard(); }
    void sleep(int64_t timeout_ns) override { host->wait(timeout_ns, *this); }

private:
    // What the program gets, from the host or from an input event, recorded as
    // it gets it.
    void take_key(uint16_t key_word);
    void take_ctrl(bool held);
    void take_break();
    // An input event, from the events file or held, handed to the program.
    void take_input(const InputEvent& e);
    void take_held_input();
    void note_shift_read();
    void open_files();
};

// The machine the seam's functions act on: the one started last. Only the
// machine's own parts and the tests call it.
Machine& the_machine();

// Ends the running machine's own business (host closed, terminal restored).
// Called from the process exit; safe to call twice.
void machine_stop();

// Writes the running machine's visible screen to a PNG file; false on failure.
bool mach_write_shot(const std::string& path);
