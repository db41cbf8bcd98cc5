// Picture effects, part two: the wipes, drawn a strip at a time, and the blinks
// of a screen rectangle or a run of text cells in reverse video.
#include "data/bitmap.h"
#include "data/loaders.h"
#include "display/display.h"
#include "driver/effects.h"
#include "driver/interpreter.h"
#include "input/keyboard.h"
#include "input/timer.h"

namespace {

constexpr int16_t WIPE_STEP_TIME = 10;  // fine units per strip, at level 0
constexpr int16_t CELL_WIDTH = 6;
constexpr int16_t CELL_HEIGHT = 8;

// Blinks the w by h rectangle at (x, y) n times, each phase d ticks. The
// rectangle is read back from the screen, so one that leaves the screen is
// refused before anything is read.
void blink(int16_t x, int16_t y, int16_t w, int16_t h, uint8_t n, int16_t d) {
    if (x < 0 || y < 0 || x + w > SCREEN_WIDTH || y + h > SCREEN_HEIGHT)
        script_fault("Blink area off the screen, x = %d  y = %d  w = %d  h = %d", x, y, w, h);
    Bitmap* normal = new_bitmap(w, h);
    Bitmap* reverse = new_bitmap(w, h);
    read_region(normal, x, y, w, h);
    read_region(reverse, x, y, w, h);
    invert_bitmap(reverse);
    // A key is tested only before a reverse phase, and the normal picture ends
    // every round, so the area is always left as it was.
    for (int i = 0; i < n; ++i) {
        if (key_waiting() == 1) return;
        put_bitmap(x, y, reverse);
        delay_ticks(d, speed);
        put_bitmap(x, y, normal);
        delay_ticks(d, speed);
    }
}

}  // namespace

void act_load_wipe() {
    Bitmap* picture = load_slot();
    const int16_t w = bitmap_width(picture);
    const int16_t h = bitmap_height(picture);
    Bitmap* strip = new_bitmap(2, h);
    // Two columns a step while a whole pair fits: an odd width leaves its last
    // column undrawn.
    for (int16_t i = 0; i < w - 1; i = static_cast<int16_t>(i + 2)) {
        timer_mark();
        cut_bitmap(strip, i, 0, 2, h, picture);
        put_bitmap(i, 0, strip);
        delay_since_mark(WIPE_STEP_TIME, speed);
    }
}

// Neither wipe tests the keyboard: a waiting key only makes the waits return
// at once, so the picture is always complete at the end.
void act_wipe() {
    uint8_t s = script_byte();
    int16_t x = script_byte();
    int16_t y = script_byte();
    const Bitmap* picture = slot_bitmap(s);
    const int16_t w = bitmap_width(picture);
    const int16_t h = bitmap_height(picture);
    Bitmap* strip = new_bitmap(1, h);
    for (int16_t i = 0; i < w; ++i) {
        timer_mark();
        cut_bitmap(strip, i, 0, 1, h, picture);
        put_bitmap(static_cast<int16_t>(x + i), y, strip);
        delay_since_mark(WIPE_STEP_TIME, speed);
    }
}

void act_blink_rect() {
    int16_t x1 = script_byte();
    int16_t y1 = script_byte();
    int16_t x2 = script_byte();
    int16_t y2 = script_byte();
    uint8_t n = script_byte();
    int16_t d = script_byte();
    // Reversed corners would give a Bitmap of negative size.
    if (x2 < x1 || y2 < y1)
        script_fault("Blink corners reversed, x1 = %d  y1 = %d  x2 = %d  y2 = %d", x1, y1, x2, y2);
    blink(x1, y1, static_cast<int16_t>(x2 - x1 + 1), static_cast<int16_t>(y2 - y1 + 1), n, d);
}

void act_blink_cells() {
    int16_t c = script_byte();
    int16_t r = script_byte();
    int16_t l = script_byte();
    uint8_t n = script_byte();
    int16_t d = script_byte();
    if (l == 0) script_fault("Blink of no text cells, column %d  row %d", c, r);
    // At most 6 x 255 and 8 x 255: well inside 16 bits.
    blink(static_cast<int16_t>(CELL_WIDTH * c), static_cast<int16_t>(CELL_HEIGHT * r),
          static_cast<int16_t>(CELL_WIDTH * l), CELL_HEIGHT, n, d);
}
