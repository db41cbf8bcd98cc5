// The keyboard as the BIOS gives it to the program: a key read waits for one,
// a test and a shift-state read only poll; and the handheld's power-off, which
// sleeps until a key.
#include "machine/machine_core.h"

namespace {

// Reads of the shift state that find Ctrl held when nothing can let it go any
// more, after which the program is taken to wait for it.
constexpr uint32_t HELD_READS_LIMIT = 64;

}  // namespace

uint16_t Machine::read_key() {
    sync();
    while (keyboard.keys.empty()) {
        wait_until(0, true);
        sync();
    }
    uint16_t w = keyboard.keys.front();
    keyboard.keys.pop_front();
    return w;
}

bool Machine::key_available() {
    sync();
    note_poll();
    return !keyboard.keys.empty();
}

// Only input changes the shift state: once Ctrl is held with no input left to
// come, a program that keeps asking waits for what can never happen.
void Machine::note_shift_read() {
    bool stuck = (keyboard.shift_state & SHIFT_CTRL) && next_event_time() == UINT64_MAX &&
                 !host->has_keyboard();
    if (!stuck) {
        keyboard.held_reads = 0;
        return;
    }
    if (++keyboard.held_reads < HELD_READS_LIMIT) return;
    keyboard.held_reads = 0;
    clock->waits_for_no_input(*this);
}

uint8_t Machine::shift_state() {
    sync();
    note_poll();
    note_shift_read();
    return keyboard.shift_state;
}

void Machine::power_off() {
    sync();
    const uint64_t keys_before = keyboard.keys_arrived;
    const uint64_t inputs_before = keyboard.inputs_arrived;
    const size_t queued = keyboard.keys.size();
    while (keyboard.keys_arrived == keys_before && keyboard.inputs_arrived == inputs_before)
        wait_until(0, true);
    if (keyboard.keys.size() > queued) keyboard.keys.erase(keyboard.keys.begin() + queued);
}
