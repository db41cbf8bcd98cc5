// The program's start, the same in every build of it: the machine's settings
// read, the host chosen among the offers of that build and handed to the
// machine, then the demonstration. Each build's main says only which hosts it
// offers.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "driver/demo.h"
#include "host/host.h"
#include "platform/machine.h"

[[noreturn]] inline void start_program(const std::vector<HostOffer>& hosts, int argc, char** argv) {
    MachineSettings settings;
    std::string err;
    if (!machine_read_settings(settings, err, host_names(hosts))) {
        std::printf("%s\n", err.c_str());
        std::fflush(stdout);
        std::exit(1);
    }
    machine_start(settings, choose_host(hosts, settings.host));
    demo_main(argc, argv);
}
