// A build without giflib (the web page's, for one) records nothing: asking for
// a recording is told once, and the run goes on.
#include "machine/record_gif.h"

std::unique_ptr<ScreenRecording> start_gif_recording(const std::string&, const HostFrame&, int,
                                                     std::string& err) {
    err = "this build records no GIF (giflib was missing when it was built)";
    return nullptr;
}
