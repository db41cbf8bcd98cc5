// The display front: asks the machine at every call and passes on to the
// handheld or the PC back end. Only put_bitmap adds a rule of its own.
#include "display/display.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "data/fatal.h"
#include "display/hh_display.h"
#include "display/pc_display.h"
#include "seam/machine.h"
#include "services/hh_services.h"

// Routes drawing to the handheld or the PC back end, chosen by an interrupt query repeated at each
// call, so no machine flag is kept. init_display has to come first. blank_area draws through
// put_bitmap and so shares its bounds check, which ends in fatal_exit.
int16_t detect_handheld() {
    Regs r;
    r.ax = HH_ID_CALL;
    mach_int86(0x15, r);
    return (r.bx == HH_ID_BX && r.cx == HH_ID_CX) ? 1 : 0;
}

namespace {

// Passed as an argument, so a percent sign in the message is printed as it is.
void end_data_fatal(const char* message) { fatal_exit("%s", message); }

}  // namespace

void init_display() {
    // Set before the back end starts, so a data failure from here on also shuts the display down.
    set_data_fatal_handler(end_data_fatal);
    if (detect_handheld()) hh_init_display();
    else pc_init_display();
}

void put_bitmap(int16_t x, int16_t y, const Bitmap* b) {
    int16_t w = bitmap_width(b);
    int16_t h = bitmap_height(b);
    // Touching the edge is allowed: x = 200 with w = 40 gives 240 and passes, x = 201 does not.
    if (x < 0 || static_cast<int16_t>(x + w) > SCREEN_WIDTH || y < 0 ||
        static_cast<int16_t>(y + h) > SCREEN_HEIGHT) {
        fatal_exit("\nPUT_BITMAP: Program exit.\nBitmap won't fit.\nx = %d  y = %d  w = %d  h = %d",
                   x, y, w, h);
    }
    if (detect_handheld()) hh_put_bitmap(x, y, b);
    else pc_put_bitmap(x, y, b);
}

void read_region(Bitmap* b, int16_t x, int16_t y, int16_t width, int16_t height) {
    if (detect_handheld()) hh_read_region(b, x, y, width, height);
    else pc_read_region(b, x, y, width, height);
}

void blank_area(int16_t x, int16_t y, int16_t width, int16_t height) {
    Bitmap* b = new_bitmap(width, height);
    std::memset(bitmap_data(b), 0, static_cast<size_t>(bitmap_row_bytes(b) * height));
    put_bitmap(x, y, b);
}

void shutdown_display() {
    if (detect_handheld()) hh_shutdown_display();
    else pc_shutdown_display();
}

void fatal_exit(const char* format, ...) {
    // Comes before the printing, because a later change of video mode would wipe the message.
    shutdown_display();
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
    std::fflush(stdout);
    std::exit(1);
}
