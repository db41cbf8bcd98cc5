// The bitmap pool and the operations that make or change Bitmaps in it.
#include "data/bitmap.h"

#include <cstdint>
#include <cstring>

#include "data/fatal.h"

uint8_t bitmap_pool[BITMAP_POOL_SIZE];
uint8_t* pool_cursor = bitmap_pool;

void set_bitmap_header(Bitmap* b, int16_t width, int16_t height) {
    const uint16_t words[4] = {1, 1, static_cast<uint16_t>(width), static_cast<uint16_t>(height)};
    for (int i = 0; i < 4; i++) {
        b[2 * i] = static_cast<uint8_t>(words[i] & 0xFF);
        b[2 * i + 1] = static_cast<uint8_t>(words[i] >> 8);
    }
}

// The limit is checked on the count before the cursor moves, so the cursor
// never points past the region, not even for the failing request.
uint8_t* bitmap_alloc(int32_t n) {
    int32_t used = static_cast<int32_t>(pool_cursor - bitmap_pool);
    if (n < 0 || n > BITMAP_POOL_SIZE - used)
        data_fatal("\nBITMAP MEMORY:  Program exit.\nOut of memory.");
    uint8_t* p = pool_cursor;
    pool_cursor += n;
    return p;
}

void reset_bitmap_pool() { pool_cursor = bitmap_pool; }

// A negative size would give a negative byte count and move the cursor
// backwards over live Bitmaps, so it is refused here.
Bitmap* new_bitmap(int16_t width, int16_t height) {
    if (width < 0 || height < 0)
        data_fatal("\nBITMAP MEMORY:  Program exit.\nBad bitmap size, %d by %d.", width, height);
    int32_t row = (width + 7) / 8;
    Bitmap* b = bitmap_alloc(row * height + BITMAP_HEADER_SIZE);
    set_bitmap_header(b, width, height);
    return b;
}

// Data size from the header; a negative width or height counts as empty.
static int32_t data_size(const Bitmap* b) {
    int32_t w = bitmap_width(b), h = bitmap_height(b);
    if (w < 0 || h < 0) return 0;
    return (w + 7) / 8 * h;
}

void invert_bitmap(Bitmap* b) {
    uint8_t* d = bitmap_data(b);
    int32_t n = data_size(b);
    for (int32_t i = 0; i < n; i++) d[i] = static_cast<uint8_t>(~d[i]);
}

// One double-byte shift per destination byte. Source bytes beyond the end of a
// row, and rows beyond the source's height, are read as 0, so a cut that strays
// past the source never reads outside its data.
void cut_bitmap(Bitmap* dest, int16_t x, int16_t y, int16_t width, int16_t height,
                const Bitmap* source) {
    set_bitmap_header(dest, width, height);
    if (width <= 0 || height <= 0) return;
    const int32_t s = data_size(source) ? (bitmap_width(source) + 7) / 8 : 0;
    const int32_t src_rows = s ? bitmap_height(source) : 0;
    const uint32_t ux = static_cast<uint16_t>(x), uy = static_cast<uint16_t>(y);
    const uint32_t b = ux / 8, k = ux % 8;
    const int32_t r = (width + 7) / 8;
    const uint8_t* src = bitmap_data(source);
    uint8_t* out = bitmap_data(dest);

    for (int32_t j = 0; j < height; j++, out += r) {
        uint32_t row = uy + static_cast<uint32_t>(j);
        if (row >= static_cast<uint32_t>(src_rows)) {
            memset(out, 0, static_cast<size_t>(r));
            continue;
        }
        const uint8_t* S = src + row * static_cast<uint32_t>(s);
        for (int32_t i = 0; i < r; i++) {
            uint32_t at = b + static_cast<uint32_t>(i);
            uint32_t hi = at < static_cast<uint32_t>(s) ? S[at] : 0;
            uint32_t lo = at + 1 < static_cast<uint32_t>(s) ? S[at + 1] : 0;
            out[i] = k ? static_cast<uint8_t>((hi << k) | (lo >> (8 - k))) : static_cast<uint8_t>(hi);
        }
    }
}

bool bitmap_in_pool(const Bitmap* b) {
    uintptr_t p = reinterpret_cast<uintptr_t>(b);
    uintptr_t start = reinterpret_cast<uintptr_t>(bitmap_pool);
    if (p < start || p - start > BITMAP_POOL_SIZE - BITMAP_HEADER_SIZE) return false;
    if (bitmap_word(b, 0) != 1 || bitmap_word(b, 1) != 1) return false;
    int32_t w = bitmap_width(b), h = bitmap_height(b);
    if (w < 0 || h < 0) return false;
    // At most 4096 * 32767 bytes: fits 64 bits with room to spare.
    uint64_t end = (p - start) + BITMAP_HEADER_SIZE + static_cast<uint64_t>((w + 7) / 8) * h;
    return end <= BITMAP_POOL_SIZE;
}

bool bitmap_in_use(const Bitmap* b) {
    if (!bitmap_in_pool(b)) return false;
    const int32_t size = BITMAP_HEADER_SIZE + bitmap_row_bytes(b) * bitmap_height(b);
    return size <= pool_cursor - b;
}
