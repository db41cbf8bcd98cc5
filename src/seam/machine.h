// The seam between the system and its machine: what MS-DOS, the BIOS, the
// timer chip and the handheld's system software offer the demonstration, as
// the system calls them (the CGA library is cga.h). The substitute machine
// (src/machine) defines them; the program's start makes it and switches it
// on (machine/machine_core.h) before the system's first call.
//
// Time: the timer chip counts 1193182 periods a second; a tick is 65536 periods.
// The tick vector (interrupt 1Ch) is called once per tick, in order. Ticks and
// input events are delivered at the machine's next platform call, so the
// program sees them between two of its own instructions, as an interrupt would
// be seen. With the virtual clock time moves only inside the mach_wait_*
// calls; with the real clock it follows the monotonic clock.
//
// Nothing here knows the demonstration; the system calls these the way it would
// call the platform's interrupts and ports.
#pragma once

#include <cstdint>

// ---- processor registers and the software interrupts --------------------

struct Regs {
    uint16_t ax = 0, bx = 0, cx = 0, dx = 0, si = 0, di = 0, bp = 0;
    void* es_di = nullptr;  // far address passed in ES:DI
    bool zf = false;        // zero flag after the call
    bool cf = false;        // carry flag after the call
};

// INT 15h (system services), INT 16h (keyboard), INT 5Fh (handheld graphics).
void mach_int86(uint8_t interrupt, Regs& r);

// ---- ports and the interrupt vector --------------------------------------

uint8_t mach_inportb(uint16_t port);           // 0x40 (timer count), 0xE300 (status)
void mach_outportb(uint16_t port, uint8_t v);  // 0x43 (timer control)

using InterruptHandler = void (*)();
InterruptHandler mach_getvect(uint8_t vector);  // only 0x1C is wired
void mach_setvect(uint8_t vector, InterruptHandler handler);
void mach_disable();  // interrupts off (no tick is delivered until enabled)
void mach_enable();

// ---- handing control to the machine --------------------------------------
//
// The program's waits poll; between two polls they call one of these, which
// sleeps (real clock) or jumps (virtual clock) to the next thing that can change
// the answer. Each returns early when a key, an input event or the interrupt
// signal arrives.

void mach_wait_tick();                  // until the next timer tick
void mach_wait_periods(uint32_t count);  // until count timer periods have passed

// ---- DOS and the C library -----------------------------------------------

// The console read of one key without echo; -1 at end of input.
int mach_console_getch();

// The command interpreter run with "cls": clears a terminal, else nothing.
void mach_system_cls();

// Installs the handler of the interrupt signal (Ctrl+Break); it is run on the
// main thread at the next platform call after the signal came.
void mach_install_break_handler(void (*handler)());

// Milliseconds since the process started, from the machine's clock.
uint32_t mach_millis();

// The system date.
void mach_get_date(int& month, int& day, int& year);
