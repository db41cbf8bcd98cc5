// The PC graphics library of the substitute machine: CGA mode 4 on the
// machine's frame buffer. Every drawing call is clipped to the 320 by 200
// screen, so no coordinate can reach outside the frame buffer.
#include "seam/cga.h"

#include <algorithm>
#include <cstring>

#include "machine/machine_core.h"

namespace {

int record_word(const uint8_t* rec, int i) { return rec[2 * i] | rec[2 * i + 1] << 8; }

void set_record_word(uint8_t* rec, int i, int v) {
    rec[2 * i] = static_cast<uint8_t>(v & 0xFF);
    rec[2 * i + 1] = static_cast<uint8_t>(v >> 8 & 0xFF);
}

// Fills the physical rectangle, clipped to the screen.
void fill(uint8_t* cga_pixels, int x1, int y1, int x2, int y2, uint8_t colour) {
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, CGA_WIDTH - 1);
    y2 = std::min(y2, CGA_HEIGHT - 1);
    if (x1 > x2 || y1 > y2) return;
    for (int y = y1; y <= y2; ++y) std::memset(cga_pixels + y * CGA_WIDTH + x1, colour, x2 - x1 + 1);
}

}  // namespace

int16_t cga_setvideomode(int16_t mode) {
    Machine& m = the_machine();
    m.sync();
    MachineScreen& screen = m.screen;
    if (mode == CGA_MRES4COLOR) {
        if (m.settings.video_none) return 0;
        std::memset(screen.cga_pixels, 0, sizeof screen.cga_pixels);
        screen.cga = CgaState{};
        if (!screen.open && !m.open_screen()) return 0;
        screen.cga.graphics = true;
        m.screen_changed();
        return 25;  // text rows of the mode
    }
    if (mode == CGA_DEFAULTMODE) {
        screen.cga = CgaState{};
        m.close_screen();
        return 25;
    }
    return 0;
}

void cga_setvieworigin(int16_t x, int16_t y) {
    CgaState& cga = the_machine().screen.cga;
    cga.origin_x = x;
    cga.origin_y = y;
}

int16_t cga_selectpalette(int16_t palette) {
    CgaState& cga = the_machine().screen.cga;
    int16_t old = cga.palette;
    cga.palette = palette;
    return old;
}

int16_t cga_setcolor(int16_t color) {
    CgaState& cga = the_machine().screen.cga;
    int16_t old = cga.color;
    cga.color = static_cast<int16_t>(color & 3);
    return old;
}

int16_t cga_rectangle(int16_t control, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    Machine& m = the_machine();
    m.sync();
    const CgaState& cga = m.screen.cga;
    uint8_t* pixels = m.screen.cga_pixels;
    if (!cga.graphics) return 0;
    int ax = cga.origin_x + std::min(x1, x2), bx = cga.origin_x + std::max(x1, x2);
    int ay = cga.origin_y + std::min(y1, y2), by = cga.origin_y + std::max(y1, y2);
    uint8_t c = static_cast<uint8_t>(cga.color);
    if (control == CGA_GFILLINTERIOR) {
        fill(pixels, ax, ay, bx, by, c);
    } else if (control == CGA_GBORDER) {
        fill(pixels, ax, ay, bx, ay, c);
        fill(pixels, ax, by, bx, by, c);
        fill(pixels, ax, ay, ax, by, c);
        fill(pixels, bx, ay, bx, by, c);
    } else {
        return 0;
    }
    m.screen_changed();
    return 1;
}

// Pixels outside the screen read as colour 0; bits beyond the width in a row's
// last byte are 0. An empty rectangle gives a record of no rows.
void cga_getimage(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t* image) {
    Machine& m = the_machine();
    m.sync();
    const CgaState& cga = m.screen.cga;
    const uint8_t* cga_pixels = m.screen.cga_pixels;
    int w = std::max(x2 - x1 + 1, 0), h = std::max(y2 - y1 + 1, 0);
    if (w == 0) h = 0;
    set_record_word(image, 0, w * 2);
    set_record_word(image, 1, h);
    int row_bytes = (w * 2 + 7) / 8;
    uint8_t* row = image + 4;
    for (int y = 0; y < h; ++y, row += row_bytes) {
        std::memset(row, 0, row_bytes);
        int sy = cga.origin_y + y1 + y;
        if (sy < 0 || sy >= CGA_HEIGHT) continue;
        for (int x = 0; x < w; ++x) {
            int sx = cga.origin_x + x1 + x;
            if (sx < 0 || sx >= CGA_WIDTH) continue;
            uint8_t c = cga_pixels[sy * CGA_WIDTH + sx] & 3;
            row[x / 4] |= static_cast<uint8_t>(c << (6 - 2 * (x % 4)));
        }
    }
}

// Only the copy action is offered: the image's pixels replace the screen's,
// colour 0 included. Pixels that fall outside the screen are left out.
void cga_putimage(int16_t x, int16_t y, const uint8_t* image, int16_t action) {
    Machine& m = the_machine();
    m.sync();
    const CgaState& cga = m.screen.cga;
    uint8_t* cga_pixels = m.screen.cga_pixels;
    if (!cga.graphics || action != CGA_GPSET) return;
    int w = record_word(image, 0) / 2, h = record_word(image, 1);
    int row_bytes = (record_word(image, 0) + 7) / 8;
    int left = cga.origin_x + x, top = cga.origin_y + y;
    int first_x = std::max(0, -left), last_x = std::min(w, CGA_WIDTH - left);
    int first_y = std::max(0, -top), last_y = std::min(h, CGA_HEIGHT - top);
    if (first_x >= last_x || first_y >= last_y) return;
    for (int r = first_y; r < last_y; ++r) {
        const uint8_t* row = image + 4 + r * row_bytes;
        uint8_t* out = cga_pixels + (top + r) * CGA_WIDTH + left;
        for (int c = first_x; c < last_x; ++c)
            out[c] = static_cast<uint8_t>(row[c / 4] >> (6 - 2 * (c % 4)) & 3);
    }
    m.screen_changed();
}
