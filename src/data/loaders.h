// The three loaders of the data file and the buffers they fill.
//
// main opens data_file (47demo.dat) once; then get_script, get_screen and
// fetch_bitmap find their items through the compiled-in directory. None of them
// returns on failure (a number out of range, a seek or read that fails, an item
// that does not decode to its size): each ends the program with its own lines,
// and a pool too full for the Bitmaps they make with the pool's.
#pragma once

#include <cstdint>
#include <cstdio>

#include "data/bitmap.h"

constexpr int SCRIPT_BUFFER_SIZE = 3000;
constexpr int STAGING_AREA_SIZE = 4000;
constexpr int TEXT_PLANE_SIZE = 640;
constexpr int SLOT_COUNT = 31;

extern FILE* data_file;
extern uint8_t script_buffer[SCRIPT_BUFFER_SIZE];
extern uint8_t staging_area[STAGING_AREA_SIZE];
extern uint8_t text_chars[TEXT_PLANE_SIZE];
extern uint8_t text_attrs[TEXT_PLANE_SIZE];
extern Bitmap* bitmap_slots[SLOT_COUNT];

// Loads script n into script_buffer; returns the address just past its end.
uint8_t* get_script(int16_t n);
// Loads text screen n into the planes and renders it into slots 0 to 15.
void get_screen(int16_t n);
// Loads stored picture n into a new Bitmap of the pool.
Bitmap* fetch_bitmap(uint16_t n);
