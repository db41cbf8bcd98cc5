// Text screens: 16 rows of 40 cells, 6 by 8 pixels each, with one attribute
// byte per cell (0x70 shows the cell in reverse video).
#pragma once

#include <cstdint>

void render_text_row(uint8_t* dest, const uint8_t* chars, const uint8_t* attrs, int16_t count,
                     const uint8_t* font);

// The rendering half of get_screen: empties the bitmap pool and renders the
// 16 rows of text_chars and text_attrs into bitmap_slots 0 to 15 (240 by 8 each).
void render_text_screen();
