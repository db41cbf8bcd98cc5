// The timer chip's channel 0 and the tick it raises: time in periods of the
// 1193182 Hz input, a tick every 65536 of them, the latch of ports 43h and 40h,
// and the tick vector (interrupt 1Ch) with the interrupts' on and off.
#pragma once

#include <cstdint>

#include "seam/machine.h"

constexpr uint64_t PIT_HZ = 1193182;     // the timer chip's input, periods a second
constexpr uint64_t TICK_PERIODS = 65536;  // periods in one tick

struct TimerChip {
    // What the BIOS leaves in vector 1Ch: a handler that does nothing.
    static void bios_tick() {}

    uint64_t ticks_done = 0;  // the last tick whose vector has run
    bool interrupts_enabled = true;
    InterruptHandler tick_vector = bios_tick;
    uint16_t latched_count = 0;
    bool latch_low_next = true;

    // Port 43h, latch channel 0 at time now: the count runs down from 65536
    // (read as 0) in each tick.
    void latch(uint64_t now) {
        latched_count = static_cast<uint16_t>((TICK_PERIODS - now % TICK_PERIODS) & 0xFFFF);
        latch_low_next = true;
    }
    // Port 40h: the latched count, low byte first, then high byte.
    uint8_t read_count() {
        uint8_t v = latch_low_next ? latched_count & 0xFF : latched_count >> 8;
        latch_low_next = !latch_low_next;
        return v;
    }
};
