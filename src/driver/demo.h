// Start-up, the run loop and the two exit routines.
#pragma once

#include <cstdint>

extern int16_t print_mode;   // 1 while the print option is active
extern int16_t section;      // the section last chosen through start-up or the menu
extern uint8_t* script_pos;  // next script byte to read
extern uint8_t* script_end;  // just behind the loaded script

// The whole run: start-up, then scripts and the menu for ever. Never returns.
[[noreturn]] void demo_main(int argc, char** argv);

[[noreturn]] void quit_demo();
[[noreturn]] void farewell_exit();
