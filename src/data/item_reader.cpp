// One item from the data file: seek, read its lengths, check them, read the
// block(s) into staging_area and decode them into place.
#include "data/item_reader.h"

#include "data/loaders.h"
#include "data/rl_decode.h"

constexpr uint32_t PICTURE_HEADER_SIZE = 6;
constexpr uint32_t MAX_RUN_GAIN = 64;  // a 2-byte run packet stands for up to 128 bytes

bool picture_header_ok(const PictureHeader& h, uint32_t item_length) {
    if (h.width < 0 || h.height < 0) return false;
    uint32_t size = static_cast<uint32_t>((h.width + 7) / 8) * static_cast<uint32_t>(h.height);
    if (size > BITMAP_POOL_SIZE - BITMAP_HEADER_SIZE) return false;
    if (!block_fits(h.length, PICTURE_HEADER_SIZE, 0, item_length)) return false;
    return size <= MAX_RUN_GAIN * h.length;
}

bool block_fits(uint16_t len, uint32_t before, uint32_t after, uint32_t item_length) {
    if (len == 0 || len > STAGING_AREA_SIZE) return false;
    return static_cast<uint64_t>(before) + len + after <= item_length;
}

bool decode_block_exact(uint8_t* dest, size_t size, const uint8_t* block, uint16_t len) {
    bool damaged = false;
    uint16_t produced = rl_decode(dest, block, len, size, &damaged);
    return !damaged && produced == size;
}

static bool read_u16(FILE* f, uint16_t& v) {
    uint8_t b[2];
    if (fread(b, 1, 2, f) != 2) return false;
    v = static_cast<uint16_t>(b[0] | (b[1] << 8));
    return true;
}

static bool read_block(FILE* f, uint16_t len) {
    return fread(staging_area, 1, len, f) == len;
}

static bool seek_to(FILE* f, uint32_t offset) {
    return f && fseek(f, static_cast<long>(offset), SEEK_SET) == 0;
}

ItemStatus read_picture_item(FILE* f, uint32_t offset, uint32_t item_length, Bitmap** out) {
    if (!seek_to(f, offset)) return ItemStatus::seek_failed;
    PictureHeader h;
    uint16_t w, ht;
    if (!read_u16(f, w) || !read_u16(f, ht) || !read_u16(f, h.length)) return ItemStatus::damaged;
    h.width = static_cast<int16_t>(w);
    h.height = static_cast<int16_t>(ht);
    if (!picture_header_ok(h, item_length)) return ItemStatus::damaged;

    // The Bitmap is taken before its block is read, as the loader always did;
    // the staging area is a buffer of its own, so the two never overlap.
    Bitmap* b = new_bitmap(h.width, h.height);
    size_t size = static_cast<size_t>(bitmap_row_bytes(b)) * static_cast<size_t>(h.height);
    if (!read_block(f, h.length)) return ItemStatus::damaged;
    if (!decode_block_exact(bitmap_data(b), size, staging_area, h.length)) return ItemStatus::damaged;
    *out = b;
    return ItemStatus::ok;
}

ItemStatus read_screen_item(FILE* f, uint32_t offset, uint32_t item_length, uint8_t* chars,
                            uint8_t* attrs) {
    if (!seek_to(f, offset)) return ItemStatus::seek_failed;
    uint16_t l1, l2;
    if (!read_u16(f, l1) || !block_fits(l1, 2, 2, item_length) || !read_block(f, l1) ||
        !decode_block_exact(chars, TEXT_PLANE_SIZE, staging_area, l1))
        return ItemStatus::damaged;
    if (!read_u16(f, l2) || !block_fits(l2, 4u + l1, 0, item_length) || !read_block(f, l2) ||
        !decode_block_exact(attrs, TEXT_PLANE_SIZE, staging_area, l2))
        return ItemStatus::damaged;
    return ItemStatus::ok;
}
