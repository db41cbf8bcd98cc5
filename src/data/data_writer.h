// Building a data file that matches the compiled-in directory byte for byte.
//
// Pictures and text screens are run-length encoded to exactly the length of
// their directory entry; scripts must already have their exact size (see
// pad_script). Items left out get a filler: a blank picture of a size whose
// encoding fits the entry, a blank text screen, a script of padding only.
//
//   DataContents c;
//   std::string err;
//   c.pictures[3] = DataPicture{240, 128, rows};
//   c.scripts[0] = my_script;
//   if (!pad_script(*c.scripts[0], script_sizes[0], err) ||
//       !write_data_file("47demo.dat", c, err))
//       fprintf(stderr, "%s\n", err.c_str());
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/directory.h"

struct DataPicture {
    int16_t width = 0;
    int16_t height = 0;
    std::vector<uint8_t> rows;  // height rows of ceil(width / 8) bytes, as in a Bitmap
};

struct DataScreen {
    std::vector<uint8_t> chars;  // 640 character codes, 40 a row
    std::vector<uint8_t> attrs;  // 640 attribute bytes
};

struct DataContents {
    std::optional<DataPicture> pictures[PICTURE_COUNT];
    std::optional<DataScreen> screens[SCREEN_COUNT];
    std::optional<std::vector<uint8_t>> scripts[SCRIPT_COUNT];
};

// The picture item of exactly item_length bytes (6 + L). On failure err says
// which sizes were needed and which are possible.
bool encode_picture_item(const DataPicture& p, uint32_t item_length, std::vector<uint8_t>& out,
                         std::string& err);

// The text-screen item of exactly item_length bytes (2 + L1 + 2 + L2).
bool encode_screen_item(const DataScreen& s, uint32_t item_length, std::vector<uint8_t>& out,
                        std::string& err);

// A blank picture whose item can be exactly item_length bytes long, and no
// larger than the screen; nullopt when there is none (item_length below 8 or
// above 6 + 4000, the largest block the loaders take).
std::optional<DataPicture> filler_picture(uint32_t item_length);

// A text screen of blanks with normal attributes.
DataScreen blank_screen();

// Appends actions that change nothing on the screen, in the pool's use or in
// the print-out until the script is exactly size bytes long:
//   3F 11 00 00 00 7F      ACT_TEXT_NEXT by (0, 0) with no glyphs: only sets
//                          text_cursor to itself (6 bytes)
//   3F 06 00 7F            ACT_PAUSE of 0 ticks (4 bytes)
//   3F 0D 00 00 00 00 00 00 7F  ACT_BLINK_RECT of the pixel (0, 0), count 0: two
//                          9-byte Bitmaps are made and nothing is drawn (9 bytes),
//                          used once when the padding is odd
//   3F 0E 7F               ACT_SNAPSHOT (3 bytes), only for 3, 7 and 11 bytes,
//                          which nothing else gives: it empties the pool, which
//                          is harmless at a script's end, and in print mode adds
//                          one picture of the screen to the print-out
// Each padding action costs up to one timer tick of running time. 1, 2 and 5
// bytes cannot be padded; false with err then, and when the script is already
// longer than size.
bool pad_script(std::vector<uint8_t>& script, size_t size, std::string& err);

// The four actions above, as their bytes: the toolkit knows padding by them.
struct PaddingAction {
    const uint8_t* bytes;
    size_t length;
    bool snapshot;  // the snapshot, which padding takes only when nothing else fits
};
extern const PaddingAction padding_actions[4];

// Whether n bytes of padding take the snapshot: 3, 7 and 11 do.
bool padding_takes_snapshot(size_t n);

// The whole file, DATA_FILE_LENGTH bytes. On failure err has one line per item
// that does not fit.
bool build_data_file(const DataContents& c, std::vector<uint8_t>& file, std::string& err);

// build_data_file, then written to path.
bool write_data_file(const char* path, const DataContents& c, std::string& err);
