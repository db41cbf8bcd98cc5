// A fresh substitute machine for unit tests: headless, virtual clock, a date
// of the test's own if it likes. The test's machine is the one the seam's
// functions act on until the next is made.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "host/headless/headless.h"
#include "machine/machine_core.h"
#include "seam/machine.h"

// The machine a test made last (the_machine() is the same one).
inline std::unique_ptr<Machine>& test_machine_slot() {
    static std::unique_ptr<Machine> m;
    return m;
}
inline Machine& test_machine() { return *test_machine_slot(); }

// Makes the test's machine from settings and starts it, in place of the one
// before (whose host is shut down first, as on a way out).
inline Machine& start_machine_with(const MachineSettings& s, std::unique_ptr<Host> host,
                                   MachineDate date = {}) {
    std::unique_ptr<Machine>& slot = test_machine_slot();
    if (slot) slot->host->shutdown();
    slot.reset();
    slot = std::make_unique<Machine>(s, std::move(host), MachineParts{.date = date});
    slot->start();
    return *slot;
}

// A test that records what the machine shows hands in its own host.
inline Machine& start_test_machine(MachineSettings::Kind kind = MachineSettings::Kind::handheld,
                                   const std::string& events_path = "",
                                   std::unique_ptr<Host> host = make_headless_host(),
                                   MachineDate date = {}) {
    MachineSettings s;
    s.machine = kind;
    s.clock = MachineSettings::Clock::virtual_clock;
    s.input_path = events_path;
    return start_machine_with(s, std::move(host), date);
}

constexpr uint64_t TICK = 65536;  // timer periods in one tick

// The test's machine's time, in timer periods, and the ticks it has delivered.
inline uint64_t machine_now() { return test_machine().now(); }
inline uint64_t machine_ticks_delivered() { return test_machine().timer.ticks_done; }
// Moves the test's virtual clock on to periods (never back).
inline void move_machine_clock(uint64_t periods) { test_machine().clock->move_to(periods); }

// Moves the virtual clock on until mach_millis reports ms (never back).
inline void set_machine_millis(uint32_t ms) {
    move_machine_clock((static_cast<uint64_t>(ms) * 1193182 + 999) / 1000);
}
