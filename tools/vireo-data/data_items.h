// The items of a data file held in memory, each read and decoded through the
// compiled-in directory with every length checked, so that a damaged or short
// file yields a problem per item instead of a read out of bounds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/data_writer.h"
#include "data/directory.h"

struct PictureItem {
    bool ok = false;
    DataPicture picture;
    std::string problem;  // why it is not ok
};

struct ScreenItem {
    bool ok = false;
    DataScreen screen;
    std::string problem;
};

struct DataItems {
    size_t file_size = 0;
    PictureItem pictures[PICTURE_COUNT];
    ScreenItem screens[SCREEN_COUNT];
    std::vector<uint8_t> scripts[SCRIPT_COUNT];  // shorter than script_sizes[n] when the file ends early
};

void read_data_items(const std::vector<uint8_t>& file, DataItems& out);

bool read_file_bytes(const std::string& path, std::vector<uint8_t>& bytes, std::string& err);

// A command's reading of its data file: the bytes and their items. On failure
// the reason is printed on standard error and false returned.
bool load_data_file(const std::string& path, std::vector<uint8_t>& file, DataItems& items);
