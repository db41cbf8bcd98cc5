// The script interpreter: one action at a time, its framing checked, then the
// viewer's keys between actions, and the page mechanism.
#pragma once

#include <cstdint>

#include "data/bitmap.h"

constexpr uint8_t ACTION_START = 0x3F;
constexpr uint8_t ACTION_END = 0x7F;

constexpr uint8_t ACT_FADE_OUT = 1;
constexpr uint8_t ACT_FADE_IN = 2;
constexpr uint8_t ACT_FLASH = 3;
constexpr uint8_t ACT_CLEAR = 4;
constexpr uint8_t ACT_PAGE = 5;
constexpr uint8_t ACT_PAUSE = 6;
constexpr uint8_t ACT_LOAD_WIPE = 7;
constexpr uint8_t ACT_LOAD_SHOW = 8;
constexpr uint8_t ACT_LOAD = 9;
constexpr uint8_t ACT_SHOW = 10;
constexpr uint8_t ACT_WIPE = 12;
constexpr uint8_t ACT_BLINK_RECT = 13;
constexpr uint8_t ACT_SNAPSHOT = 14;
constexpr uint8_t ACT_TEXT_SCREEN = 15;
constexpr uint8_t ACT_KEY_CAP = 16;
constexpr uint8_t ACT_TEXT_NEXT = 17;
constexpr uint8_t ACT_TEXT_AT = 18;
constexpr uint8_t ACT_TEXT_UNDERLINED = 19;
constexpr uint8_t ACT_BLINK_CELLS = 20;

// Page state.
extern uint8_t* page_marker;
extern uint16_t page_back;
extern uint16_t page_forward;
extern int16_t jumped_back;
extern int16_t jumped_forward;
extern int16_t arrived_by_jump;
extern int16_t actions_in_page;

// Sets the interpreter's start values (page marker at the buffer's start,
// distances 0, text cursor at (0, 0)). Called once at start-up.
void reset_interpreter();

void perform_action();

// Operand reads for the token handlers: each reads at script_pos and advances,
// refusing a read past script_end.
uint8_t script_byte();
uint16_t script_word();

// The Bitmap in slot s, refused unless it lies wholly inside the pool.
// max_slot is 30, or 27 for a fade-in, which also uses the three slots above.
Bitmap* slot_bitmap(uint8_t s, uint8_t max_slot = 30);
// Checks a slot number without looking at its reference (a slot about to be set).
void check_slot(uint8_t s, uint8_t max_slot = 30);
// What ACT_LOAD does, and ACT_LOAD_SHOW and ACT_LOAD_WIPE begin with: reads
// slot s and picture p (16-bit), sets slot s to fetch_bitmap of p and returns it.
Bitmap* load_slot();

// The interpreter's way of ending on a bad script, as its framing failures
// end: the display shut down, the lines "\nMAIN: Program exit" (no full stop)
// and "\n" followed by what format (printf, without a newline) gives, exit
// code 1.
[[noreturn]] void script_fault(const char* format, ...) __attribute__((format(printf, 1, 2)));
