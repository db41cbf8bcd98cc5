// The timer tick hook, the fine clock and the two waits.
#include "input/timer.h"

#include "input/keyboard.h"
#include "seam/machine.h"

// Counts timer ticks in a hook on interrupt 1Ch and joins them with the timer chip's running count
// into a clock of 1/256 tick. delay_ticks counts whole ticks from its own call, while
// delay_since_mark measures from the last timer_mark. Both depend on the hook to advance the tick
// counts.
std::atomic<uint16_t> tick_counter{0};
std::atomic<uint16_t> tick_clock{0};
uint16_t mark_time = 0;
int16_t speed = 0;
const int16_t speed_factor[9] = {2, 4, 6, 8, 10, 14, 18, 22, 24};

namespace {

InterruptHandler saved_vector = nullptr;
bool hook_installed = false;

// n = count x factor / 10, the product taken to 16 bits as a signed number.
int16_t scaled_count(int16_t count, int16_t level) {
    // Levels -4 to 4 become 0 to 8, and others are clamped. A count of 20 gives 4, 20 and 48 at
    // levels -4, 0 and 4.
    int index = level + 4;
    if (index < 0) index = 0;
    if (index > 8) index = 8;
    int16_t product = static_cast<int16_t>(count * speed_factor[index]);
    return static_cast<int16_t>(product / 10);
}

}  // namespace

void timer_tick_hook() {
    mach_disable();
    ++tick_counter;
    ++tick_clock;
    mach_enable();
    if (saved_vector) saved_vector();
}

void timer_install() {
    // Read before it is replaced: the hook chains to it and timer_remove puts it back.
    saved_vector = mach_getvect(0x1C);
    mach_setvect(0x1C, timer_tick_hook);
    hook_installed = true;
    timer_mark();
}

void timer_remove() {
    mach_disable();
    mach_setvect(0x1C, saved_vector);
    hook_installed = false;
    mach_enable();
}

bool timer_hook_installed() { return hook_installed; }

uint16_t fine_time() {
    // Latches channel 0, so that the low and high bytes read next belong to one moment.
    mach_outportb(0x43, 0x00);
    uint16_t count = mach_inportb(0x40);
    count = static_cast<uint16_t>(count | mach_inportb(0x40) << 8);
    // The chip counts down, so negating gives the periods gone by: 0xC000 becomes 0x4000, fraction
    // 0x40, a quarter tick.
    uint16_t fraction = static_cast<uint16_t>(static_cast<uint16_t>(0 - count) >> 8);
    return static_cast<uint16_t>((tick_clock & 0xFF) << 8 | fraction);
}

void timer_mark() { mark_time = fine_time(); }

// The 16-bit difference survives a wrap of the clock: 0x0010 - 0xFFF0 is 0x20. Spans must stay
// under 256 ticks.
uint16_t timer_elapsed() { return static_cast<uint16_t>(fine_time() - mark_time); }

void delay_ticks(int16_t count, int16_t level) {
    tick_counter = 0;
    int16_t n = scaled_count(count, level);
    for (;;) {
        if (key_waiting()) return;
        if (static_cast<int16_t>(tick_counter.load()) >= n) return;
        mach_wait_tick();
    }
}

void delay_since_mark(int16_t count, int16_t level) {
    uint16_t n = static_cast<uint16_t>(scaled_count(count, level));
    for (;;) {
        if (key_waiting()) return;
        // Time spent since the mark counts: with n 20 and 15 gone, only 5 units are waited.
        uint16_t elapsed = timer_elapsed();
        if (elapsed >= n) return;
        // One fine unit is 256 periods of the timer input.
        mach_wait_periods(static_cast<uint32_t>(n - elapsed) * 256);
    }
}
