// The picture item reader that fetch_bitmap uses, over any bytes. The first
// input byte makes the item's directory length shorter than the bytes that
// follow, so lengths pointing past the item but inside the file are tried.
// A picture that loads must be a whole, well-formed Bitmap in the pool.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "data/bitmap.h"
#include "data/item_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const size_t slack = data[0] % 16;
    const size_t file_size = size - 1;
    const uint32_t item_length = static_cast<uint32_t>(file_size > slack ? file_size - slack : 0);
    FILE* f = fmemopen(const_cast<uint8_t*>(data + 1), file_size, "rb");
    if (!f) return 0;
    reset_bitmap_pool();  // a checked header never asks for more than the empty pool holds
    Bitmap* b = nullptr;
    ItemStatus s = read_picture_item(f, 0, item_length, &b);
    fclose(f);
    if (s != ItemStatus::ok) return 0;
    if (!bitmap_in_pool(b)) abort();
    size_t bytes = static_cast<size_t>(bitmap_row_bytes(b)) * static_cast<size_t>(bitmap_height(b));
    if (pool_cursor != b + BITMAP_HEADER_SIZE + bytes) abort();
    // The stored size is the header's, and the block lies inside the item.
    if (bitmap_width(b) != static_cast<int16_t>(data[1] | data[2] << 8)) abort();
    if (6u + (data[5] | data[6] << 8) > item_length) abort();
    return 0;
}
