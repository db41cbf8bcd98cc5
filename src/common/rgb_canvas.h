// A picture in 24-bit colour that the tools draw their sheets on, written out
// as a PNG file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/png_file.h"

struct Rgb {
    uint8_t r, g, b;
};

struct RgbCanvas {
    int width, height;
    std::vector<uint8_t> rgb;

    RgbCanvas(int w, int h, Rgb colour) : width(w), height(h), rgb(size_t(w) * size_t(h) * 3) {
        fill(0, 0, w, h, colour);
    }
    // The w by h rectangle at (x, y), whatever of it lies on the canvas.
    void fill(int x, int y, int w, int h, Rgb c) {
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i) {
                if (i < 0 || j < 0 || i >= width || j >= height) continue;
                uint8_t* p = &rgb[(size_t(j) * size_t(width) + size_t(i)) * 3];
                p[0] = c.r, p[1] = c.g, p[2] = c.b;
            }
    }
    bool save(const std::string& path) const { return write_png_rgb(path, width, height, rgb.data()); }
};
