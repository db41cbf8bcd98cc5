// A fresh substitute machine for unit tests: headless, virtual clock.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "host/headless/headless.h"
#include "machine/machine_state.h"
#include "seam/machine.h"

// A test that records what the machine shows hands in its own host.
inline void start_test_machine(MachineSettings::Kind kind = MachineSettings::Kind::handheld,
                               const std::string& events_path = "",
                               std::unique_ptr<Host> host = make_headless_host()) {
    MachineSettings s;
    s.machine = kind;
    s.clock = MachineSettings::Clock::virtual_clock;
    s.input_path = events_path;
    machine_start(s, std::move(host));
}

constexpr uint64_t TICK = 65536;  // timer periods in one tick

// Moves the virtual clock on until mach_millis reports ms (never back).
inline void set_machine_millis(uint32_t ms) {
    machine_set_virtual_time((static_cast<uint64_t>(ms) * 1193182 + 999) / 1000);
}
