// Stand-ins until the interpreter and the menu land: a section ends at once and
// the menu leaves the demonstration.
#include "driver/demo.h"
#include "driver/interpreter.h"
#include "driver/menu.h"

void reset_interpreter() {}
void perform_action() { script_pos = script_end; }
int16_t menu(int16_t) { quit_demo(); }
