// Picture effects, part one: the dither masks, the two fades and flashing.
#include "driver/effects.h"

#include "data/bitmap.h"
#include "data/loaders.h"
#include "display/display.h"
#include "driver/demo.h"
#include "driver/interpreter.h"
#include "input/keyboard.h"
#include "input/timer.h"
#include "services/hh_services.h"

// Each marks two pixels of eight; the four together mark every pixel once.
const uint16_t dither_masks[4] = {0x88, 0x44, 0x11, 0x22};

namespace {

constexpr int FADE_STEPS = 3;
constexpr int16_t FADE_STEP_TIME = 20;  // fine units per step, at level 0

// The copy of source for fade step k: its pixels where the step mask is set
// (a fade-in shows them) or where it is clear (a fade-out keeps them).
void dither_copy(Bitmap* dest, const Bitmap* source, int k, bool keep_marked) {
    const int b = bitmap_row_bytes(source);
    const int h = bitmap_height(source);
    const uint8_t* in = bitmap_data(source);
    uint8_t* out = bitmap_data(dest);
    for (int r = 0; r < h; ++r) {
        uint8_t m = step_mask(k, r);
        if (!keep_marked) m = static_cast<uint8_t>(~m);
        for (int i = 0; i < b; ++i) out[r * b + i] = in[r * b + i] & m;
    }
}

// The three steps of a fade, shown one after the other. On the handheld they
// follow each other without a wait, as they always have there.
void show_fade_steps(Bitmap* const steps[FADE_STEPS], int16_t x, int16_t y) {
    for (int k = 0; k < FADE_STEPS; ++k) {
        timer_mark();
        put_bitmap(x, y, steps[k]);
        if (on_handheld == 0) delay_since_mark(FADE_STEP_TIME, speed);
    }
}

}  // namespace

// Steps 2 and 3 each mark half of the pixels, not a half and then three
// quarters: step 3's pair shares one mask with step 2's. The fades have always
// looked that way, so the masks stay as they are.
uint8_t step_mask(int k, int r) {
    uint16_t m = dither_masks[(r + k) % 4];
    if (k == 2) m |= dither_masks[(r + k + 2) % 4];
    if (k == 3) m |= dither_masks[(r + k + 3) % 4];
    return static_cast<uint8_t>(m & 0xFF);
}

void act_fade_out(const ActionOperands&) {
    // The first action of a page reached with a page key clears at once.
    if (arrived_by_jump == 1 && actions_in_page == 1) {
        blank_area(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT);
        return;
    }
    reset_bitmap_pool();
    Bitmap* screen = new_bitmap(SCREEN_WIDTH, SCREEN_HEIGHT);
    bitmap_slots[0] = screen;
    read_region(screen, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT);
    Bitmap* steps[FADE_STEPS];
    for (int k = 1; k <= FADE_STEPS; ++k) {
        steps[k - 1] = bitmap_slots[k] = new_bitmap(SCREEN_WIDTH, SCREEN_HEIGHT);
        dither_copy(steps[k - 1], screen, k, false);
    }
    if (key_waiting() != 1) show_fade_steps(steps, 0, 0);
    blank_area(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT);
    reset_bitmap_pool();
}

void act_fade_in(const ActionOperands& a) {
    const uint8_t s = static_cast<uint8_t>(a.slot);
    const int16_t x = static_cast<int16_t>(a.x);
    const int16_t y = static_cast<int16_t>(a.y);
    // Slots s + 1 to s + 3 are the fade's work space, as the script language
    // tells the toolkit.
    constexpr int work_slots = script_language[action_index(ACT_FADE_IN)].effect.fills_above;
    static_assert(work_slots == FADE_STEPS);
    Bitmap* picture = slot_bitmap(s, static_cast<uint8_t>(SLOT_COUNT - 1 - work_slots));
    Bitmap* steps[FADE_STEPS];
    for (int k = 1; k <= FADE_STEPS; ++k) {
        steps[k - 1] = bitmap_slots[s + k] =
            new_bitmap(bitmap_width(picture), bitmap_height(picture));
        dither_copy(steps[k - 1], picture, k, true);
    }
    if (key_waiting() != 1) show_fade_steps(steps, x, y);
    put_bitmap(x, y, picture);
}

void act_flash(const ActionOperands& a) {
    const int16_t x = static_cast<int16_t>(a.x);
    const int16_t y = static_cast<int16_t>(a.y);
    const uint8_t n = static_cast<uint8_t>(a.count);
    const int16_t d = static_cast<int16_t>(a.delay);
    const Bitmap* picture = slot_bitmap(static_cast<uint8_t>(a.slot));
    // A key is tested after each phase; whatever ends the loop, the picture is
    // put last and so always left on the screen.
    for (int i = 0; i < n && key_waiting() != 1; ++i) {
        put_bitmap(x, y, picture);
        delay_ticks(d, speed);
        if (key_waiting() == 1) break;
        blank_area(x, y, bitmap_width(picture), bitmap_height(picture));
        delay_ticks(d, speed);
        if (key_waiting() == 1) break;
    }
    put_bitmap(x, y, picture);
}
