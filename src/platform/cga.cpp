// The PC graphics library (to be written): for now no CGA display is present.
#include "platform/cga.h"

#include "platform/machine_internal.h"

uint8_t cga_pixels[CGA_WIDTH * CGA_HEIGHT];

int16_t cga_setvideomode(int16_t) { return 0; }
void cga_setvieworigin(int16_t, int16_t) {}
int16_t cga_selectpalette(int16_t) { return 0; }
int16_t cga_setcolor(int16_t) { return 0; }
int16_t cga_rectangle(int16_t, int16_t, int16_t, int16_t, int16_t) { return 0; }
void cga_getimage(int16_t, int16_t, int16_t, int16_t, uint8_t*) {}
void cga_putimage(int16_t, int16_t, const uint8_t*, int16_t) {}
