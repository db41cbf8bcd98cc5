// Bitmap, the one image record, and the bitmap pool it lives in.
//
// A Bitmap is referred to by the address of its first header word: four
// little-endian 16-bit words (1, 1, width, height), then height rows of
// ceil(width / 8) bytes, top row first, the most significant bit the leftmost
// pixel, a set bit a dark pixel. The handheld's graphics service reads and
// writes the same bytes, so the layout is fixed.
//
// Every Bitmap made at run time comes from the 20000-byte pool, carved by a
// bump cursor; reset_bitmap_pool releases all of them at once.
#pragma once

#include <cstdint>

using Bitmap = uint8_t;

constexpr int BITMAP_HEADER_SIZE = 8;
constexpr int BITMAP_POOL_SIZE = 20000;

extern uint8_t bitmap_pool[BITMAP_POOL_SIZE];
extern uint8_t* pool_cursor;

inline int16_t bitmap_word(const Bitmap* b, int i) {
    return static_cast<int16_t>(b[2 * i] | (b[2 * i + 1] << 8));
}
inline int16_t bitmap_width(const Bitmap* b) { return bitmap_word(b, 2); }
inline int16_t bitmap_height(const Bitmap* b) { return bitmap_word(b, 3); }
inline int bitmap_row_bytes(const Bitmap* b) { return (bitmap_width(b) + 7) / 8; }
inline uint8_t* bitmap_data(Bitmap* b) { return b + BITMAP_HEADER_SIZE; }
inline const uint8_t* bitmap_data(const Bitmap* b) { return b + BITMAP_HEADER_SIZE; }
void set_bitmap_header(Bitmap* b, int16_t width, int16_t height);

uint8_t* bitmap_alloc(int32_t n);
void reset_bitmap_pool();
Bitmap* new_bitmap(int16_t width, int16_t height);
void invert_bitmap(Bitmap* b);
void cut_bitmap(Bitmap* dest, int16_t x, int16_t y, int16_t width, int16_t height,
                const Bitmap* source);

// True when b points into the pool and its header (1, 1, width >= 0,
// height >= 0) describes a Bitmap lying wholly inside the pool.
bool bitmap_in_pool(const Bitmap* b);
// bitmap_in_pool, and the Bitmap ends at or below pool_cursor. Used to refuse a
// slot whose reference is stale or was never set: one that reaches beyond the
// cursor was made before the last reset, and the next Bitmaps would be carved
// over it (its header included) while it is still being read.
bool bitmap_in_use(const Bitmap* b);
