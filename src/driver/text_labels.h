// Text labels in the proportional fonts, and key caps.
#pragma once

#include <cstdint>

#include "data/bitmap.h"
#include "driver/interpreter.h"

struct TextCursor {
    int16_t x;
    int16_t y;
};
extern TextCursor text_cursor;

extern Bitmap key_cap_narrow[];
extern Bitmap key_cap_wide[];

void act_key_cap(const ActionOperands& a);
void act_text_next(const ActionOperands& a);
void act_text_at(const ActionOperands& a);
void act_text_underlined(const ActionOperands& a);
