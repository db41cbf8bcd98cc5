// A fresh substitute machine for unit tests: headless, virtual clock.
#pragma once

#include <gtest/gtest.h>

#include "platform/machine.h"
#include "platform/machine_state.h"

inline void start_test_machine(MachineSettings::Kind kind = MachineSettings::Kind::handheld,
                               const std::string& events_path = "") {
    MachineSettings s;
    s.machine = kind;
    s.host = MachineSettings::HostKind::headless;
    s.clock = MachineSettings::Clock::virtual_clock;
    s.input_path = events_path;
    machine_start(s);
}

constexpr uint64_t TICK = 65536;  // timer periods in one tick
