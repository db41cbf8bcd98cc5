// The page's program: the machine switched on with the web host, then the
// demonstration, as the native program does with the host it chooses. The page
// hands the settings over as the VIREO_ variables of the module's environment.
//
// Beside it, what the page asks of the running program: the words on the
// screen each time they change (for the page's screen-reader text), the
// machine's tick (the name of a picture of the screen), and a recording of
// the screen as the canvas shows it, from the moment asked until it is
// stopped, made by the native recorder (machine/record_gif.h) into a file of
// the module's own, which the page offers as a download.
#include <emscripten.h>

#include <memory>
#include <string>
#include <vector>

#include "host/web/web_host.h"
#include "machine/machine_core.h"
#include "machine/record_gif.h"
#include "screen_words.h"
#include "start/choose_host.h"
#include "start/program_start.h"

extern "C" void vireo_words(const char* text);

namespace {

constexpr const char* RECORDING_FILE = "/vireo-recording.gif";
std::unique_ptr<ScreenRecording> recording;

// The canvas has just been drawn with frame.
void screen_drawn(const HostFrame& frame) {
    if (recording) recording->show(frame, the_machine().timer.ticks_done);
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

extern "C" {

// The machine's timer ticks since its start.
EMSCRIPTEN_KEEPALIVE double vireo_page_tick() {
    return static_cast<double>(the_machine().timer.ticks_done);
}

// Whether this build has the recorder (giflib compiled in).
EMSCRIPTEN_KEEPALIVE int vireo_page_can_record() { return VIREO_PAGE_RECORDING; }

// Starts the recording of the screen from now (1), or ends it and completes
// its file (0). Gives 1 when it did so, 0 when this build has no recorder or
// the file could not be written.
EMSCRIPTEN_KEEPALIVE int vireo_page_record(int on) {
    Machine& m = the_machine();
    if (on) {
        std::string err;
        recording = start_gif_recording(RECORDING_FILE, m.screen.frame(), 1, err);
        if (recording) recording->show(m.screen.frame(), m.timer.ticks_done);
        return recording ? 1 : 0;
    }
    if (!recording) return 0;
    recording->finish(m.screen.frame(), m.timer.ticks_done);
    const bool whole = recording->error().empty();
    recording.reset();
    return whole ? 1 : 0;
}
}

int main(int argc, char** argv) {
    set_web_screen_watch(screen_drawn);
    start_program(hosts, argc, argv);
}
