/*
 * Encodes RGB pixels to PNG in memory, writes such bytes to a file, and reads PNG files back as
 * RGB. Writing encodes the whole picture before the path is opened, so an encoding failure leaves
 * an existing file untouched. The encoder reports libpng errors through a long jump, the reader
 * through libpng's simplified image interface.
 */
#include "common/png_file.h"

#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/output_file.h"

namespace {
void append_bytes(png_structp png, png_bytep data, png_size_t n) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}
void no_flush(png_structp) {}
// A libpng failure ends the encoding through the jump; nothing is printed.
[[noreturn]] void png_failed(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void png_warned(png_structp, png_const_charp) {}
}  // namespace

bool encode_png_rgb(int width, int height, const uint8_t* rgb, std::vector<uint8_t>& out) {
    out.clear();
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, png_failed, png_warned);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    // A libpng error in any later call lands here a second time. png and info are set before
    // setjmp and not changed until the cleanup, so both are still valid to destroy; out may hold
    // part of a file and is emptied.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        out.clear();
        return false;
    }
    png_set_write_fn(png, &out, append_bytes, no_flush);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // The row offset is widened to size_t before multiplying, so a large picture does not overflow
    // int.
    for (int y = 0; y < height; ++y)
        png_write_row(png, const_cast<png_bytep>(rgb + static_cast<size_t>(y) * width * 3));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool write_png_rgb(const std::string& path, int width, int height, const uint8_t* rgb,
                   std::string& why) {
    std::vector<uint8_t> bytes;
    if (!encode_png_rgb(width, height, rgb, bytes)) {
        why = "the picture could not be made";
        return false;
    }
    const int fd = open_output(path, OutputRules{.mode = 0666}, why);
    if (fd < 0) return false;
    int error = 0;
    bool written = write_output(fd, bytes.data(), bytes.size(), error);
    // A close error counts only when the writing succeeded, so an earlier write error keeps its
    // own cause.
    if (::close(fd) != 0 && written) written = false, error = errno;
    if (!written) why = error ? std::strerror(error) : "nothing could be written";
    return written;
}

bool write_png_rgb(const std::string& path, int width, int height, const uint8_t* rgb) {
    std::string why;
    return write_png_rgb(path, width, height, rgb, why);
}

bool read_png_rgb(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgb,
                  std::string& err) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        err = path + ": " + image.message;
        return false;
    }
    // The format has to be set before PNG_IMAGE_SIZE, which depends on it: 240 by 128 in RGB needs
    // 92160 bytes.
    image.format = PNG_FORMAT_RGB;
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    rgb.assign(PNG_IMAGE_SIZE(image), 0);
    // A row stride of 0 means rows packed without gaps. On failure here width, height and rgb have
    // already been overwritten.
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
        err = path + ": " + image.message;
        png_image_free(&image);
        return false;
    }
    return true;
}
