// The handheld back end: the Bitmap record is the graphics service's own image
// format, so pictures go to the screen as they are.
#include "display/hh_display.h"

#include "input/timer.h"
#include "services/hh_services.h"

void hh_init_display() {
    gfx_set_mode(HH_GRAPHICS_MODE);
    gfx_set_mode(HH_GRAPHICS_MODE);
    gfx_set_mode(HH_GRAPHICS_MODE);
    timer_install();
    hh_system_call(HH_STARTUP_CALL);
}

void hh_put_bitmap(int16_t x, int16_t y, const Bitmap* b) { gfx_put_image(x, y, b, 0); }

void hh_read_region(Bitmap* b, int16_t x, int16_t y, int16_t width, int16_t height) {
    gfx_get_image(x, y, static_cast<int16_t>(x + width - 1), static_cast<int16_t>(y + height - 1),
                  b);
}

// The same order as the start, not the reverse: text mode, hook, call.
void hh_shutdown_display() {
    gfx_set_mode(HH_TEXT_MODE);
    if (timer_hook_installed()) timer_remove();
    hh_system_call(HH_SHUTDOWN_CALL);
}
