// The program's start, the same in every build of it: the machine's settings
// read, the host chosen among the offers of that build, the machine made with
// it and switched on, then the demonstration. Each build's main says only which hosts it
// offers.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "data/loaders.h"
#include "driver/demo.h"
#include "machine/machine_core.h"
#include "seam/machine.h"
#include "start/choose_host.h"

// What the trace notes beside each moment: where the interpreter stands in
// the script it runs, "script POS END" with both counted in bytes from the
// script's start. POS is past the bytes read so far, so the action under way
// holds byte POS - 1; POS = END once the script has run out (the menu).
inline std::string trace_note() {
    if (!script_pos || !script_end) return "start";
    return "script " + std::to_string(script_pos - script_buffer) + " " +
           std::to_string(script_end - script_buffer);
}

[[noreturn]] inline void start_program(const std::vector<HostOffer>& hosts, int argc, char** argv) {
    MachineSettings settings;
    std::string err;
    if (!machine_read_settings(settings, err, host_names(hosts))) {
        std::printf("%s\n", err.c_str());
        std::fflush(stdout);
        std::exit(1);
    }
    static Machine machine(settings, choose_host(hosts, settings.host), {.trace_note = trace_note});
    machine.start();
    demo_main(argc, argv);
}
