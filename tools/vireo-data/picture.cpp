/*
 * Converts pictures between one value per pixel and rows of packed bits, and writes the unpacked
 * form as an enlarged black and white PNG. The conversions and the padding test share one layout:
 * each row starts on a new byte, with its leftmost pixel in the highest bit.
 */
#include "picture.h"

#include "common/png_file.h"
#include "input_file.h"

DataPicture to_data_picture(const Picture& p) {
    DataPicture d;
    d.width = static_cast<int16_t>(p.width);
    d.height = static_cast<int16_t>(p.height);
    // Rounded up to whole bytes: a width of 10 takes 2, and pixel 9 is bit 0x40 of the second.
    const int row = (p.width + 7) / 8;
    d.rows.assign(static_cast<size_t>(row) * p.height, 0);
    for (int y = 0; y < p.height; y++)
        for (int x = 0; x < p.width; x++)
            if (p.at(x, y)) d.rows[static_cast<size_t>(y) * row + x / 8] |= 0x80 >> (x % 8);
    return d;
}

Picture from_data_picture(const DataPicture& d) {
    Picture p(d.width, d.height);
    const int row = (d.width + 7) / 8;
    // Too few bytes give a default Picture instead of a read past the end; surplus bytes are
    // ignored.
    if (d.rows.size() < static_cast<size_t>(row) * d.height) return Picture();
    for (int y = 0; y < p.height; y++)
        for (int x = 0; x < p.width; x++)
            p.at(x, y) = (d.rows[static_cast<size_t>(y) * row + x / 8] >> (7 - x % 8)) & 1;
    return p;
}

bool has_padding_bits(const DataPicture& d) {
    const int row = (d.width + 7) / 8;
    const int spare = row * 8 - d.width;
    if (spare == 0 || d.rows.size() < static_cast<size_t>(row) * d.height) return false;
    // The unused low bits of a row's last byte: width 10 leaves 6 spare, so the mask is 0x3F.
    const uint8_t mask = static_cast<uint8_t>((1u << spare) - 1);
    for (int y = 0; y < d.height; y++)
        if (d.rows[static_cast<size_t>(y) * row + row - 1] & mask) return true;
    return false;
}

bool write_picture_png(const std::string& path, const Picture& p, int scale, std::string& err) {
    if (scale < 1) scale = 1;
    const int w = p.width * scale, h = p.height * scale;
    if (w == 0 || h == 0) {
        err = path + ": a picture without pixels cannot be a PNG";
        return false;
    }
    std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            // Integer division repeats each pixel: at scale 3, output columns 3 to 5 all show
            // pixel 1.
            uint8_t v = p.at(x / scale, y / scale) ? 0 : 255;
            uint8_t* px = &rgb[(static_cast<size_t>(y) * w + x) * 3];
            px[0] = px[1] = px[2] = v;
        }
    std::vector<uint8_t> png;
    if (!encode_png_rgb(w, h, rgb.data(), png)) {
        err = path + ": cannot be written: the PNG cannot be made";
        return false;
    }
    return write_whole_file(path, png.data(), png.size(), err);
}
