// The PC back end (to be written): until then the PC has no CGA display.
#include "display/pc_display.h"

#include <cstdio>
#include <cstdlib>

#include "platform/cga.h"

uint8_t* image_buffer = nullptr;

void pc_init_display() {
    cga_setvideomode(CGA_DEFAULTMODE);
    std::printf("\n\nProgram terminated.\nRequires CGA compatible monitor.\n");
    std::fflush(stdout);
    std::exit(1);
}
void pc_put_bitmap(int16_t, int16_t, const Bitmap*) {}
void pc_read_region(Bitmap*, int16_t, int16_t, int16_t, int16_t) {}
void pc_shutdown_display() { cga_setvideomode(CGA_DEFAULTMODE); }
