// The ports and the interrupt vector: the timer chip's latch and count (43h,
// 40h), the handheld's status port (E300h), vector 1Ch, interrupts off and on.
#include "machine/machine_core.h"

uint8_t mach_inportb(uint16_t port) {
    Machine& m = the_machine();
    if (port == 0x40) return m.timer.read_count();
    m.sync();
    if (port == 0xE300) return m.settings.status_port;
    return 0xFF;
}

void mach_outportb(uint16_t port, uint8_t v) {
    if (port == 0x43 && (v & 0xF0) == 0x00) {  // latch channel 0
        Machine& m = the_machine();
        m.sync();
        m.timer.latch(m.now());
    }
}

InterruptHandler mach_getvect(uint8_t vector) {
    return vector == 0x1C ? the_machine().timer.tick_vector : nullptr;
}

void mach_setvect(uint8_t vector, InterruptHandler handler) {
    if (vector != 0x1C) return;
    Machine& m = the_machine();
    const bool bios = !handler || handler == TimerChip::bios_tick;
    m.timer.tick_vector = bios ? TimerChip::bios_tick : handler;
    m.services.add(bios ? "setvect 1C bios" : "setvect 1C hook");
}

void mach_disable() { the_machine().timer.interrupts_enabled = false; }

// Ticks held back meanwhile are delivered at the next platform call.
void mach_enable() { the_machine().timer.interrupts_enabled = true; }
