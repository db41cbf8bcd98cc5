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

void act_load_wipe(const ActionOperands& a) {
    Bitmap* picture = load_slot(a);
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
void act_wipe(const ActionOperands& a) {
    const int16_t x = static_cast<int16_t>(a.x);
    const int16_t y = static_cast<int16_t>(a.y);
    const Bitmap* picture = slot_bitmap(static_cast<uint8_t>(a.slot));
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

void act_blink_rect(const ActionOperands& a) {
    // Reversed corners would give a Bitmap of negative size.
    if (a.x2 < a.x1 || a.y2 < a.y1)
        script_fault("Blink corners reversed, x1 = %d  y1 = %d  x2 = %d  y2 = %d", a.x1, a.y1, a.x2, a.y2);
    blink(static_cast<int16_t>(a.x1), static_cast<int16_t>(a.y1), static_cast<int16_t>(a.x2 - a.x1 + 1),
          static_cast<int16_t>(a.y2 - a.y1 + 1), static_cast<uint8_t>(a.count), static_cast<int16_t>(a.delay));
}

void act_blink_cells(const ActionOperands& a) {
    if (a.length == 0) script_fault("Blink of no text cells, column %d  row %d", a.column, a.row);
    // At most 6 x 255 and 8 x 255: well inside 16 bits.
    blink(static_cast<int16_t>(CELL_WIDTH * a.column), static_cast<int16_t>(CELL_HEIGHT * a.row),
          static_cast<int16_t>(CELL_WIDTH * a.length), CELL_HEIGHT, static_cast<uint8_t>(a.count),
          static_cast<int16_t>(a.delay));
}
