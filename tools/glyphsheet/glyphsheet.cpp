// glyphsheet OUTDIR [SCALE]: writes label_font.png and underlined_font.png (every glyph
// in a grid, then sample lines set with the proportional widths, enlarged and
// at true size) and pc_pictures.png (the frame's two pictures in its colours).
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "common/rgb_canvas.h"
#include "common/screen_geometry.h"
#include "tables/key_caps.h"
#include "tables/label_fonts.h"
#include "tables/pc_frame_pictures.h"

namespace {

constexpr Rgb PAPER{255, 255, 255};
constexpr Rgb INK{0, 0, 0};
constexpr Rgb GLYPH_BOX{214, 226, 236};  // a glyph's own width, side bearings included
constexpr Rgb BASELINE_ROW{246, 214, 214};
constexpr Rgb LABEL{120, 120, 120};
constexpr Rgb FRAME_BLACK{0, 0, 0};
constexpr Rgb MAGENTA{255, 85, 255};  // 63, 21, 63 in the CGA's six-bit levels
constexpr Rgb CYAN{85, 255, 255};

using Canvas = RgbCanvas;

bool pixel(const Bitmap* b, int x, int y) {
    return (bitmap_data(b)[y * bitmap_row_bytes(b) + x / 8] & (0x80 >> (x % 8))) != 0;
}

// Draws b with its top left at (x, y), every pixel as a scale by scale block;
// light pixels take `light` unless it is null (then the canvas shows through).
void draw(Canvas& c, const Bitmap* b, int x, int y, int scale, Rgb dark, const Rgb* light) {
    for (int j = 0; j < bitmap_height(b); ++j)
        for (int i = 0; i < bitmap_width(b); ++i) {
            if (pixel(b, i, j)) c.fill(x + i * scale, y + j * scale, scale, scale, dark);
            else if (light) c.fill(x + i * scale, y + j * scale, scale, scale, *light);
        }
}

// The digits of a glyph code, in the plain font at true size.
void draw_number(Canvas& c, int n, int x, int y) {
    for (char ch : std::to_string(n)) {
        const Bitmap* g = label_font[ch - 32];
        draw(c, g, x, y, 1, LABEL, nullptr);
        x += bitmap_width(g);
    }
}

// Sample text as glyph codes: characters stand for themselves, {n} (n a
// number) for code n.
std::vector<int> codes_of(const std::string& text) {
    std::vector<int> codes;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '{' && i + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 1]))) {
            size_t end = text.find('}', i);
            codes.push_back(std::stoi(text.substr(i + 1, end - i - 1)));
            i = end;
        } else {
            codes.push_back(text[i] - 32);
        }
    }
    return codes;
}

int text_width(const std::vector<int>& codes) {
    int w = 0;
    for (int code : codes) w += label_widths[code];
    return w;
}

void draw_text(Canvas& c, const Bitmap* const* font, const std::vector<int>& codes, int x, int y,
               int scale) {
    for (int code : codes) {
        draw(c, font[code], x, y, scale, INK, nullptr);
        x += label_widths[code] * scale;
    }
}

const char* const SAMPLES[] = {
    "The QK Vireo: Sheet, Link, Plan 0123456789 (c) {96}",
    "Cards, Note, Drive, Numbers & Config{98} {97} 100% ready?",
    "ABCDEFGHIJKLMNOPQRSTUVWXYZ",
    "abcdefghijklmnopqrstuvwxyz",
    "!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~",
    "Hamburgefonstiv: jumpy quixotic glyphs, Press F1 for Help.",
};

const char* const KEY_LABELS[] = {"Esc", "F1", "Enter", "Shift", "Ctrl", "Sheet", "PgDn", "Tab", "Help", "Menu"};

// A key cap as the script action draws it: the left piece, a body column of
// frame and shadow around every glyph of the label (at the body's rows 5 to 18),
// the right piece. Returns the cap's width.
int draw_key_cap(Canvas& c, const std::vector<int>& codes, int x, int y, int scale) {
    constexpr int GLYPH_ROW = 5;
    int x0 = x;
    draw(c, key_cap_left, x, y, scale, INK, nullptr);
    x += bitmap_width(key_cap_left) * scale;
    for (int code : codes) {
        int w = label_widths[code] * scale;
        for (int row : {0, 1, 21, 22, 23, 24}) c.fill(x, y + row * scale, w, scale, INK);
        draw(c, label_font[code], x, y + GLYPH_ROW * scale, scale, INK, nullptr);
        x += w;
    }
    draw(c, key_cap_right, x, y, scale, INK, nullptr);
    return x + bitmap_width(key_cap_right) * scale - x0;
}

bool write_font_sheet(const std::string& path, const Bitmap* const* font, int scale) {
    const int SCALE = scale, COLUMNS = 10, CELL_W = 20 * SCALE, CELL_H = 14 * SCALE + 18;
    constexpr int MARGIN = 16;
    int samples_w = 0;
    for (const char* s : SAMPLES) samples_w = std::max(samples_w, text_width(codes_of(s)));
    int grid_w = COLUMNS * CELL_W;
    int width = 2 * MARGIN + std::max(grid_w, samples_w * SCALE);
    int grid_h = (GLYPH_COUNT / COLUMNS) * CELL_H;
    int samples_h = std::size(SAMPLES) * (14 * SCALE + 8 + 14 * 2 + 4 + 14 + 24);
    const bool caps = font == label_font;  // key caps take their labels from the plain font
    int caps_h = caps ? 25 * 2 + 16 + 25 + 24 : 0;
    Canvas c(width, 2 * MARGIN + grid_h + 24 + samples_h + caps_h, PAPER);

    for (int code = 0; code < GLYPH_COUNT; ++code) {
        int x = MARGIN + (code % COLUMNS) * CELL_W, y = MARGIN + (code / COLUMNS) * CELL_H;
        draw_number(c, code, x, y - 4);
        int gy = y + 14;
        c.fill(x, gy, label_widths[code] * SCALE, 14 * SCALE, GLYPH_BOX);
        c.fill(x, gy + 10 * SCALE, label_widths[code] * SCALE, SCALE, BASELINE_ROW);
        draw(c, font[code], x, gy, SCALE, INK, nullptr);
    }

    int y = MARGIN + grid_h + 24;
    for (const char* s : SAMPLES) {
        std::vector<int> codes = codes_of(s);
        draw_text(c, font, codes, MARGIN, y, SCALE);
        y += 14 * SCALE + 8;
        draw_text(c, font, codes, MARGIN, y, 2);
        y += 14 * 2 + 4;
        draw_text(c, font, codes, MARGIN, y, 1);
        y += 14 + 24;
    }
    for (int scale_of_caps : {2, 1}) {
        if (!caps) break;
        int x = MARGIN;
        for (const char* label : KEY_LABELS) x += draw_key_cap(c, codes_of(label), x, y, scale_of_caps) + 8;
        y += 25 * scale_of_caps + 16;
    }
    return c.save(path);
}

// Outline of the rectangle (x1, y1)-(x2, y2), corners included, in frame pixels.
void outline(Canvas& c, int x1, int y1, int x2, int y2, int scale, int ox, int oy, Rgb col) {
    c.fill(ox + x1 * scale, oy + y1 * scale, (x2 - x1 + 1) * scale, scale, col);
    c.fill(ox + x1 * scale, oy + y2 * scale, (x2 - x1 + 1) * scale, scale, col);
    c.fill(ox + x1 * scale, oy + y1 * scale, scale, (y2 - y1 + 1) * scale, col);
    c.fill(ox + x2 * scale, oy + y1 * scale, scale, (y2 - y1 + 1) * scale, col);
}

// The pictures enlarged, then the whole 320 by 200 frame at twice its size with
// the pictures where the PC display puts them, the handheld's screen left blank.
bool write_pictures(const std::string& path, int scale) {
    constexpr int MARGIN = 16, FRAME_SCALE = 2;
    int logo_w = bitmap_width(logo_picture);
    int key_w = bitmap_width(key_picture), key_h = bitmap_height(key_picture);
    int width = std::max(3 * MARGIN + (logo_w + key_w) * scale, 2 * MARGIN + CGA_WIDTH * FRAME_SCALE);
    int frame_y = 2 * MARGIN + key_h * scale;
    Canvas c(width, frame_y + CGA_HEIGHT * FRAME_SCALE + MARGIN, FRAME_BLACK);
    draw(c, logo_picture, MARGIN, MARGIN, scale, MAGENTA, nullptr);
    draw(c, key_picture, 2 * MARGIN + logo_w * scale, MARGIN, scale, MAGENTA, nullptr);

    const int s = FRAME_SCALE, ox = MARGIN, oy = frame_y;
    outline(c, 0, 0, CGA_WIDTH - 1, CGA_HEIGHT - 1, s, ox, oy, Rgb{40, 40, 40});  // the display's edge, for orientation
    outline(c, 0, 0, 319, 179, s, ox, oy, CYAN);
    outline(c, 2, 2, 317, 177, s, ox, oy, CYAN);
    // The panel two pixels round the picture, and its line two pixels clear.
    c.fill(ox + (PC_AREA_X - 2) * s, oy + (PC_AREA_Y - 2) * s, (LCD_WIDTH + 4) * s, (LCD_HEIGHT + 4) * s, CYAN);
    outline(c, PC_AREA_X - 5, PC_AREA_Y - 5, PC_AREA_X + LCD_WIDTH + 4, PC_AREA_Y + LCD_HEIGHT + 4, s, ox, oy, CYAN);
    draw(c, logo_picture, ox + LOGO_PICTURE_X * s, oy + LOGO_PICTURE_Y * s, s, MAGENTA, nullptr);
    draw(c, key_picture, ox + KEY_PICTURE_X * s, oy + KEY_PICTURE_Y * s, s, MAGENTA, nullptr);
    return c.save(path);
}

}  // namespace

int main(int argc, char** argv) {
    int scale = argc == 3 ? std::atoi(argv[2]) : 4;
    if ((argc != 2 && argc != 3) || scale < 1 || scale > 16) {
        std::fprintf(stderr, "usage: glyphsheet OUTDIR [SCALE]   (SCALE 1 to 16, 4 unless given)\n");
        return 2;
    }
    std::string dir = argv[1];
    bool ok = write_font_sheet(dir + "/label_font.png", label_font, scale) &&
              write_font_sheet(dir + "/underlined_font.png", underlined_font, scale) &&
              write_pictures(dir + "/pc_pictures.png", scale);
    if (!ok) std::fprintf(stderr, "glyphsheet: cannot write into %s\n", dir.c_str());
    return ok ? 0 : 1;
}
