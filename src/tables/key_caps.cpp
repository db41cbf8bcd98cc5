// The ends of a key cap: a two-pixel frame and a two-pixel shadow below and
// to the right.
#include "tables/key_caps.h"

const Bitmap key_cap_left[BITMAP_HEADER_SIZE + KEY_CAP_ROWS] = {
    1, 0, 1, 0, 8, 0, 25, 0,
    0xFF, 0xFF,                                     // rows 0-1: top of the frame
    0xC0, 0xC0, 0xC0,                               // rows 2-4
    0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0,       // rows 5-18: beside the glyph
    0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0,
    0xC0, 0xC0,                                     // rows 19-20
    0xFF, 0xFF,                                     // rows 21-22: bottom of the frame
    0x1F, 0x1F,                                     // rows 23-24: shadow from column 3
};

const Bitmap key_cap_right[BITMAP_HEADER_SIZE + KEY_CAP_ROWS] = {
    1, 0, 1, 0, 8, 0, 25, 0,
    0xFC, 0xFC,                                     // rows 0-1: top, shadow not yet
    0x0F, 0x0F, 0x0F,                               // rows 2-4: frame and shadow
    0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F,       // rows 5-18
    0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F,
    0x0F, 0x0F,                                     // rows 19-20
    0xFF, 0xFF,                                     // rows 21-22
    0xFF, 0xFF,                                     // rows 23-24: shadow below
};
