// The script interpreter: one action at a time, its framing checked, then the
// viewer's keys between actions, and the page mechanism.
#pragma once

#include <cstdint>

#include "data/bitmap.h"
#include "tables/script_language.h"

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

// An action's operands, read from the script once, by the script language's
// table, before its handler runs: each is held under its name in the table
// (the operands an action does not have stay 0). A text is its glyph codes,
// left in the script.
struct ActionOperands {
    uint8_t* start = nullptr;  // the action's start byte
    uint16_t slot = 0, x = 0, y = 0, picture = 0, count = 0, delay = 0, screen = 0;
    uint16_t back = 0, forward = 0;
    uint16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0, column = 0, row = 0, length = 0, dx = 0, dy = 0;
    const uint8_t* text = nullptr;
    uint8_t text_length = 0;
};

// Reads the operands of the action of token at script_pos, which is left on
// the end byte; a read past script_end is refused.
ActionOperands read_operands(uint8_t token);

// The handler of a token of the script language, nullptr for an unknown one.
using ActionHandler = void (*)(const ActionOperands&);
ActionHandler action_handler(uint8_t token);

// Reads at script_pos and advances, refusing a read past script_end.
uint8_t script_byte();
uint16_t script_word();

// The Bitmap in slot s, refused unless it lies wholly inside the pool.
// max_slot is 30, or 27 for a fade-in, which also uses the three slots above.
Bitmap* slot_bitmap(uint8_t s, uint8_t max_slot = 30);
// Checks a slot number without looking at its reference (a slot about to be set).
void check_slot(uint8_t s, uint8_t max_slot = 30);
// What ACT_LOAD does, and ACT_LOAD_SHOW and ACT_LOAD_WIPE begin with: sets
// the operands' slot to fetch_bitmap of their picture and returns it.
Bitmap* load_slot(const ActionOperands& a);

// The interpreter's way of ending on a bad script, as its framing failures
// end: the display shut down, the lines "\nMAIN: Program exit" (no full stop)
// and "\n" followed by what format (printf, without a newline) gives, exit
// code 1.
[[noreturn]] void script_fault(const char* format, ...) __attribute__((format(printf, 1, 2)));
