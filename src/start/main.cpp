// The program's entry: the host is chosen, the machine is switched on with it,
// then the demonstration runs.
#include <vector>

#include "host/headless/headless.h"
#include "host/terminal/terminal_host.h"
#include "host/window/window_host.h"
#include "start/choose_host.h"
#include "start/program_start.h"

// The hosts the program offers, in the order the automatic choice tries them:
// a window when a display can be opened, else the terminal when standard output
// is one, else headless. Each host is one file in src/host; offering a new one
// is one more line here.
static const std::vector<HostOffer> hosts = {
    {"window", make_window_host, true},
    {"terminal", make_terminal_host},
    {"headless", make_headless_host},
};

int main(int argc, char** argv) { start_program(hosts, argc, argv); }
