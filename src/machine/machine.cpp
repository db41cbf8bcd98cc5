// The substitute machine's core: the timer tick, the keyboard buffer, the input
// events, the waits and the interrupt signal. How time passes is its clock's
// business (clock_real.cpp, clock_virtual.cpp); where the screen shows and the
// keys come from is the business of the host it was handed.
#include "seam/machine.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "machine/input_events.h"
#include "machine/machine_internal.h"
#include "machine/machine_state.h"
#include "machine/record_input.h"
#include "machine/timing_log.h"
#include "machine/trace.h"

namespace {

constexpr size_t KEY_BUFFER_KEYS = 15;  // a BIOS buffer holds fifteen key words
// Polls without a wait in between, after which the machine treats the program as
// spinning and lets time move on.
constexpr uint32_t SPIN_LIMIT = 20000;
// Reads of the shift state that find Ctrl held when nothing can let it go any
// more, after which the program is taken to wait for it.
constexpr uint32_t HELD_READS_LIMIT = 64;

volatile std::sig_atomic_t signal_pending = 0;
// A stop asked for (SIGTSTP), and the process going on again (SIGCONT).
volatile std::sig_atomic_t stop_pending = 0;
volatile std::sig_atomic_t continued = 0;

void on_signal(int) { signal_pending = 1; }
void on_stop(int) { stop_pending = 1; }
void on_continue(int) { continued = 1; }

// Every signal that would end the process ends it as the interrupt does: the
// program's break handling runs, the screen and the terminal are given back.
// SIGPIPE among them: a write to a reader that went away is then an error the
// write reports, not the end of the process before the terminal is restored.
constexpr int ENDING_SIGNALS[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGPIPE,
                                  SIGALRM, SIGTERM, SIGUSR1, SIGUSR2};

void install_signal_handlers() {
    struct sigaction sa {};
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;  // no restart: a blocking read comes back to notice it
    sa.sa_handler = on_signal;
    for (int sig : ENDING_SIGNALS) sigaction(sig, &sa, nullptr);
    sa.sa_handler = on_stop;
    sigaction(SIGTSTP, &sa, nullptr);
    sa.sa_handler = on_continue;
    sigaction(SIGCONT, &sa, nullptr);
}

// A stop asked for gives the terminal back and stops the process; when it goes
// on, however it was stopped, the host takes the terminal again and draws the
// whole screen.
void take_stop_and_continue() {
    if (stop_pending) {
        stop_pending = 0;
        if (machine.host) machine.host->suspend();
        std::fflush(stdout);
        std::raise(SIGSTOP);  // comes back at SIGCONT
        continued = 1;
    }
    if (continued) {
        continued = 0;
        if (machine.host) machine.host->resume();
    }
}

void default_tick_handler() {}

}  // namespace

MachineState machine;

// ---- the host's input --------------------------------------------------

// What the program gets, from the host or from an input event, recorded as it
// gets it.
static void take_key(uint16_t key_word) {
    InputEvent e;
    e.key_word = key_word;
    record_input(machine.ticks_done, e);
    if (machine.keys.size() < KEY_BUFFER_KEYS) machine.keys.push_back(key_word);
    ++machine.keys_arrived;
    if (timing_log_on()) timing_log_key(key_word, machine.clock->measured());
}

static void take_ctrl(bool held) {
    InputEvent e;
    e.kind = held ? InputEvent::Kind::ctrl_down : InputEvent::Kind::ctrl_up;
    record_input(machine.ticks_done, e);
    if (held) machine.shift_state |= 0x04;
    else machine.shift_state &= static_cast<uint8_t>(~0x04);
    ++machine.inputs_arrived;
}

static void take_break() {
    InputEvent e;
    e.kind = InputEvent::Kind::interrupt;
    record_input(machine.ticks_done, e);
    machine.break_taken = true;
    signal_pending = 1;
}

// Input that arrived between two ticks, kept for the next one (while the input
// is recorded).
static void hold_input(InputEvent::Kind kind, uint16_t key_word = 0) {
    if (kind == InputEvent::Kind::interrupt) {
        for (const InputEvent& e : machine.held_input)
            if (e.kind == kind) return;  // one interrupt is as good as two
    }
    InputEvent e;
    e.kind = kind;
    e.key_word = key_word;
    machine.held_input.push_back(e);
}

static void take_held_input() {
    std::vector<InputEvent> held;
    held.swap(machine.held_input);
    for (const InputEvent& e : held) {
        switch (e.kind) {
            case InputEvent::Kind::key: take_key(e.key_word); break;
            case InputEvent::Kind::ctrl_down: take_ctrl(true); break;
            case InputEvent::Kind::ctrl_up: take_ctrl(false); break;
            case InputEvent::Kind::interrupt: take_break(); break;
            case InputEvent::Kind::shot: break;
        }
    }
}

bool machine_input_held() { return !machine.held_input.empty(); }

void MachineState::host_key(uint16_t key_word) {
    if (holding_input) hold_input(InputEvent::Kind::key, key_word);
    else take_key(key_word);
}

void MachineState::host_ctrl(bool held) {
    if (holding_input) hold_input(held ? InputEvent::Kind::ctrl_down : InputEvent::Kind::ctrl_up);
    else take_ctrl(held);
}

void MachineState::host_interrupt() { signal_pending = 1; }

// ---- the machine's own lines ----------------------------------------------

// Every line of the machine's own goes to standard output, its bytes printable.
void machine_line(const std::string& text) {
    std::printf("%s\n", printable(text).c_str());
    std::fflush(stdout);
}

// The whole of an events file: a regular file or a pipe that can be read. A
// directory or a device would read as nothing, or never end.
static bool read_events_file(const std::string& path, std::string& text, std::string& err) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        err = "VIREO: cannot read the input events file " + path + " (" + std::strerror(errno) + ")";
        return false;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !(S_ISREG(st.st_mode) || S_ISFIFO(st.st_mode))) {
        close(fd);
        err = "VIREO: the input events file " + path + " is not a regular file or a pipe";
        return false;
    }
    char buf[65536];
    for (;;) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n == 0) break;
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            err = "VIREO: cannot read the input events file " + path + " (" + std::strerror(errno) + ")";
            close(fd);
            return false;
        }
        text.append(buf, static_cast<size_t>(n));
    }
    close(fd);
    return true;
}

// ---- start and stop ----------------------------------------------------

// The recording's first line: what made it and what the replay needs besides.
static std::string record_input_header(const MachineSettings& s) {
    const std::string machine_name = s.machine == MachineSettings::Kind::pc ? "pc" : "handheld";
    std::string text = "the input of a session, recorded on the " + machine_name;
    text += s.clock == MachineSettings::Clock::virtual_clock ? ", virtual clock" : ", real clock";
    if (!s.host.empty()) text += ", " + s.host + " host";
    text += "; replay with VIREO_CLOCK=virtual VIREO_MACHINE=" + machine_name;
    if (s.status_port != 0) text += " VIREO_STATUS_PORT=" + std::to_string(s.status_port);
    if (s.video_none) text += " VIREO_VIDEO=none";
    return text;
}

static void machine_exit_handler() { machine_stop(); }

void machine_start(const MachineSettings& s, std::unique_ptr<Host> host) {
    if (machine.host) machine.host->shutdown();
    machine.host.reset();
    machine.~MachineState();
    new (&machine) MachineState();
    machine.settings = s;
    machine.clock = s.clock == MachineSettings::Clock::virtual_clock ? make_virtual_clock()
                                                                     : make_real_clock();
    // A recording of the input is replayed on the virtual clock; on the real
    // one the recorded run keeps to the virtual clock's time, at the real pace.
    // So does a run fast-forwarded to a tick: up to it, the virtual clock's time
    // goes on without waiting for the monotonic clock.
    if ((!s.record_input.empty() || s.fast_forward > 0) && s.clock == MachineSettings::Clock::real)
        machine.clock = make_paced_clock(s.fast_forward * TICK_PERIODS);
    machine.tick_vector = default_tick_handler;
    signal_pending = 0;

    if (!s.input_path.empty()) {
        std::string text, err;
        if (!read_events_file(s.input_path, text, err) ||
            !parse_input_events(text, s.input_path, machine.events, err)) {
            machine_line(err);
            std::fflush(stdout);
            std::exit(1);
        }
    }
    record_input_close();
    if (!s.record_input.empty()) {
        std::string err;
        if (!record_input_open(s.record_input, record_input_header(s), err)) {
            machine_line(err);
            std::fflush(stdout);
            std::exit(1);
        }
        machine.holding_input = true;
    }
    // The timing log, opened afresh by every start that names one.
    timing_log_close();
    if (!s.timing_log.empty()) {
        std::string err;
        const char* clock = s.clock == MachineSettings::Clock::virtual_clock ? "virtual clock"
                            : s.record_input.empty() ? "real clock, on the monotonic clock"
                                                     : "paced clock, its times on the monotonic clock";
        if (!timing_log_open(s.timing_log, clock, err)) {
            machine_line(err);
            std::exit(1);
        }
    }

    trace_close();
    if (!s.trace.empty()) {
        std::string err;
        if (!trace_open(s.trace, s.machine == MachineSettings::Kind::pc ? "pc" : "handheld", err)) {
            machine_line(err);
            std::exit(1);
        }
    }

    machine.host = std::move(host);
    if (!s.record_path.empty()) machine_start_recording();

    static bool handlers_installed = false;
    if (!handlers_installed) {
        handlers_installed = true;
        install_signal_handlers();
        std::atexit(machine_exit_handler);
    }
    machine_fire_events(0);
}

void machine_stop() {
    if (machine.host) machine.host->shutdown();
    machine_end_recording();
    // After the screen recording's line, if it had one, on a line of its own.
    record_input_tell_failure(machine.recording_told);
    timing_log_close();
    trace_close();
}

const MachineSettings& machine_settings() { return machine.settings; }

// ---- time --------------------------------------------------------------

uint64_t machine_now() { return machine.clock->now(); }

uint64_t machine_ticks_delivered() { return machine.ticks_done; }

void machine_set_virtual_time(uint64_t periods) { machine.clock->move_to(periods); }

uint64_t machine_next_event_time() {
    // Held input comes with the next tick.
    if (!machine.held_input.empty()) {
        uint64_t held = (machine.ticks_done + 1) * TICK_PERIODS;
        if (machine.next_event >= machine.events.size()) return held;
        return std::min(held, machine.events[machine.next_event].tick * TICK_PERIODS);
    }
    if (machine.next_event >= machine.events.size()) return UINT64_MAX;
    return machine.events[machine.next_event].tick * TICK_PERIODS;
}

void machine_fire_events(uint64_t tick) {
    while (machine.next_event < machine.events.size() &&
           machine.events[machine.next_event].tick <= tick) {
        const InputEvent& e = machine.events[machine.next_event++];
        ++machine.inputs_arrived;
        switch (e.kind) {
            case InputEvent::Kind::key: take_key(e.key_word); break;
            case InputEvent::Kind::ctrl_down: take_ctrl(true); break;
            case InputEvent::Kind::ctrl_up: take_ctrl(false); break;
            case InputEvent::Kind::interrupt: take_break(); break;
            case InputEvent::Kind::shot:
                if (!mach_write_shot(e.path)) machine_line("VIREO: cannot write the shot " + e.path);
                break;
        }
    }
}

// Brings the machine up to the present: every tick since the last call runs the
// tick vector and then fires its input events; a pending interrupt signal runs
// the program's handler.
void machine_sync() {
    if (machine.interrupts_enabled) {
        uint64_t target = machine_now() / TICK_PERIODS;
        const uint64_t delivered = machine.clock->measured();
        while (machine.ticks_done < target) {
            ++machine.ticks_done;
            machine.tick_vector();
            if (timing_log_on())
                timing_log_tick(machine.ticks_done, machine.ticks_done * TICK_PERIODS, delivered);
            machine_fire_events(machine.ticks_done);
            take_held_input();
        }
    }
    if (machine.host) machine.host->poll(machine);
    take_stop_and_continue();
    if (signal_pending && !machine.in_break && machine.holding_input && !machine.break_taken) {
        // A signal or the host's interrupt: the program gets it at the next tick.
        signal_pending = 0;
        hold_input(InputEvent::Kind::interrupt);
    }
    if (signal_pending && !machine.in_break) {
        signal_pending = 0;
        machine.in_break = true;
        if (machine.break_handler) machine.break_handler();  // never returns
        // The platform's own handling before the program installs its handler.
        std::fflush(stdout);
        std::exit(1);
    }
}

void machine_note_poll() {
    if (++machine.spins < SPIN_LIMIT) return;
    machine.spins = 0;
    machine.clock->spin();
}

[[noreturn]] void machine_no_end() {
    machine.in_break = true;
    if (machine.host) machine.host->shutdown();
    timing_log_close();
    trace_close();
    std::printf("\nVIREO: the program waits for input that can no longer come (no input event"
                " is left); stopped.\n");
    std::fflush(stdout);
    machine_end_recording();
    record_input_tell_failure(true);
    std::_Exit(1);
}

// Waits until the machine's time reaches deadline (in timer periods), or until
// input arrives. forever: no deadline at all. What was drawn since the last wait
// is shown first: a host presents the screen only when the program waits.
void machine_wait_until(uint64_t deadline, bool forever) {
    machine.spins = 0;
    const bool presented = machine.screen_dirty && machine.host;
    if (presented) {
        machine.screen_dirty = false;
        machine.host->present(machine_frame());
        machine_record_frame();
        if (timing_log_on()) timing_log_present(machine.clock->measured());
    }
    if (trace_on()) trace_wait(machine.clock->now(), machine_frame(), presented);
    if (!timing_log_on()) return machine.clock->wait_until(deadline, forever);
    timing_log_write_some();  // now, before the sleep, not after it
    const uint64_t inputs_before = machine.inputs_arrived + machine.keys_arrived;
    machine.clock->wait_until(deadline, forever);
    timing_log_wait(deadline, forever, machine.clock->measured(),
                    machine.inputs_arrived + machine.keys_arrived != inputs_before);
}

void mach_wait_tick() {
    machine_sync();
    uint64_t now = machine_now();
    machine_wait_until((now / TICK_PERIODS + 1) * TICK_PERIODS, false);
}

void mach_wait_periods(uint32_t count) {
    machine_sync();
    machine_wait_until(machine_now() + count, false);
}

// ---- the keyboard --------------------------------------------------------

uint16_t machine_read_key() {
    machine_sync();
    while (machine.keys.empty()) {
        machine_wait_until(0, true);
        machine_sync();
    }
    uint16_t w = machine.keys.front();
    machine.keys.pop_front();
    return w;
}

bool machine_key_available() {
    machine_sync();
    machine_note_poll();
    return !machine.keys.empty();
}

// Only input changes the shift state: once Ctrl is held with no input left to
// come, a program that keeps asking waits for what can never happen.
static void machine_note_shift_read() {
    bool stuck = (machine.shift_state & 0x04) && machine_next_event_time() == UINT64_MAX &&
                 machine.host && !machine.host->has_keyboard();
    if (!stuck) {
        machine.held_reads = 0;
        return;
    }
    if (++machine.held_reads < HELD_READS_LIMIT) return;
    machine.held_reads = 0;
    machine.clock->waits_for_no_input();
}

uint8_t machine_shift_state() {
    machine_sync();
    machine_note_poll();
    machine_note_shift_read();
    return machine.shift_state;
}

// Sleeps until a key is pressed or an input event fires; the waking key is taken.
void machine_power_off() {
    machine_sync();
    uint64_t keys_before = machine.keys_arrived;
    uint64_t inputs_before = machine.inputs_arrived;
    size_t queued = machine.keys.size();
    while (machine.keys_arrived == keys_before && machine.inputs_arrived == inputs_before)
        machine_wait_until(0, true);
    if (machine.keys.size() > queued) machine.keys.erase(machine.keys.begin() + queued);
}

// ---- ports and the vector ------------------------------------------------

uint8_t mach_inportb(uint16_t port) {
    if (port == 0x40) {
        // The latched count, low byte first, then high byte.
        uint8_t v = machine.latch_low_next ? machine.latched_count & 0xFF
                                           : machine.latched_count >> 8;
        machine.latch_low_next = !machine.latch_low_next;
        return v;
    }
    machine_sync();
    if (port == 0xE300) return machine.settings.status_port;
    return 0xFF;
}

void mach_outportb(uint16_t port, uint8_t v) {
    if (port == 0x43 && (v & 0xF0) == 0x00) {
        // Latch channel 0: the count runs down from 65536 (read as 0) in each tick.
        machine_sync();
        uint64_t into = machine_now() % TICK_PERIODS;
        machine.latched_count = static_cast<uint16_t>((TICK_PERIODS - into) & 0xFFFF);
        machine.latch_low_next = true;
    }
}

InterruptHandler mach_getvect(uint8_t vector) {
    return vector == 0x1C ? machine.tick_vector : nullptr;
}

void mach_setvect(uint8_t vector, InterruptHandler handler) {
    if (vector != 0x1C) return;
    machine.tick_vector = handler ? handler : default_tick_handler;
    machine_log_service(handler == default_tick_handler || !handler ? "setvect 1C bios"
                                                                    : "setvect 1C hook");
}

void mach_disable() { machine.interrupts_enabled = false; }

// Ticks held back meanwhile are delivered at the next platform call.
void mach_enable() { machine.interrupts_enabled = true; }

// ---- DOS -----------------------------------------------------------------

void mach_install_break_handler(void (*handler)()) {
    machine.break_handler = handler;
    machine_sync();
}

uint32_t mach_millis() {
    return static_cast<uint32_t>(static_cast<unsigned __int128>(machine_now()) * 1000 / PIT_HZ);
}

void machine_set_date(int month, int day, int year) {
    machine.date_fixed = true;
    machine.fixed_month = month;
    machine.fixed_day = day;
    machine.fixed_year = year;
}

void mach_get_date(int& month, int& day, int& year) {
    if (machine.date_fixed) {
        month = machine.fixed_month;
        day = machine.fixed_day;
        year = machine.fixed_year;
        return;
    }
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    month = tm.tm_mon + 1;
    day = tm.tm_mday;
    year = tm.tm_year + 1900;
}

bool machine_signal_pending() { return signal_pending != 0; }

void machine_record_services() {
    machine.service_log.clear();
    machine.recording_services = true;
}

void machine_log_service(const std::string& call) {
    if (!machine.recording_services) return;
    std::vector<std::string>& log = machine.service_log;
    if (log.size() >= SERVICE_LOG_LIMIT) log.erase(log.begin(), log.begin() + SERVICE_LOG_LIMIT / 2);
    log.push_back(call);
}

const std::vector<std::string>& machine_service_log() { return machine.service_log; }
