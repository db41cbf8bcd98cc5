// The menu's built-in pictures: the arrow beside the current item and the four
// pieces of the speed screen's slider. Each is a Bitmap record: the header
// words 1, 1, width, height (little-endian), then the rows.
#include "driver/menu.h"

const int16_t menu_row_y[5] = {6, 27, 48, 69, 90};

// 13 by 10, pointing right.
const Bitmap menu_arrow[] = {
    0x01, 0x00, 0x01, 0x00, 0x0D, 0x00, 0x0A, 0x00,
    0x00, 0x80,  // 1
    0x00, 0xC0,  // 2
    0x00, 0xE0,  // 3
    0xFF, 0xF0,  // 4
    0xFF, 0xF8,  // 5
    0xFF, 0xF8,  // 6
    0xFF, 0xF0,  // 7
    0x00, 0xE0,  // 8
    0x00, 0xC0,  // 9
    0x00, 0x80,  // 10
};

// The slider pieces, 24 by 14. The track pieces restore the scale where the
// knob was: a thin tick, or at level 0 a thick one; the knobs cover it.
#define SPEED_HEADER 0x01, 0x00, 0x01, 0x00, 0x18, 0x00, 0x0E, 0x00
#define SCALE 0x00, 0x34, 0x00
#define SCALE_TICK 0xFF, 0xF7, 0xFF
#define KNOB_EDGE 0x0F, 0xFF, 0xF0
#define KNOB_FACE 0x17, 0xFF, 0xE8
#define KNOB_HOLE 0x18, 0x00, 0x18
#define KNOB_BAR 0xF8, 0x00, 0x1F

const Bitmap speed_track[] = {
    SPEED_HEADER,
    SCALE, SCALE, SCALE, SCALE, SCALE, SCALE,  // rows 1 to 6
    SCALE_TICK, SCALE_TICK,                                // rows 7, 8
    SCALE, SCALE, SCALE, SCALE, SCALE, SCALE,  // rows 9 to 14
};

const Bitmap speed_track_center[] = {
    SPEED_HEADER,
    SCALE, SCALE, SCALE, SCALE, SCALE,  // rows 1 to 5
    SCALE_TICK, SCALE_TICK, SCALE_TICK, SCALE_TICK,             // rows 6 to 9
    SCALE, SCALE, SCALE, SCALE, SCALE,  // rows 10 to 14
};

const Bitmap speed_knob[] = {
    SPEED_HEADER,
    SCALE, KNOB_EDGE, KNOB_FACE, KNOB_FACE, KNOB_FACE,  // rows 1 to 5
    KNOB_HOLE, KNOB_BAR, KNOB_BAR, KNOB_HOLE,           // rows 6 to 9
    KNOB_FACE, KNOB_FACE, KNOB_FACE, KNOB_EDGE, SCALE,  // rows 10 to 14
};

const Bitmap speed_knob_center[] = {
    SPEED_HEADER,
    SCALE, KNOB_EDGE, KNOB_FACE, KNOB_FACE, KNOB_FACE,  // rows 1 to 5
    KNOB_BAR, KNOB_BAR, KNOB_BAR, KNOB_BAR,             // rows 6 to 9
    KNOB_FACE, KNOB_FACE, KNOB_FACE, KNOB_EDGE, SCALE,  // rows 10 to 14
};

static_assert(sizeof menu_arrow == 8 + 2 * 10);
static_assert(sizeof speed_track == 8 + 3 * 14 && sizeof speed_track_center == 8 + 3 * 14);
static_assert(sizeof speed_knob == 8 + 3 * 14 && sizeof speed_knob_center == 8 + 3 * 14);
