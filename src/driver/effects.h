// Picture effects: fades, flashing, wipes and blinking: token handlers of the
// interpreter.
#pragma once

#include <cstdint>

#include "driver/interpreter.h"

extern const uint16_t dither_masks[4];

// The step mask m(k, r) of fade step k (1 to 3) for pixel row r.
uint8_t step_mask(int k, int r);

void act_fade_out(const ActionOperands&);
void act_fade_in(const ActionOperands& a);
void act_flash(const ActionOperands& a);
void act_load_wipe(const ActionOperands& a);
void act_wipe(const ActionOperands& a);
void act_blink_rect(const ActionOperands& a);
void act_blink_cells(const ActionOperands& a);
