// The PC back end: the handheld's screen inside a drawn frame on a CGA display
// in its 320 by 200 four-colour mode, drawn through the graphics library.
#include "display/pc_display.h"

#include <cstdio>
#include <cstdlib>

#include "display/display.h"
#include "input/timer.h"
#include "seam/cga.h"
#include "tables/pc_frame_pictures.h"

uint8_t* image_buffer = nullptr;

// Four pixels of a Bitmap row (a nibble, leftmost pixel in its top bit) as four
// two-bit colours, leftmost pixel in the top two bits.
const uint8_t screen_nibbles[16] = {0x55, 0x54, 0x51, 0x50, 0x45, 0x44, 0x41, 0x40,
                                    0x15, 0x14, 0x11, 0x10, 0x05, 0x04, 0x01, 0x00};
const uint8_t decor_nibbles[16] = {0x00, 0x02, 0x08, 0x0A, 0x20, 0x22, 0x28, 0x2A,
                                   0x80, 0x82, 0x88, 0x8A, 0xA0, 0xA2, 0xA8, 0xAA};
const uint8_t reverse_nibbles[16] = {0xAA, 0xA8, 0xA2, 0xA0, 0x8A, 0x88, 0x82, 0x80,
                                     0x2A, 0x28, 0x22, 0x20, 0x0A, 0x08, 0x02, 0x00};

namespace {

constexpr int16_t SCREEN_ORIGIN_X = PC_AREA_X;
constexpr int16_t SCREEN_ORIGIN_Y = PC_AREA_Y;
constexpr int IMAGE_HEADER_SIZE = 4;

[[noreturn]] void refuse_start(const char* reason) {
    cga_setvideomode(CGA_DEFAULTMODE);
    std::printf("\n");
    std::printf("\nProgram terminated.");
    std::printf("%s", reason);
    std::printf("\n");
    std::fflush(stdout);
    std::exit(1);
}

void set_image_word(int i, int v) {
    image_buffer[2 * i] = static_cast<uint8_t>(v & 0xFF);
    image_buffer[2 * i + 1] = static_cast<uint8_t>(v >> 8 & 0xFF);
}

// Nothing to draw or read, or more than image_buffer holds, which only a
// caller that broke the screen's bounds (or came before the start) can ask.
bool image_fits(int16_t width, int16_t height) {
    return image_buffer && width > 0 && height > 0 && width <= SCREEN_WIDTH && height <= SCREEN_HEIGHT;
}

}  // namespace

void pc_init_display() {
    if (cga_setvideomode(CGA_MRES4COLOR) == 0) refuse_start("\nRequires CGA compatible monitor.");
    image_buffer = static_cast<uint8_t*>(std::malloc(IMAGE_BUFFER_SIZE));
    if (!image_buffer) refuse_start("\nInsufficient memory.");
    timer_install();

    cga_setvieworigin(0, 0);
    cga_selectpalette(3);
    cga_setcolor(1);
    // A double line around the whole frame; rows 180 to 199 stay black.
    cga_rectangle(CGA_GBORDER, 0, 0, 319, 179);
    cga_rectangle(CGA_GBORDER, 2, 2, 317, 177);

    // From here on the coordinates are the handheld's.
    cga_setvieworigin(SCREEN_ORIGIN_X, SCREEN_ORIGIN_Y);
    cga_rectangle(CGA_GFILLINTERIOR, -2, -2, 241, 129);  // the panel
    cga_rectangle(CGA_GBORDER, -5, -5, 244, 132);        // its line, two pixels clear
    pc_draw_bitmap(LOGO_PICTURE_X - SCREEN_ORIGIN_X, LOGO_PICTURE_Y - SCREEN_ORIGIN_Y, logo_picture, 1);
    pc_draw_bitmap(KEY_PICTURE_X - SCREEN_ORIGIN_X, KEY_PICTURE_Y - SCREEN_ORIGIN_Y, key_picture, 1);
}

void pc_put_bitmap(int16_t x, int16_t y, const Bitmap* b) { pc_draw_bitmap(x, y, b, 0); }

void pc_draw_bitmap(int16_t x, int16_t y, const Bitmap* b, int16_t scheme) {
    const uint8_t* table = scheme == 1 ? decor_nibbles : scheme == 2 ? reverse_nibbles
                                                                     : screen_nibbles;
    int16_t width = bitmap_width(b), height = bitmap_height(b);
    if (!image_fits(width, height)) return;
    expand_pixels(image_buffer + IMAGE_HEADER_SIZE, bitmap_data(b), width, height, table);
    set_image_word(0, width * 2);
    set_image_word(1, height);
    cga_putimage(x, y, image_buffer, CGA_GPSET);
}

// A counter per row: each source byte gives two nibbles, each nibble four
// pixels; the row ends when the counter runs out, so it takes (width + 7) / 8
// bytes and writes (width + 3) / 4, both sides' row lengths.
void expand_pixels(uint8_t* dest, const uint8_t* source, int16_t width, int16_t height,
                   const uint8_t* table) {
    for (int16_t row = 0; row < height; ++row) {
        int counter = width;
        while (counter > 0) {
            uint8_t byte = *source++;
            *dest++ = table[byte >> 4];
            counter -= 4;
            if (counter <= 0) break;
            *dest++ = table[byte & 0x0F];
            counter -= 4;
        }
    }
}

void pc_read_region(Bitmap* b, int16_t x, int16_t y, int16_t width, int16_t height) {
    if (!image_fits(width, height)) return;
    cga_getimage(x, y, static_cast<int16_t>(x + width - 1), static_cast<int16_t>(y + height - 1),
                 image_buffer);
    int n = (width + 7) / 8;
    // Two image bytes make one Bitmap byte; when the image row ends half-way
    // through a pair, the pair's second byte was the next row's first.
    int remainder = width % 8;
    bool back_step = remainder >= 1 && remainder <= 4;
    const uint8_t* image = image_buffer + IMAGE_HEADER_SIZE;
    uint8_t* out = bitmap_data(b);
    for (int16_t row = 0; row < height; ++row) {
        for (int i = 0; i < n; ++i) {
            uint8_t value = 0;
            for (int half = 0; half < 2; ++half) {
                uint8_t pixels = *image++;
                for (int p = 0; p < 4; ++p)
                    if (pixels >> (6 - 2 * p) & 3) value |= static_cast<uint8_t>(0x80 >> (half * 4 + p));
            }
            *out++ = static_cast<uint8_t>(~value);
        }
        if (back_step) --image;
    }
}

void pc_shutdown_display() {
    if (timer_hook_installed()) timer_remove();
    cga_setvideomode(CGA_DEFAULTMODE);
}
