// Key caps as the labels draw them: a piece of 8 columns at each end, a body
// as wide as each glyph (at most 16 columns), 25 rows; a frame two pixels
// thick, a shadow two pixels wide below and to the right, beginning 2 rows
// down and 3 columns in, and the glyph's row 0 on the cap's row 5.
#pragma once

#include "data/bitmap.h"

constexpr int KEY_CAP_END = 8, KEY_CAP_ROWS = 25, KEY_CAP_GLYPH_ROW = 5, KEY_CAP_BODY_MAX = 16;

extern const Bitmap key_cap_left[BITMAP_HEADER_SIZE + KEY_CAP_ROWS];
extern const Bitmap key_cap_right[BITMAP_HEADER_SIZE + KEY_CAP_ROWS];
