// Picture effects: fades, flashing, wipes and blinking.
#include "driver/effects.h"

#include "driver/interpreter.h"

const uint16_t dither_masks[4] = {0, 0, 0, 0};

uint8_t step_mask(int, int) { return 0; }

static void skip_operands(int n) {
    for (int i = 0; i < n; ++i) script_byte();
}
void act_fade_out() {}
void act_fade_in() { skip_operands(3); }
void act_flash() { skip_operands(5); }
void act_load_wipe() { skip_operands(3); }
void act_wipe() { skip_operands(3); }
void act_blink_rect() { skip_operands(6); }
void act_blink_cells() { skip_operands(5); }
