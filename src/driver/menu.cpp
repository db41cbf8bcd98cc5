// The menu between two sections: a blinking arrow beside the current item, a
// hint every tenth blink, a time-out that starts the introduction again, and
// the print run's stepping through the sections.
#include "driver/menu.h"

#include <cstring>

#include "data/bitmap.h"
#include "data/loaders.h"
#include "display/display.h"
#include "driver/demo.h"
#include "tables/fixed_pictures.h"
#include "driver/section_keys.h"
#include "input/keyboard.h"
#include "input/timer.h"
#include "services/hh_services.h"

namespace {

constexpr int16_t EXIT_ITEM = 9;
constexpr int16_t ARROW_WIDTH = 13;
constexpr int16_t ARROW_HEIGHT = 10;
constexpr int16_t TIME_OUT_BLINKS = 30;

// The menu's pictures, fetched anew after every pool reset.
struct MenuPictures {
    Bitmap* menu;
    Bitmap* hint;
    // Clears the arrow. Made once per fetch rather than by a blank_area every
    // cycle: a Bitmap per blink would fill the pool after some minutes of keys
    // that keep the viewer in the menu, and end the demonstration.
    Bitmap* arrow_blank;
};

Bitmap* new_arrow_blank() {
    Bitmap* b = new_bitmap(ARROW_WIDTH, ARROW_HEIGHT);
    std::memset(bitmap_data(b), 0, 2 * ARROW_HEIGHT);
    return b;
}

// On entry the menu picture is shown as soon as it is loaded.
MenuPictures show_menu_first() {
    reset_bitmap_pool();
    MenuPictures p;
    p.menu = fetch_bitmap(MENU_PICTURE);
    put_bitmap(0, 0, p.menu);
    p.hint = fetch_bitmap(MENU_HINT);
    p.arrow_blank = new_arrow_blank();
    return p;
}

// The redraw after the help picture or the speed screen.
MenuPictures redraw_menu() {
    reset_bitmap_pool();
    MenuPictures p;
    p.menu = fetch_bitmap(MENU_PICTURE);
    p.hint = fetch_bitmap(MENU_HINT);
    p.arrow_blank = new_arrow_blank();
    put_bitmap(0, 0, p.menu);
    return p;
}

void wait_while_ctrl_held() {
    while (ctrl_held()) {
    }
}

// The time-out: on the handheld, unless its status bit says otherwise, the
// screen goes blank and the machine is asked to switch itself off; the menu
// goes on when the call comes back.
int16_t time_out() {
    if (on_handheld && handheld_status_flag() == 0) {
        blank_area(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT);
        request_power_off();
    }
    reset_bitmap_pool();
    return 0;
}

// The item a key moves the arrow to; the other keys leave it where it is.
int16_t moved_item(int16_t item, int16_t command) {
    switch (command) {
        case CMD_UP: return item == 0 ? EXIT_ITEM : item - 1;
        case CMD_DOWN: return item == EXIT_ITEM ? 0 : item + 1;
        case CMD_LEFT:
        case CMD_RIGHT: return item < 5 ? item + 5 : item - 5;
        default: return item;
    }
}

}  // namespace

int16_t menu(int16_t item) {
    if (item < 0 || item > EXIT_ITEM)
        fatal_exit("\nMENU:  Program exit.\nScript number out of range, %d", item);
    MenuPictures pictures = show_menu_first();

    for (;;) {
        int16_t blinks = 0;
        const int16_t x = item < 5 ? 3 : 124;
        const int16_t y = menu_row_y[item % 5];
        while (!key_waiting()) {
            put_bitmap(x, y, menu_arrow);
            delay_ticks(6, 1);  // the arrow-on time does not follow the speed
            if (blinks % 10 == 7) {
                put_bitmap(MENU_HINT_X, MENU_HINT_Y, pictures.hint);
                delay_ticks(28, speed);
                wait_while_ctrl_held();
                put_bitmap(0, 0, pictures.menu);
            }
            wait_while_ctrl_held();
            put_bitmap(x, y, pictures.arrow_blank);
            delay_ticks(6, speed);
            ++blinks;
            if (print_mode) {
                if (++item == EXIT_ITEM) quit_demo();
                reset_bitmap_pool();
                return item;
            }
            if (blinks > TIME_OUT_BLINKS) return time_out();
        }

        int16_t command = read_command();
        int16_t chosen = section_for_command(command);
        if (chosen >= 0) {
            reset_bitmap_pool();
            return chosen;
        }
        switch (command) {
            case CMD_F1:
                show_help(0);
                pictures = redraw_menu();
                break;
            case CMD_F4:
                speed_screen();
                pictures = redraw_menu();
                break;
            case CMD_CTRL_C:
            case CMD_ESC: quit_demo();
            case CMD_ENTER:
                if (item == EXIT_ITEM) quit_demo();
                reset_bitmap_pool();
                return item;
            default: item = moved_item(item, command); break;
        }
        // Every key that stays in the menu starts the blink count (and so the
        // time-out) again.
    }
}
