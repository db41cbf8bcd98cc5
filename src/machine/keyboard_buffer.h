// The BIOS keyboard: its buffer of key words, the shift state, and the counts
// by which the machine sees that input came and that the program only polls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

#include "common/keywords.h"

struct KeyboardBuffer {
    static constexpr size_t KEYS = 15;  // a BIOS buffer holds fifteen key words

    std::deque<uint16_t> keys;
    uint8_t shift_state = 0;
    uint64_t keys_arrived = 0;    // key presses seen, kept or not
    uint64_t inputs_arrived = 0;  // other inputs: Ctrl, events
    uint32_t spins = 0;           // polls without a wait in between
    uint32_t held_reads = 0;      // shift-state reads in a row with Ctrl held for good

    // A key press: kept while the buffer has room, counted either way.
    void press(uint16_t key_word) {
        if (keys.size() < KEYS) keys.push_back(key_word);
        ++keys_arrived;
    }
    void set_ctrl(bool held) {
        if (held) shift_state |= SHIFT_CTRL;
        else shift_state &= static_cast<uint8_t>(~SHIFT_CTRL);
        ++inputs_arrived;
    }
    uint64_t inputs() const { return keys_arrived + inputs_arrived; }
};
