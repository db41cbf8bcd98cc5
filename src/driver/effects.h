// Picture effects: fades, flashing, wipes and blinking. Token handlers of the
// interpreter: each is called with script_pos on its first operand and leaves it
// on the action's end byte.
#pragma once

#include <cstdint>

extern const uint16_t dither_masks[4];

// The step mask m(k, r) of fade step k (1 to 3) for pixel row r.
uint8_t step_mask(int k, int r);

void act_fade_out();
void act_fade_in();
void act_flash();
void act_load_wipe();
void act_wipe();
void act_blink_rect();
void act_blink_cells();
