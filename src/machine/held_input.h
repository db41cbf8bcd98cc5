// Input held for the next tick. While the input is recorded (VIREO_RECORD_INPUT),
// the host's input and the signals are held from their arrival to the next
// tick, and the program gets them there, after the tick vector, as it gets the
// input events: so the tick in the recording is all it takes to hand them over
// again.
#pragma once

#include <cstdint>
#include <vector>

#include "machine/input_events.h"

struct HeldInput {
    bool holding = false;       // the input is recorded: hold it
    std::vector<InputEvent> held;
    bool break_taken = false;   // the program got the interrupt at a tick

    void hold(InputEvent::Kind kind, uint16_t key_word = 0) {
        if (kind == InputEvent::Kind::interrupt) {
            for (const InputEvent& e : held)
                if (e.kind == kind) return;  // one interrupt is as good as two
        }
        InputEvent e;
        e.kind = kind;
        e.key_word = key_word;
        held.push_back(e);
    }
    // What was held, in order of arrival; nothing is held any more.
    std::vector<InputEvent> take() {
        std::vector<InputEvent> out;
        out.swap(held);
        return out;
    }
    bool any() const { return !held.empty(); }
};
