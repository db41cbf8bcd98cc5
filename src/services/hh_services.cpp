// The handheld's system software, reached through its interrupts.
#include "services/hh_services.h"

#include "seam/machine.h"

// Each wrapper fills a fresh Regs, whose unset registers stay zero, and raises one interrupt
// through mach_int86; whatever the call leaves in the registers is dropped.
int16_t on_handheld = 0;

void hh_system_call(uint16_t ax) {
    Regs r;
    r.ax = ax;
    mach_int86(0x15, r);
}

void gfx_set_mode(uint8_t mode) {
    Regs r;
    r.ax = static_cast<uint16_t>(0x00 << 8 | mode);
    mach_int86(0x5F, r);
}

void gfx_get_image(int16_t left, int16_t top, int16_t right, int16_t bottom, Bitmap* record) {
    Regs r;
    // The function number sits in AH, so AX is 0D00h here and AL stays zero.
    r.ax = 0x0D << 8;
    r.cx = static_cast<uint16_t>(left);
    r.dx = static_cast<uint16_t>(top);
    r.si = static_cast<uint16_t>(right);
    r.bp = static_cast<uint16_t>(bottom);
    r.es_di = record;
    mach_int86(0x5F, r);
}

void gfx_put_image(int16_t left, int16_t top, const Bitmap* record, uint8_t mode) {
    Regs r;
    r.ax = static_cast<uint16_t>(0x0E << 8 | mode);
    r.cx = static_cast<uint16_t>(left);
    r.dx = static_cast<uint16_t>(top);
    // es_di is a pointer to non-const, so the const has to be cast away.
    r.es_di = const_cast<Bitmap*>(record);
    mach_int86(0x5F, r);
}
