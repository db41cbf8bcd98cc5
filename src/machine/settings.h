// The machine's settings: every VIREO_ variable read once, at the program's
// start, into one structure (docs/machine.md names them all).
//
// Use:
//   MachineSettings s;  std::string err;
//   if (!machine_read_settings(s, err, host_names)) { puts(err); exit(1); }
//   static Machine machine(s, host);   // machine/machine_core.h
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct MachineSettings {
    enum class Kind { pc, handheld };
    enum class Clock { real, virtual_clock };

    Kind machine = Kind::pc;
    std::string host;         // VIREO_HOST as given, empty to let the program choose
    Clock clock = Clock::real;
    std::string input_path;   // VIREO_INPUT, empty for none
    uint8_t status_port = 0;  // VIREO_STATUS_PORT
    bool video_none = false;  // VIREO_VIDEO=none
    std::string final_shot;   // VIREO_FINAL_SHOT, empty for none
    // The screen recorded as an animated GIF: VIREO_RECORD (empty for none),
    // each pixel record_scale by record_scale (VIREO_RECORD_SCALE, 1 to 8).
    std::string record_path;
    int record_scale = 1;
    std::string record_input;  // VIREO_RECORD_INPUT, empty for none
    std::string timing_log;  // VIREO_TIMING_LOG, empty for none (machine/timing_log.h)
    std::string trace;       // VIREO_TRACE, empty for none (machine/trace.h)
    // VIREO_FAST_FORWARD: on the real clock, the run goes straight to this
    // tick as on the virtual clock, then on at the real pace; 0 for none.
    uint64_t fast_forward = 0;
    bool full_screen = false;  // VIREO_FULLSCREEN=1: the window fills the display
};

// Reads every VIREO_ variable from the environment. VIREO_HOST must be one of
// host_names (the hosts the program offers; the machine itself knows none). On a
// bad value returns false with err holding the line to print.
bool machine_read_settings(MachineSettings& s, std::string& err,
                           const std::vector<std::string>& host_names);

// ---- the table of the settings (settings.cpp), as the parts that list them
// read it: a setting added to the table is read, fuzzed and given back to a
// replay without any of them naming it.

// Every VIREO_ variable the machine reads, in the table's order.
std::vector<const char*> machine_setting_names();

// The settings that a replay of the recorded input needs as they were, as
// " NAME=value" each in the table's order, those at their default left out
// (the machine is always named): " VIREO_MACHINE=pc VIREO_STATUS_PORT=5".
std::string machine_replay_settings(const MachineSettings& s);
