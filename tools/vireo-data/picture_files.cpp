/*
 * Loads a picture source into one byte per pixel, choosing the reader by the file name's ending.
 * The PNG and PBM readers take the file into memory under a size cap, check how it begins, and
 * hold the header's width and height against the screen before any pixel is unpacked. They return
 * a problem as a string, which load_picture_file passes to the diagnostics, while a drawing goes
 * to render_drawing with the diagnostics themselves. The picture counts only when the result is
 * true, since the PBM reader may have filled part of it before failing.
 */
#include "picture_files.h"

#include <cctype>
#include <cstring>
#include <vector>

#include "common/png_file.h"
#include "draw_source.h"
#include "input_file.h"

namespace {

// For scale, a plain PBM of 240 by 128 with a blank after each pixel has 61440 bytes of pixels,
// against 1048576 here.
constexpr size_t MAX_SOURCE_BYTES = 1 << 20;  // far beyond any 240 by 128 picture file

// Only the name's characters are lowered, so end must be given in lower case: "A.PNG" matches
// ".png".
bool ends_with(const std::string& s, const char* end) {
    size_t n = std::strlen(end);
    if (s.size() < n) return false;
    for (size_t i = 0; i < n; i++)
        if (std::tolower(static_cast<unsigned char>(s[s.size() - n + i])) != end[i]) return false;
    return true;
}

// A refused file brings its own error text; only the too-large case leaves the switch and gets its
// message below.
bool read_bytes(const std::string& path, std::vector<uint8_t>& bytes, std::string& err) {
    InputFile f;
    switch (read_input_file(path, MAX_SOURCE_BYTES, false, f)) {
    case InputStatus::ok: bytes = std::move(f.bytes); return true;
    case InputStatus::refused: err = f.error; return false;
    case InputStatus::too_large: break;
    }
    err = strf("%s: %llu bytes, too large for a picture of at most %d by %d", path.c_str(),
               static_cast<unsigned long long>(f.size), SCREEN_WIDTH, SCREEN_HEIGHT);
    return false;
}

// Both readers pass through here before they make a Picture, so the later casts to int and the
// product of width and height stay small.
bool size_fits_screen(const std::string& path, long w, long h, std::string& err) {
    if (w < 1 || h < 1) {
        err = strf("%s: a picture of %ld by %ld has no pixels", path.c_str(), w, h);
        return false;
    }
    if (w > SCREEN_WIDTH || h > SCREEN_HEIGHT) {
        err = strf("%s: the picture is %ld by %ld, larger than the %d by %d screen", path.c_str(),
                   w, h, SCREEN_WIDTH, SCREEN_HEIGHT);
        return false;
    }
    return true;
}

// Each byte is widened before its shift, as a shift by 24 could overflow an int. The bytes 00 00
// 00 F0 give 240.
uint32_t be32(const uint8_t* b) {
    return (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | b[3];
}

}  // namespace

bool read_png_picture(const std::string& path, Picture& p, std::string& err) {
    // The size is taken from the header first, so that a huge image is refused
    // before any pixel is decoded.
    std::vector<uint8_t> bytes;
    if (!read_bytes(path, bytes, err)) return false;
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // 24 bytes reach just to the end of the height: signature at 0, chunk length at 8, "IHDR" at
    // 12, width at 16, height at 20.
    if (bytes.size() < 24 || std::memcmp(bytes.data(), signature, 8) != 0 ||
        std::memcmp(bytes.data() + 12, "IHDR", 4) != 0) {
        err = path + ": not a PNG file";
        return false;
    }
    if (!size_fits_screen(path, be32(&bytes[16]), be32(&bytes[20]), err)) return false;
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;
    if (!read_png_rgb(path, w, h, rgb, err)) return false;
    // The decoder opened the path anew, so its own width and height are checked as well before
    // they size the picture.
    if (!size_fits_screen(path, w, h, err)) return false;
    p = Picture(w, h);
    for (size_t i = 0; i < p.dark.size(); i++) {
        // Luminance by the Rec. 601 weights, in thousandths; dark below half.
        unsigned lum = 299u * rgb[3 * i] + 587u * rgb[3 * i + 1] + 114u * rgb[3 * i + 2];
        // The weights add up to 1000, so the limit is 127500: a grey of 127 gives 127000 and is
        // dark, 128 gives 128000 and is light.
        p.dark[i] = lum < 1000u * 255u / 2 ? 1 : 0;
    }
    return true;
}

bool read_pbm_picture(const std::string& path, Picture& p, std::string& err) {
    std::vector<uint8_t> b;
    if (!read_bytes(path, b, err)) return false;
    size_t i = 0;
    auto skip_space = [&] {
        while (i < b.size()) {
            if (b[i] == '#') {
                while (i < b.size() && b[i] != '\n') i++;
            } else if (std::isspace(b[i])) {
                i++;
            } else {
                break;
            }
        }
    };
    // Reads at most six digits, so v cannot overflow. A seventh digit makes the number fail
    // instead of being left for the next one to read.
    auto number = [&](long& v) {
        skip_space();
        size_t start = i;
        v = 0;
        while (i < b.size() && std::isdigit(b[i]) && i - start < 6) v = v * 10 + (b[i++] - '0');
        return i > start && (i >= b.size() || !std::isdigit(b[i]));
    };
    if (b.size() < 2 || b[0] != 'P' || (b[1] != '1' && b[1] != '4')) {
        err = path + ": not a PBM file (it must begin with P1 or P4)";
        return false;
    }
    const bool raw = b[1] == '4';
    i = 2;
    long w = 0, h = 0;
    if (!number(w) || !number(h)) {
        err = path + ": the PBM header has no width and height";
        return false;
    }
    if (!size_fits_screen(path, w, h, err)) return false;
    p = Picture(static_cast<int>(w), static_cast<int>(h));
    if (raw) {
        if (i >= b.size() || !std::isspace(b[i])) {
            err = path + ": a blank must follow the PBM header";
            return false;
        }
        // Just one blank is skipped here, not a run of them, because the first pixel byte may have
        // the value of a blank or of '#'.
        i++;
        // Each row starts on a new byte: a width of 10 takes 2 bytes, and the last 6 bits of the
        // second are never looked at.
        const size_t row = static_cast<size_t>((w + 7) / 8);
        if (b.size() - i < row * static_cast<size_t>(h)) {
            err = strf("%s: the pixels end early: %zu bytes, %ld by %ld needs %zu", path.c_str(),
                       b.size() - i, w, h, row * static_cast<size_t>(h));
            return false;
        }
        for (int y = 0; y < p.height; y++)
            for (int x = 0; x < p.width; x++)
                p.at(x, y) = (b[i + y * row + x / 8] >> (7 - x % 8)) & 1;
        return true;
    }
    // A plain pixel is a single character, so blanks between pixels are optional: "0110" is four
    // pixels.
    for (size_t k = 0; k < p.dark.size(); k++) {
        skip_space();
        if (i >= b.size() || (b[i] != '0' && b[i] != '1')) {
            err = strf("%s: pixel %zu of %zu is missing or not 0 or 1", path.c_str(), k + 1,
                       p.dark.size());
            return false;
        }
        p.dark[k] = b[i++] == '1';
    }
    skip_space();
    if (i < b.size()) {
        err = path + ": more pixels than the header's width and height";
        return false;
    }
    return true;
}

bool load_picture_file(const std::string& path, Picture& p, Diagnostics& d, int depth,
                       std::vector<DrawingText>* texts) {
    std::string err;
    bool ok;
    // The drawing reports into d itself, so its result bypasses err; depth and texts matter on
    // this path alone.
    if (ends_with(path, ".draw")) return render_drawing(path, p, d, depth, texts);
    if (ends_with(path, ".png"))
        ok = read_png_picture(path, p, err);
    else if (ends_with(path, ".pbm"))
        ok = read_pbm_picture(path, p, err);
    else
        ok = false, err = path + ": not a picture source (.png, .pbm or .draw)";
    if (!ok) d.error("", err);
    return ok;
}
