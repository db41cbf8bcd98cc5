// The timer tick hook, the fine clock and the two waits, scaled by the speed.
//
// The display start installs the hook (timer_install) and its shut-down
// removes it (timer_remove, only when timer_hook_installed). Then:
//   delay_ticks(d, speed);           d x speed_factor / 10 whole ticks
//   timer_mark(); ...draw...; delay_since_mark(20, speed);   a paced step of
//                                    at least 20 fine units (1/256 tick) scaled
// Both waits return at once while a key is waiting and leave the key.
#pragma once

#include <atomic>
#include <cstdint>

extern std::atomic<uint16_t> tick_counter;  // set to 0 by delay_ticks
extern std::atomic<uint16_t> tick_clock;    // never reset
extern uint16_t mark_time;

extern int16_t speed;  // -4 to +4, 0 at start; changed only by the speed screen
extern const int16_t speed_factor[9];  // in tenths, indexed by level + 4

void timer_tick_hook();
void timer_install();
void timer_remove();
bool timer_hook_installed();
uint16_t fine_time();
void timer_mark();
uint16_t timer_elapsed();
void delay_ticks(int16_t count, int16_t level);
void delay_since_mark(int16_t count, int16_t level);
