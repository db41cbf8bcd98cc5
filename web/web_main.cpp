// The page's program: the machine switched on with the web host, then the
// demonstration, as the native program does with the host it chooses. The page
// hands the settings over as the VIREO_ variables of the module's environment.
//
// Beside it, what the page asks of the running program: the words on the
// screen each time they change (for the page's screen-reader text), and the
// machine's tick (the name of a picture of the screen).
#include <emscripten.h>

#include <string>
#include <vector>

#include "host/web/web_host.h"
#include "machine/machine_core.h"
#include "screen_words.h"
#include "start/choose_host.h"
#include "start/program_start.h"

extern "C" {
// The words on the screen have changed to these (UTF-8, one piece a line).
void vireo_words(const char* text);

// The machine's timer ticks since its start.
EMSCRIPTEN_KEEPALIVE double vireo_page_tick() {
    return static_cast<double>(the_machine().timer.ticks_done);
}
}

namespace {

void tell_words(const HostFrame& frame) {
    static std::string last;
    std::string now = screen_words(frame);
    if (now == last) return;
    last = now;
    vireo_words(now.c_str());
}

const std::vector<HostOffer> hosts = {
    {"web", make_web_host},
};

}  // namespace

int main(int argc, char** argv) {
    set_web_screen_watch(tell_words);
    start_program(hosts, argc, argv);
}
