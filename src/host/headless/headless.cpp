// The headless host: no screen and no keyboard but the input events. Waits
// sleep on the monotonic clock; a signal cuts them short.
#include <cerrno>
#include <ctime>

#include "host/headless/headless.h"

namespace {

class HeadlessHost : public Host {
public:
    explicit HeadlessHost(bool shows) : shows_(shows) {}
    bool open_screen(const HostFrame&) override { return shows_; }
    void close_screen() override {}
    void present(const HostFrame&) override {}
    void poll(HostInput&) override {}
    void wait(int64_t timeout_ns, HostInput&) override {
        if (timeout_ns < 0) timeout_ns = 1000000000;  // woken by a signal or the next event
        timespec ts{static_cast<time_t>(timeout_ns / 1000000000),
                    static_cast<long>(timeout_ns % 1000000000)};
        nanosleep(&ts, nullptr);  // EINTR: a signal came; the machine looks at it
    }
    bool has_keyboard() const override { return false; }

private:
    bool shows_;
};

}  // namespace

std::unique_ptr<Host> make_headless_host() { return std::make_unique<HeadlessHost>(true); }
std::unique_ptr<Host> make_screenless_host() { return std::make_unique<HeadlessHost>(false); }
