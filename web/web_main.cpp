// The page's program: the machine switched on with the web host, then the
// demonstration, as the native program does with the host it chooses. The page
// hands the settings over as the VIREO_ variables of the module's environment.
#include <vector>

#include "host/web/web_host.h"
#include "start/choose_host.h"
#include "start/program_start.h"

static const std::vector<HostOffer> hosts = {
    {"web", make_web_host},
};

int main(int argc, char** argv) { start_program(hosts, argc, argv); }
