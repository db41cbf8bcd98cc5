// The PC graphics library of the substitute machine: CGA mode 4 (320 by 200,
// four colours) on a frame buffer of the machine, with a view origin, a
// palette, a current colour, rectangles and images in the library's two-bit
// image record (a word with the row length in bits, a word with the number of
// rows, then the rows, four pixels to a byte, leftmost pixel in the top bits).
#pragma once

#include <cstdint>

constexpr int16_t CGA_MRES4COLOR = 4;    // 320 by 200, four colours
constexpr int16_t CGA_DEFAULTMODE = -1;  // the mode in force at start-up

constexpr int16_t CGA_GBORDER = 2;        // outline rectangle
constexpr int16_t CGA_GFILLINTERIOR = 3;  // filled rectangle

constexpr int16_t CGA_GPSET = 3;  // put image: copy, colour 0 included

// Returns 0 when the display cannot take the mode (VIREO_VIDEO=none, or a host
// that cannot show a screen), else the number of text rows (nonzero).
int16_t cga_setvideomode(int16_t mode);
void cga_setvieworigin(int16_t x, int16_t y);  // physical pixels
int16_t cga_selectpalette(int16_t palette);
int16_t cga_setcolor(int16_t color);
int16_t cga_rectangle(int16_t control, int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void cga_getimage(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t* image);
void cga_putimage(int16_t x, int16_t y, const uint8_t* image, int16_t action);
