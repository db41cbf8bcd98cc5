// The data directory: counts, sizes and offsets of every item of 47demo.dat.
// The file has no directory of its own; this one is compiled in, so program
// and data file form a matched pair. The data toolkit uses the same tables.
#pragma once

#include <cstdint>

constexpr int PICTURE_COUNT = 106;
constexpr int SCREEN_COUNT = 49;
constexpr int SCRIPT_COUNT = 9;
constexpr uint32_t DATA_FILE_LENGTH = 146611;

extern const uint32_t bitmap_section_length;
extern const int16_t bitmap_count;
extern const uint32_t bitmap_offsets[PICTURE_COUNT];
extern const uint32_t screen_section_length;
extern const int16_t screen_count;
extern const uint32_t screen_offsets[SCREEN_COUNT];
extern const uint16_t script_sizes[SCRIPT_COUNT];
extern const uint32_t script_offsets[SCRIPT_COUNT];

// Derived: where item n starts in the file and how long it is.
uint32_t picture_item_offset(int n);
uint32_t picture_item_length(int n);
uint32_t screen_item_offset(int n);
uint32_t screen_item_length(int n);
uint32_t script_item_offset(int n);
