// The timed input events of VIREO_INPUT, read once at the start and handed out
// as the machine's time reaches their ticks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "machine/input_events.h"

struct EventQueue {
    std::vector<InputEvent> events;
    size_t next = 0;

    // Reads and parses the events file: a regular file or a pipe that can be
    // read. False with err holding the machine's line.
    bool read(const std::string& path, std::string& err);
    // The tick of the next event; false when none is left.
    bool next_tick(uint64_t& tick) const {
        if (next >= events.size()) return false;
        tick = events[next].tick;
        return true;
    }
    // The next event if it is due at tick, else nullptr.
    const InputEvent* take_due(uint64_t tick) {
        if (next >= events.size() || events[next].tick > tick) return nullptr;
        return &events[next++];
    }
};
