// Reading one picture item or one text-screen item from an open data file,
// without ending the program. The loaders turn a refusal into their fatal
// lines; the fuzz targets drive these same functions directly.
//
// Every length the file states is checked before it is used: against the
// item's length in the directory, against staging_area, and against what the
// bitmap pool could ever hold. Each block must decode to exactly its
// destination's size, so a damaged item is refused instead of half-loaded
// garbage being shown.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "data/bitmap.h"

enum class ItemStatus { ok, seek_failed, damaged };

// The six bytes in front of a picture's block.
struct PictureHeader {
    int16_t width = 0;
    int16_t height = 0;
    uint16_t length = 0;  // L, the block's length
};

// True when a picture with this header can be loaded from an item of
// item_length bytes: width and height not negative, the Bitmap no larger than
// the pool, the block inside the item and the staging area, and the decoded
// size no more than L bytes can stand for (128 bytes per 2-byte run).
bool picture_header_ok(const PictureHeader& h, uint32_t item_length);

// True when a block of len bytes, with 'before' bytes of the item in front of
// it and 'after' bytes still to come, lies inside an item of item_length bytes
// and fits the staging area.
bool block_fits(uint16_t len, uint32_t before, uint32_t after, uint32_t item_length);

// Decodes a block into exactly size bytes at dest; false when the block is
// damaged or stands for a different number of bytes.
bool decode_block_exact(uint8_t* dest, size_t size, const uint8_t* block, uint16_t len);

// Reads the picture item at offset into a new Bitmap of the pool (*out); the
// pool may end the program when it has no room for a well-formed picture.
ItemStatus read_picture_item(FILE* f, uint32_t offset, uint32_t item_length, Bitmap** out);

// Reads the text-screen item at offset into the two 640-byte planes.
ItemStatus read_screen_item(FILE* f, uint32_t offset, uint32_t item_length, uint8_t* chars,
                            uint8_t* attrs);
