// The PC back end: the handheld's screen inside a drawn frame on a CGA display
// in its 320 by 200 four-colour mode. The view origin is moved to the screen
// area's top left corner, so the front's coordinates pass on unchanged.
#pragma once

#include <cstdint>

#include "data/bitmap.h"

constexpr int IMAGE_BUFFER_SIZE = 7684;

extern uint8_t* image_buffer;

extern const uint8_t screen_nibbles[16];
extern const uint8_t decor_nibbles[16];
extern const uint8_t reverse_nibbles[16];


void pc_init_display();
void pc_put_bitmap(int16_t x, int16_t y, const Bitmap* b);
void pc_draw_bitmap(int16_t x, int16_t y, const Bitmap* b, int16_t scheme);
void expand_pixels(uint8_t* dest, const uint8_t* source, int16_t width, int16_t height,
                   const uint8_t* table);
void pc_read_region(Bitmap* b, int16_t x, int16_t y, int16_t width, int16_t height);
void pc_shutdown_display();
