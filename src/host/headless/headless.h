// The headless host: no screen and no keyboard but the input events. Waits
// sleep on the monotonic clock; a signal cuts them short.
#pragma once

#include <memory>

#include "seam/host.h"

class HeadlessHost : public Host {
public:
    // shows: whether its screen opens; false for a host on which the graphics
    // mode set fails, as on a display that cannot take the mode (for tests).
    explicit HeadlessHost(bool shows) : shows_(shows) {}
    bool open_screen(const HostFrame&) override;
    void close_screen() override {}
    void present(const HostFrame&) override {}
    void poll(HostInput&) override {}
    void wait(int64_t timeout_ns, HostInput&) override;
    bool has_keyboard() const override { return false; }

private:
    bool shows_;
};

std::unique_ptr<Host> make_headless_host();
