// The page's program: the machine switched on with the web host, then the
// demonstration, as the native program does with the host it chooses. The page
// hands the settings over as the VIREO_ variables of the module's environment.
#include <cstdio>
#include <string>
#include <vector>

#include "driver/demo.h"
#include "host/host.h"
#include "platform/machine.h"

static const std::vector<HostOffer> hosts = {
    {"web", make_web_host},
};

int main(int argc, char** argv) {
    MachineSettings settings;
    std::string err;
    if (!machine_read_settings(settings, err, host_names(hosts))) {
        std::printf("%s\n", err.c_str());
        return 1;
    }
    machine_start(settings, choose_host(hosts, settings.host));
    demo_main(argc, argv);
}
