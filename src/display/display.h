// The display front: one 240 by 128 monochrome screen on either machine.
// Coordinates: x 0 (left) to 239, y 0 (top) to 127. Each call asks the machine
// anew and passes on to the handheld back end or to the PC back end.
#pragma once

#include <cstdint>

#include "common/screen_geometry.h"
#include "data/bitmap.h"

constexpr int SCREEN_WIDTH = LCD_WIDTH;
constexpr int SCREEN_HEIGHT = LCD_HEIGHT;

int16_t detect_handheld();
void init_display();
void put_bitmap(int16_t x, int16_t y, const Bitmap* b);
void read_region(Bitmap* b, int16_t x, int16_t y, int16_t width, int16_t height);
// Clears the area: a new blank Bitmap from the pool, put at (x, y).
void blank_area(int16_t x, int16_t y, int16_t width, int16_t height);
void shutdown_display();

// The system's fatal ending: shutdown_display, the message (printf format),
// exit code 1. From init_display on, the data code ends the same way.
[[noreturn]] void fatal_exit(const char* format, ...) __attribute__((format(printf, 1, 2)));
