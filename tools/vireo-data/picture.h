// A picture while the toolkit works on it: one byte per pixel, 1 dark, 0 light.
// The stored form (rows of ceil(width / 8) bytes, most significant bit
// leftmost) is DataPicture of the data writer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/screen_geometry.h"
#include "data/data_writer.h"

constexpr int SCREEN_WIDTH = LCD_WIDTH;
constexpr int SCREEN_HEIGHT = LCD_HEIGHT;

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> dark;  // width * height, row after row

    Picture() = default;
    Picture(int w, int h) : width(w), height(h), dark(static_cast<size_t>(w) * h, 0) {}
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    uint8_t& at(int x, int y) { return dark[static_cast<size_t>(y) * width + x]; }
    uint8_t at(int x, int y) const { return dark[static_cast<size_t>(y) * width + x]; }
};

// Packs the pixels into stored rows; the bits beyond the width are left clear.
DataPicture to_data_picture(const Picture& p);
Picture from_data_picture(const DataPicture& d);

// True when some row's last byte has a set bit beyond the width: such bits
// show nothing, and a picture file cannot keep them.
bool has_padding_bits(const DataPicture& d);

// Writes the picture as a PNG, dark pixels black and light ones white, each
// pixel a scale by scale square: the whole file or none (write_whole_file).
bool write_picture_png(const std::string& path, const Picture& p, int scale, std::string& err);
