// The input the program gets: from the host, a signal or an input event, each
// recorded as the program gets it, and held for the next tick while the input
// is recorded.
#include "machine/machine_core.h"
#include "machine/signals.h"

void Machine::take_key(uint16_t key_word) {
    InputEvent e;
    e.key_word = key_word;
    input_recording.record(timer.ticks_done, e);
    keyboard.press(key_word);
    if (timing_log.on()) timing_log.key(key_word, clock->measured());
}

void Machine::take_ctrl(bool held_down) {
    InputEvent e;
    e.kind = held_down ? InputEvent::Kind::ctrl_down : InputEvent::Kind::ctrl_up;
    input_recording.record(timer.ticks_done, e);
    keyboard.set_ctrl(held_down);
}

void Machine::take_break() {
    InputEvent e;
    e.kind = InputEvent::Kind::interrupt;
    input_recording.record(timer.ticks_done, e);
    held.break_taken = true;
    set_interrupt_pending(true);
}

void Machine::take_input(const InputEvent& e) {
    switch (e.kind) {
        case InputEvent::Kind::key: take_key(e.key_word); break;
        case InputEvent::Kind::ctrl_down: take_ctrl(true); break;
        case InputEvent::Kind::ctrl_up: take_ctrl(false); break;
        case InputEvent::Kind::interrupt: take_break(); break;
        case InputEvent::Kind::shot: screen.take_shot(e.path); break;
    }
}

// Held input is the host's and the signals': it never holds a shot.
void Machine::take_held_input() {
    for (const InputEvent& e : held.take()) take_input(e);
}

void Machine::host_key(uint16_t key_word) {
    if (held.holding) held.hold(InputEvent::Kind::key, key_word);
    else take_key(key_word);
}

void Machine::host_ctrl(bool held_down) {
    if (held.holding) held.hold(held_down ? InputEvent::Kind::ctrl_down : InputEvent::Kind::ctrl_up);
    else take_ctrl(held_down);
}

void Machine::host_interrupt() { set_interrupt_pending(true); }

