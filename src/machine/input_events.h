// The timed input events of VIREO_INPUT: one event a line, `TICK EVENT [ARGUMENT]`.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/printable.h"

struct InputEvent {
    enum class Kind { key, ctrl_down, ctrl_up, interrupt, shot };
    uint64_t tick = 0;
    Kind kind = Kind::key;
    uint16_t key_word = 0;
    std::string path;  // shot
};


// A tick as the events give it: a whole number of at most 14 decimal digits.
bool parse_tick(const std::string& s, uint64_t& tick);

// Parses the text of an events file. On a malformed line returns false with err
// naming the file, the line number and what is wrong.
bool parse_input_events(const std::string& text, const std::string& file_name,
                        std::vector<InputEvent>& out, std::string& err);
