// The two option screens reached from the menu and from a running section: the
// help picture and the speed screen.
#include "data/bitmap.h"
#include "data/loaders.h"
#include "display/display.h"
#include "driver/demo.h"
#include "tables/fixed_pictures.h"
#include "driver/menu.h"
#include "input/keyboard.h"
#include "input/timer.h"
#include "services/hh_services.h"

namespace {

constexpr int16_t KNOB_X = 79;
constexpr int16_t SLOWEST = 4;
constexpr int16_t FASTEST = -4;

int16_t knob_y() { return static_cast<int16_t>(57 + 14 * speed); }

// The piece that shows the knob at the current level, and the one that
// restores the scale when the knob leaves it; level 0 has the thick tick.
const Bitmap* knob_piece() { return speed == 0 ? speed_knob_center : speed_knob; }
const Bitmap* track_piece() { return speed == 0 ? speed_track_center : speed_track; }

}  // namespace

void show_help(int16_t from_section) {
    reset_bitmap_pool();
    uint16_t picture = from_section == 1 ? (on_handheld ? HELP_SECTION_HANDHELD : HELP_SECTION_PC)
                                          : (on_handheld ? HELP_MENU_HANDHELD : HELP_MENU_PC);
    put_bitmap(0, 0, fetch_bitmap(picture));
    // No time-out: the picture stays until a key; the key is used up.
    int16_t command = read_command();
    if (command == CMD_F8 || command == CMD_CTRL_C) quit_demo();
    reset_bitmap_pool();
}

void speed_screen() {
    reset_bitmap_pool();
    put_bitmap(0, 0, fetch_bitmap(SPEED_SCALE));
    for (;;) {
        put_bitmap(KNOB_X, knob_y(), knob_piece());
        // Each key restarts the wait; without one the screen closes by itself.
        delay_ticks(270, 1);
        if (!key_waiting()) break;
        int16_t command = read_command();
        if (command == CMD_F8 || command == CMD_CTRL_C) quit_demo();
        int16_t step = command == CMD_UP ? -1 : command == CMD_DOWN ? 1 : 0;
        if (step == 0) break;
        int16_t level = static_cast<int16_t>(speed + step);
        if (level < FASTEST || level > SLOWEST) continue;  // already at the end of the scale
        put_bitmap(KNOB_X, knob_y(), track_piece());
        speed = level;
    }
    reset_bitmap_pool();
}
