// A host for tests that shows nothing and takes no input: a test's own host
// overrides only what it watches.
#pragma once

#include <memory>

#include "host/headless/headless.h"
#include "seam/host.h"

class QuietHost : public Host {
public:
    bool open_screen(const HostFrame&) override { return true; }
    void close_screen() override {}
    void present(const HostFrame&) override {}
    void poll(HostInput&) override {}
    void wait(int64_t, HostInput&) override {}
    bool has_keyboard() const override { return true; }
};

// The headless host whose screen cannot be opened: the graphics mode set fails
// on it, as on a display that cannot take the mode.
inline std::unique_ptr<Host> make_screenless_host() { return std::make_unique<HeadlessHost>(false); }
