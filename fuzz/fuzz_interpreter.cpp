// The interpreter running any script with the rest of the real data file, on
// the virtual clock of a headless machine, with a few timed keys and Ctrl
// presses, bounded in actions and ticks. The input:
//
//   byte 0   bit 0 the handheld (else the PC), bits 1-4 the section (mod 9),
//            bit 5 the menu once after the script
//   byte 1   the number of timed inputs (mod 8), then two bytes each: ticks
//            after the one before, and a key of KEYS (a number past them is a
//            Ctrl press held for that many ticks less the keys' count)
//   then     the script
//
// Every way the program ends (a bad script, a wait that nothing can end, the
// interrupt, Esc in the menu) calls exit or _Exit; this target links with
// those wrapped (see CMakeLists.txt) so that an ending jumps back here and the
// next input runs on a machine started afresh. The tick vector is wrapped as
// well: a single action may rightly take a long time (a blink counted in the
// thousands), so the bound on ticks is kept at every tick, by jumping back the
// same way. Only a sanitizer report, an abort or a time-out is a finding.
//
// With VIREO_FUZZ_SEEDS_OUT=DIR set it writes one input per script of the
// data file to DIR and returns 0 from its initialization: the seeds.
#include <csetjmp>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "data/bitmap.h"
#include "data/directory.h"
#include "data/loaders.h"
#include "display/display.h"
#include "driver/demo.h"
#include "driver/interpreter.h"
#include "driver/menu.h"
#include "host/headless/headless.h"
#include "machine/machine_core.h"
#include "seam/host.h"
#include "seam/machine.h"
#include "services/hh_services.h"

#ifndef VIREO_FUZZ_DATA_FILE
#define VIREO_FUZZ_DATA_FILE "47demo.dat"
#endif

namespace {

constexpr int MAX_ACTIONS = 300;
constexpr uint64_t MAX_TICKS = 1500;

// Esc, Enter, Up, Down, Left, Right, F1, F4, Ctrl+C, C, P, I and two of the
// handheld's application keys.
constexpr uint16_t KEYS[] = {0x011B, 0x1C0D, 0x4800, 0x5000, 0x4B00, 0x4D00, 0x3B00,
                             0x3E00, 0x2E03, 0x2E63, 0x1970, 0x1769, 0xA800, 0xBC00};
constexpr size_t KEY_COUNT = sizeof KEYS / sizeof KEYS[0];

std::unique_ptr<Machine> machine;  // a fresh one for every input

jmp_buf ending;
bool ending_armed = false;

// The program's tick handler, called from the one the machine really has.
InterruptHandler program_tick = nullptr;

void bounded_tick() {
    if (ending_armed && machine->timer.ticks_done > MAX_TICKS) {
        ending_armed = false;
        std::longjmp(ending, 1);
    }
    if (program_tick) program_tick();
}

std::vector<InputEvent> timed_inputs(const uint8_t*& p, const uint8_t* end) {
    std::vector<InputEvent> events;
    if (p >= end) return events;
    int n = *p++ % 8;
    uint64_t tick = 0;
    for (int i = 0; i < n && end - p >= 2; ++i, p += 2) {
        tick += p[0];
        InputEvent e;
        e.tick = tick;
        if (p[1] < KEY_COUNT) {
            e.key_word = KEYS[p[1]];
            events.push_back(e);
        } else {
            // A Ctrl press is always let go: a held Ctrl with nothing after it
            // is a wait of its own, not what this target looks at.
            e.kind = InputEvent::Kind::ctrl_down;
            events.push_back(e);
            e.kind = InputEvent::Kind::ctrl_up;
            e.tick = tick + (p[1] - KEY_COUNT);
            events.push_back(e);
        }
    }
    // The machine fires them in order of their ticks.
    for (size_t i = 1; i < events.size(); ++i)
        for (size_t j = i; j > 0 && events[j - 1].tick > events[j].tick; --j)
            std::swap(events[j - 1], events[j]);
    return events;
}

// The machine catches the signals that end a program (once, at its first
// start); libFuzzer's own (SIGALRM for its time-outs, SIGINT, SIGUSR1 and 2)
// are put back after it, so that a hang is still reported as one.
constexpr int FUZZER_SIGNALS[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGPIPE, SIGALRM,
                                  SIGTERM, SIGUSR1, SIGUSR2, SIGTSTP, SIGCONT};

void start_machine(const MachineSettings& s) {
    static bool started = false;
    struct sigaction kept[sizeof FUZZER_SIGNALS / sizeof FUZZER_SIGNALS[0]];
    if (!started)
        for (size_t i = 0; i < std::size(FUZZER_SIGNALS); ++i)
            sigaction(FUZZER_SIGNALS[i], nullptr, &kept[i]);
    machine.reset();
    machine = std::make_unique<Machine>(s, make_headless_host());
    machine->start();
    if (!started)
        for (size_t i = 0; i < std::size(FUZZER_SIGNALS); ++i)
            sigaction(FUZZER_SIGNALS[i], &kept[i], nullptr);
    started = true;
}

void write_seeds(const char* dir) {
    for (int n = 0; n < SCRIPT_COUNT; ++n) {
        uint8_t* end = get_script(static_cast<int16_t>(n));
        std::string path = std::string(dir) + "/script-" + std::to_string(n);
        FILE* f = std::fopen(path.c_str(), "wb");
        if (!f) continue;
        const uint8_t header[2] = {static_cast<uint8_t>(n << 1), 0};
        std::fwrite(header, 1, 2, f);
        std::fwrite(script_buffer, 1, static_cast<size_t>(end - script_buffer), f);
        std::fclose(f);
    }
}

}  // namespace

extern "C" [[noreturn]] void __real_exit(int code);
extern "C" [[noreturn]] void __real__Exit(int code);

extern "C" void __real__Z12mach_setvecthPFvvE(uint8_t vector, InterruptHandler handler);
extern "C" InterruptHandler __real__Z12mach_getvecth(uint8_t vector);

// mach_setvect(uint8_t, InterruptHandler): the program's handler is kept
// behind bounded_tick.
extern "C" void __wrap__Z12mach_setvecthPFvvE(uint8_t vector, InterruptHandler handler) {
    if (vector != 0x1C) return __real__Z12mach_setvecthPFvvE(vector, handler);
    program_tick = handler;
    __real__Z12mach_setvecthPFvvE(vector, bounded_tick);
}

// The program ends with exit code 1, always; libFuzzer's own endings (a time-out,
// a crash, the end of the runs) give other codes and must end the process.
// mach_getvect(uint8_t): the program sees its own handler (none at first), so
// that the handler it chains to is never bounded_tick, which calls it.
extern "C" InterruptHandler __wrap__Z12mach_getvecth(uint8_t vector) {
    if (vector != 0x1C) return __real__Z12mach_getvecth(vector);
    return program_tick;
}

extern "C" [[noreturn]] void __wrap_exit(int code) {
    if (ending_armed && code == 1) {
        ending_armed = false;
        std::longjmp(ending, 1);
    }
    __real_exit(code);
}

extern "C" [[noreturn]] void __wrap__Exit(int code) {
    if (ending_armed && code == 1) {
        ending_armed = false;
        std::longjmp(ending, 1);
    }
    __real__Exit(code);
}

// The PC display takes its image buffer at its start for the rest of the
// process, as the program starts it once; this target starts it anew for every
// input, and malloc (wrapped too) hands it the same buffer again, so that the
// runs do not pile up buffers. Only calls made while the display starts are
// answered so.
namespace {
bool display_starting = false;
void* display_block = nullptr;
size_t display_block_size = 0;
}  // namespace

extern "C" void* __real_malloc(size_t size);
extern "C" void* __wrap_malloc(size_t size) {
    if (!display_starting) return __real_malloc(size);
    if (display_block && display_block_size == size) return display_block;
    display_block_size = size;
    return display_block = __real_malloc(size);
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* path = std::getenv("VIREO_FUZZ_DATA");
    data_file = std::fopen(path ? path : VIREO_FUZZ_DATA_FILE, "rb");
    if (!data_file) {
        std::fprintf(stderr, "fuzz_interpreter: cannot open the data file %s\n",
                     path ? path : VIREO_FUZZ_DATA_FILE);
        std::abort();
    }
    if (const char* dir = std::getenv("VIREO_FUZZ_SEEDS_OUT")) {
        write_seeds(dir);
        std::exit(0);
    }
    // The program's lines (its endings, the farewell) would only slow the runs.
    if (!std::getenv("VIREO_FUZZ_VERBOSE")) std::freopen("/dev/null", "w", stdout);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const uint8_t* p = data;
    const uint8_t flags = *p++;
    const uint8_t* end = data + size;
    std::vector<InputEvent> events = timed_inputs(p, end);
    const size_t script_size = static_cast<size_t>(end - p);
    if (script_size > static_cast<size_t>(SCRIPT_BUFFER_SIZE)) return 0;

    MachineSettings s;
    s.machine = (flags & 1) ? MachineSettings::Kind::handheld : MachineSettings::Kind::pc;
    s.clock = MachineSettings::Clock::virtual_clock;
    start_machine(s);
    machine->events.events = std::move(events);
    machine->fire_events(0);  // as the start fires those of tick 0
    mach_setvect(0x1C, nullptr);

    // What start-up sets before the first script.
    reset_bitmap_pool();
    on_handheld = detect_handheld();
    print_mode = 0;
    section = static_cast<int16_t>(((flags >> 1) & 15) % SCRIPT_COUNT);
    std::memset(bitmap_slots, 0, sizeof bitmap_slots);
    std::memset(script_buffer, 0, sizeof script_buffer);
    if (script_size) std::memcpy(script_buffer, p, script_size);

    if (setjmp(ending) == 0) {
        ending_armed = true;
        display_starting = true;
        init_display();
        display_starting = false;
        reset_interpreter();
        script_pos = script_buffer;
        script_end = script_buffer + script_size;
        int actions = 0;
        while (script_pos < script_end && actions++ < MAX_ACTIONS &&
               machine->timer.ticks_done < MAX_TICKS) {
            perform_action();
            // The interpreter never leaves the buffer of the script it runs.
            if (script_pos < script_buffer || script_pos > script_buffer + SCRIPT_BUFFER_SIZE)
                std::abort();
        }
        if ((flags & 0x20) && machine->timer.ticks_done < MAX_TICKS) {
            int16_t next = menu(section);
            if (next < 0 || next >= SCRIPT_COUNT) std::abort();
        }
        ending_armed = false;
        shutdown_display();
    }
    ending_armed = false;
    display_starting = false;
    return 0;
}
