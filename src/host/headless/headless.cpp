// The headless host: no screen and no keyboard but the input events.
#include "host/headless/headless.h"

#include <ctime>

bool HeadlessHost::open_screen(const HostFrame&) { return shows_; }

void HeadlessHost::wait(int64_t timeout_ns, HostInput&) {
    if (timeout_ns < 0) timeout_ns = 1000000000;  // woken by a signal or the next event
    timespec ts{static_cast<time_t>(timeout_ns / 1000000000),
                static_cast<long>(timeout_ns % 1000000000)};
    nanosleep(&ts, nullptr);  // EINTR: a signal came; the machine looks at it
}

std::unique_ptr<Host> make_headless_host() { return std::make_unique<HeadlessHost>(true); }
