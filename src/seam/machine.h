// The substitute machine: what MS-DOS, the BIOS, the timer chip and the
// handheld's system software offer the demonstration, written for Linux.
//
// Use:
//   MachineSettings s;  std::string err;
//   if (!machine_read_settings(s, err, host_names)) { puts(err); exit(1); }
//   static Machine machine(s, host);   // machine/machine_core.h
//   machine.start();             // opens the input events, fires those of tick 0
//   ... the program runs, calling only the functions below ...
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
#include <string>
#include <vector>

#include "seam/host.h"

struct MachineSettings {
    enum class Kind { pc, handheld };
    enum class Clock { real, virtual_clock };

    Kind machine = Kind::pc;
    std::string host;         // VIREO_HOST as given, empty to let the program choose
    Clock clock = Clock::real;
    std::string input_path;   // VIREO_INPUT, empty for none
    uint8_t status_port = 0;  // VIREO_STATUS_PORT
    bool video_none = false;  // VIREO_VIDEO=none
    std::string final_shot;   // VIREO_FINAL_SHOT, empty for none
    // The screen recorded as an animated GIF: VIREO_RECORD (empty for none),
    // each pixel record_scale by record_scale (VIREO_RECORD_SCALE, 1 to 8).
    std::string record_path;
    int record_scale = 1;
    std::string record_input;  // VIREO_RECORD_INPUT, empty for none
    std::string timing_log;  // VIREO_TIMING_LOG, empty for none (machine/timing_log.h)
    std::string trace;       // VIREO_TRACE, empty for none (machine/trace.h)
    // VIREO_FAST_FORWARD: on the real clock, the run goes straight to this
    // tick as on the virtual clock, then on at the real pace; 0 for none.
    uint64_t fast_forward = 0;
};

// Reads every VIREO_ variable from the environment. VIREO_HOST must be one of
// host_names (the hosts the program offers; the machine itself knows none). On a
// bad value returns false with err holding the line to print.
bool machine_read_settings(MachineSettings& s, std::string& err,
                           const std::vector<std::string>& host_names);

// Ends the running machine's own business (host closed, terminal restored).
// Called from the process exit; safe to call twice.
void machine_stop();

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

// The program's own words for the trace (VIREO_TRACE): what it is doing, asked
// for as each traced wait begins; the program's start hands them to the
// machine it makes. Only a tool that follows a run reads them.
using TraceNote = std::string (*)();

// Writes the visible screen to a PNG file; false on failure.
bool mach_write_shot(const std::string& path);
