// The simple actions: clearing, page markers and snapshots, pauses, loading and
// showing pictures, and whole text screens.
#include "data/bitmap.h"
#include "data/loaders.h"
#include "display/display.h"
#include "driver/demo.h"
#include "driver/interpreter.h"
#include "driver/interpreter_internal.h"
#include "input/timer.h"
#include "print/pcl_print.h"

namespace {

// In print mode the screen as it is now goes to the print-out, captioned with
// the section the menu last gave.
void print_screen() {
    if (print_mode != 1) return;
    Bitmap* screen = new_bitmap(SCREEN_WIDTH, SCREEN_HEIGHT);
    read_region(screen, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT);
    pcl_print(section, screen);
    reset_bitmap_pool();
}

}  // namespace

void act_clear(const ActionOperands&) { blank_area(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT); }

void act_page(const ActionOperands& a) {
    reset_bitmap_pool();
    // Printed before the marker's own state is set: the picture is the screen
    // as the previous page left it.
    print_screen();
    page_marker = a.start;
    page_back = a.back;
    page_forward = a.forward;
    page_marker_set = true;
    arrived_by_jump = (jumped_forward || jumped_back) ? 1 : 0;
    jumped_forward = 0;
    jumped_back = 0;
    actions_in_page = 0;
}

void act_pause(const ActionOperands& a) { delay_ticks(a.delay, speed); }

void act_load(const ActionOperands& a) { load_slot(a); }

void act_load_show(const ActionOperands& a) { put_bitmap(0, 0, load_slot(a)); }

void act_show(const ActionOperands& a) {
    put_bitmap(static_cast<int16_t>(a.x), static_cast<int16_t>(a.y), slot_bitmap(static_cast<uint8_t>(a.slot)));
}

void act_snapshot(const ActionOperands&) {
    reset_bitmap_pool();
    print_screen();
}

void act_text_screen(const ActionOperands& a) {
    get_screen(static_cast<uint8_t>(a.screen));
    for (uint8_t i = 0; i < 16; ++i) put_bitmap(0, static_cast<int16_t>(8 * i), slot_bitmap(i));
}
