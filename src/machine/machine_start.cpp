// The machine made, switched on and off: its clock chosen, the input events
// read, the recordings and logs opened with their first lines, and on the way
// out the failures told; and the one machine the seam's functions act on.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "common/output_file.h"
#include "machine/machine_core.h"
#include "machine/settings.h"
#include "machine/signals.h"

namespace {

Machine* current = nullptr;

// The clock the settings name. A recording of the input is replayed on the
// virtual clock; on the real one the recorded run keeps to the virtual clock's
// time, at the real pace. So does a run fast-forwarded to a tick: up to it, the
// virtual clock's time goes on without waiting for the monotonic clock.
std::unique_ptr<MachineClock> clock_for(const MachineSettings& s) {
    if (s.clock == MachineSettings::Clock::virtual_clock) return make_virtual_clock();
    if (!s.record_input.empty() || s.fast_forward > 0) return make_paced_clock(s.fast_forward * TICK_PERIODS);
    return make_real_clock();
}

const char* machine_name(const MachineSettings& s) {
    return s.machine == MachineSettings::Kind::pc ? "pc" : "handheld";
}

// The input recording's first line: what made it and what the replay needs besides.
std::string record_input_header(const MachineSettings& s) {
    const std::string name = machine_name(s);
    std::string text = "the input of a session, recorded on the " + name;
    text += s.clock == MachineSettings::Clock::virtual_clock ? ", virtual clock" : ", real clock";
    if (!s.host.empty()) text += ", " + s.host + " host";
    return text + "; replay with VIREO_CLOCK=virtual" + machine_replay_settings(s);
}

// The clock as the timing log's first line names it.
const char* clock_name(const MachineSettings& s) {
    if (s.clock == MachineSettings::Clock::virtual_clock) return "virtual clock";
    return s.record_input.empty() ? "real clock, on the monotonic clock"
                                  : "paced clock, its times on the monotonic clock";
}

[[noreturn]] void refuse_start(const std::string& line) {
    print_line(line);
    std::exit(1);
}

void stop_at_exit() { machine_stop(); }

}  // namespace

Machine& the_machine() { return *current; }

void machine_stop() {
    if (current) current->stop();
}


Machine::Machine(MachineSettings s, std::unique_ptr<Host> h, MachineParts parts)
    : settings(std::move(s)), host(std::move(h)),
      clock(parts.clock ? std::move(parts.clock) : clock_for(settings)), date(parts.date) {
    screen.handheld = settings.machine == MachineSettings::Kind::handheld;
    screen.final_shot = settings.final_shot;
    screen.full_screen = settings.full_screen;
    trace.note = parts.trace_note;
}

Machine::~Machine() {
    if (current == this) current = nullptr;
}

void Machine::open_files() {
    const MachineSettings& s = settings;
    std::string err;
    if (!s.input_path.empty() && !events.read(s.input_path, err)) refuse_start(err);
    if (!s.record_input.empty()) {
        if (!input_recording.open(s.record_input, record_input_header(s), err)) refuse_start(err);
        held.holding = true;
    }
    if (!s.timing_log.empty() && !timing_log.open(s.timing_log, clock_name(s), err)) refuse_start(err);
    if (!s.trace.empty() && !trace.open(s.trace, machine_name(s), err)) refuse_start(err);
    // A pipe that nobody reads would hold the recording's start, or lose the
    // final shot at the end: refused now, as the input recording's is.
    std::string why;
    if (!s.final_shot.empty() && !hold_pipe_reader(s.final_shot, screen.final_shot_reader, why))
        refuse_start("VIREO: cannot write the shot " + s.final_shot + " (" + why + ")");
}

void Machine::start() {
    current = this;
    set_interrupt_pending(false);
    open_files();
    if (!settings.record_path.empty()) {
        int held = -1;
        std::string why;
        if (!hold_pipe_reader(settings.record_path, held, why))
            refuse_start("VIREO: cannot write the recording " + settings.record_path + " (" + why + ")");
        screen.start_recording(settings.record_path, settings.record_scale);
        if (held >= 0) ::close(held);
    }
    static bool exit_registered = false;
    if (!exit_registered) {
        exit_registered = true;
        install_signal_handlers();
        std::atexit(stop_at_exit);
    }
    fire_events(0);
}

void Machine::stop() {
    host->shutdown();
    screen.end_recording(timer.ticks_done);
    // Each failure's line after the one before, if there was one, on a line
    // of its own.
    bool told = screen.recording_failure.told;
    told = input_recording.tell_failure(told) || told;
    told = timing_log.close(told) || told;
    trace.close(told);
}

[[noreturn]] void Machine::no_end() {
    in_break = true;
    host->shutdown();
    bool told = timing_log.close(false);
    told = trace.close(told) || told;
    std::printf("%sVIREO: the program waits for input that can no longer come (no input event"
                " is left); stopped.\n", told ? "" : "\n");
    std::fflush(stdout);
    screen.end_recording(timer.ticks_done);
    input_recording.tell_failure(true);
    std::_Exit(1);
}
