// The one structure that holds the substitute machine, and the entry points its
// parts (the services, the graphics library) and the tests use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "machine/clock.h"
#include "machine/input_events.h"
#include "machine/record_gif.h"
#include "seam/host.h"
#include "seam/machine.h"

constexpr uint64_t PIT_HZ = 1193182;     // the timer chip's input, periods a second
constexpr uint64_t TICK_PERIODS = 65536;  // periods in one tick

struct MachineState : HostInput {
    MachineSettings settings;
    std::unique_ptr<Host> host;  // handed in at the start; never null while running

    // Clock: time in periods of the 1193182 Hz timer input; the real one until
    // the start sets the one the settings name.
    std::unique_ptr<MachineClock> clock = make_real_clock();
    uint64_t ticks_done = 0;  // the last tick whose vector has run
    bool interrupts_enabled = true;
    InterruptHandler tick_vector = nullptr;
    uint16_t latched_count = 0;
    bool latch_low_next = true;

    // Keyboard: the BIOS buffer of key words and the shift state.
    std::deque<uint16_t> keys;
    uint8_t shift_state = 0;
    uint64_t keys_arrived = 0;    // key presses seen, kept or not
    uint64_t inputs_arrived = 0;  // other inputs: Ctrl, events
    uint32_t spins = 0;
    uint32_t held_reads = 0;  // shift-state reads in a row with Ctrl held for good

    std::vector<InputEvent> events;
    size_t next_event = 0;

    void (*break_handler)() = nullptr;
    bool in_break = false;

    // While the input is recorded (VIREO_RECORD_INPUT), the host's input and
    // the signals are held from their arrival to the next tick, and the program
    // gets them there, after the tick vector, as it gets the input events: so
    // the tick in the recording is all it takes to hand them over again.
    bool holding_input = false;
    std::vector<InputEvent> held_input;
    bool break_taken = false;  // the program got the interrupt at a tick

    bool screen_open = false;
    bool screen_dirty = false;

    // The date the machine reports; the host's local date unless a test fixes it.
    bool date_fixed = false;
    int fixed_month = 0, fixed_day = 0, fixed_year = 0;

    // The screen's recording (VIREO_RECORD), null when none or when its file
    // could not be made; why it failed is told in one line, once, at the end.
    std::unique_ptr<ScreenRecording> recording;
    std::string recording_failure;
    bool recording_told = false;

    bool recording_services = false;       // only a test that asks for the log pays for it
    std::vector<std::string> service_log;  // the latest services called, in order, for tests

    void host_key(uint16_t key_word) override;
    void host_ctrl(bool held) override;
    void host_interrupt() override;
};

extern MachineState machine;

uint64_t machine_now();
uint64_t machine_ticks_delivered();
// Moves the virtual clock on to periods (never back); tests only.
void machine_set_virtual_time(uint64_t periods);
// The date every later mach_get_date reports, until the machine starts again; tests only.
void machine_set_date(int month, int day, int year);
// When the next input event fires, in timer periods; UINT64_MAX when none is left.
uint64_t machine_next_event_time();
void machine_sync();
void machine_fire_events(uint64_t tick);
void machine_note_poll();
void machine_wait_until(uint64_t deadline, bool forever);
[[noreturn]] void machine_no_end();
// One line of the machine's own (a complaint) on standard output, as every
// VIREO: line goes, with its unprintable bytes escaped.
void machine_line(const std::string& text);

uint16_t machine_read_key();
bool machine_key_available();
uint8_t machine_shift_state();
void machine_power_off();

bool machine_signal_pending();
// Input held for the next tick (only while the input is recorded).
bool machine_input_held();

// The service log: the services called, in order, recorded only from the moment
// a test asks for it, until the machine starts again. It keeps at most this many
// calls: the display front asks the machine at every drawing call, so a long run
// would otherwise grow it for ever. When it is full the older half is dropped.
constexpr size_t SERVICE_LOG_LIMIT = 4096;
// Empties the log and records every service called from now on.
void machine_record_services();
void machine_log_service(const std::string& call);
const std::vector<std::string>& machine_service_log();
