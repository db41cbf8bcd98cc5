// The program's entry: the machine is switched on, then the demonstration runs.
#include <cstdio>
#include <string>

#include "driver/demo.h"
#include "platform/machine.h"

int main(int argc, char** argv) {
    MachineSettings settings;
    std::string err;
    if (!machine_read_settings(settings, err)) {
        std::printf("%s\n", err.c_str());
        return 1;
    }
    machine_start(settings);
    demo_main(argc, argv);
}
