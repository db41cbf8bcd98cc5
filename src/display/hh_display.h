// The handheld back end: draws straight onto the handheld's own screen.
#pragma once

#include <cstdint>

#include "data/bitmap.h"

void hh_init_display();
void hh_put_bitmap(int16_t x, int16_t y, const Bitmap* b);
void hh_read_region(Bitmap* b, int16_t x, int16_t y, int16_t width, int16_t height);
void hh_shutdown_display();
