/*
 * Reads a whole data file into memory and takes its items apart. load_data_file fetches the bytes
 * through read_file_bytes and hands them to read_data_items, which uses the offsets and lengths of
 * the compiled-in directory to reach each picture, screen and script. A damaged picture or screen
 * gets a problem text and leaves ok false, while the others are still read; only a failure to read
 * the file itself makes load_data_file return false.
 */
#include "data_items.h"

#include <algorithm>
#include <cstdio>

#include "data/item_reader.h"
#include "data/loaders.h"
#include "diagnostics.h"
#include "input_file.h"

namespace {

constexpr uint32_t PICTURE_HEADER = 6;
constexpr size_t MAX_FILE_BYTES = 64u << 20;  // a data file is 146611 bytes; anything near this is no data file

// Little-endian: the bytes 34 12 give 0x1234. The caller sees to it that at + 1 lies inside f.
uint16_t u16(const std::vector<uint8_t>& f, size_t at) {
    return static_cast<uint16_t>(f[at] | (f[at + 1] << 8));
}

// Fills item from entry n: a 6-byte header of width, height and block length, then the packed
// block. ok is set last, so each early return leaves it false.
void read_picture(const std::vector<uint8_t>& f, int n, PictureItem& item) {
    const uint32_t at = picture_item_offset(n), len = picture_item_length(n);
    // Added in 64 bits, so that a large offset cannot wrap around and pass.
    if (static_cast<uint64_t>(at) + len > f.size()) {
        item.problem = strf("the file ends before the item's end at %u", at + len);
        return;
    }
    PictureHeader h;
    h.width = static_cast<int16_t>(u16(f, at));
    h.height = static_cast<int16_t>(u16(f, at + 2));
    h.length = u16(f, at + 4);
    if (!picture_header_ok(h, len)) {
        item.problem = strf("its header (%d by %d, block of %u bytes) does not fit its %u-byte entry",
                            h.width, h.height, h.length, len);
        return;
    }
    // The block has to fill its entry exactly; spare bytes would otherwise go unreported.
    if (PICTURE_HEADER + h.length != len) {
        item.problem = strf("its block of %u bytes leaves %u bytes of its %u-byte entry unused",
                            h.length, len - PICTURE_HEADER - h.length, len);
        return;
    }
    // Rows are whole bytes: a picture 10 wide and 3 high takes 2 * 3 = 6 bytes.
    const size_t size = static_cast<size_t>((h.width + 7) / 8) * static_cast<size_t>(h.height);
    item.picture.width = h.width;
    item.picture.height = h.height;
    item.picture.rows.assign(size, 0);
    if (size == 0 || !decode_block_exact(item.picture.rows.data(), size, &f[at + PICTURE_HEADER], h.length)) {
        item.problem = strf("its block does not decode to the %zu bytes of a %d by %d picture", size,
                            h.width, h.height);
        return;
    }
    item.ok = true;
}

// An entry holds two blocks, characters then attributes, each behind a 2-byte length. With l1 =
// 100 and l2 = 50 the second length is at 102, its block at 104, and the entry must be 154 bytes
// long.
void read_screen(const std::vector<uint8_t>& f, int n, ScreenItem& item) {
    const uint32_t at = screen_item_offset(n), len = screen_item_length(n);
    if (static_cast<uint64_t>(at) + len > f.size()) {
        item.problem = strf("the file ends before the item's end at %u", at + len);
        return;
    }
    item.screen.chars.assign(TEXT_PLANE_SIZE, 0);
    item.screen.attrs.assign(TEXT_PLANE_SIZE, 0);
    // An entry too short for a length counts as having an empty block.
    const uint16_t l1 = len >= 2 ? u16(f, at) : 0;
    if (!block_fits(l1, 2, 2, len) ||
        !decode_block_exact(item.screen.chars.data(), TEXT_PLANE_SIZE, &f[at + 2], l1)) {
        item.problem = strf("its character block (%u bytes) does not decode to 640 bytes inside its entry", l1);
        return;
    }
    const uint16_t l2 = u16(f, at + 2 + l1);
    if (!block_fits(l2, 4u + l1, 0, len) ||
        !decode_block_exact(item.screen.attrs.data(), TEXT_PLANE_SIZE, &f[at + 4 + l1], l2)) {
        item.problem = strf("its attribute block (%u bytes) does not decode to 640 bytes inside its entry", l2);
        return;
    }
    if (4u + l1 + l2 != len) {
        item.problem = strf("its blocks (%u + %u bytes) leave %u bytes of its %u-byte entry unused", l1, l2,
                            len - 4 - l1 - l2, len);
        return;
    }
    item.ok = true;
}

}  // namespace

void read_data_items(const std::vector<uint8_t>& file, DataItems& out) {
    out.file_size = file.size();
    // Each item is reset first, so that an out used before keeps no old picture or problem.
    for (int n = 0; n < PICTURE_COUNT; n++) out.pictures[n] = PictureItem{}, read_picture(file, n, out.pictures[n]);
    for (int n = 0; n < SCREEN_COUNT; n++) out.screens[n] = ScreenItem{}, read_screen(file, n, out.screens[n]);
    for (int n = 0; n < SCRIPT_COUNT; n++) {
        const size_t at = script_item_offset(n);
        // Both ends are cut to the file. In a file of 100 bytes, a 50-byte script at 80 yields 20
        // bytes, and one at 150 yields none.
        const size_t end = std::min(file.size(), at + script_sizes[n]);
        out.scripts[n].assign(file.begin() + std::min(at, end), file.begin() + end);
    }
}

bool read_file_bytes(const std::string& path, std::vector<uint8_t>& bytes, std::string& err) {
    InputFile f;
    switch (read_input_file(path, MAX_FILE_BYTES, true, f)) {
    case InputStatus::ok: bytes = std::move(f.bytes); return true;
    case InputStatus::refused: err = f.error; return false;
    case InputStatus::too_large: break;
    }
    // A size of 0 here means that only the limit is known to be passed, hence "more than".
    err = strf("%s: %s%llu bytes; a data file is %u", path.c_str(), f.size ? "" : "more than ",
               static_cast<unsigned long long>(f.size ? f.size : MAX_FILE_BYTES), DATA_FILE_LENGTH);
    return false;
}

bool load_data_file(const std::string& path, std::vector<uint8_t>& file, DataItems& items) {
    std::string err;
    if (!read_file_bytes(path, file, err)) {
        std::fprintf(stderr, "error: %s\n", err.c_str());
        return false;
    }
    read_data_items(file, items);
    return true;
}
