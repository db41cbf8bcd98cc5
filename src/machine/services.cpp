// The software interrupts of the substitute machine: the system services (15h),
// the BIOS keyboard (16h) and the handheld's graphics service (5Fh).
#include <cstdio>
#include <cstring>

#include "seam/machine.h"
#include "machine/machine_core.h"

namespace {

// A format with one number simply ignores b. Text is cut at 47 characters, the buffer's size less
// the closing null.
void log_call(Machine& m, const char* format, unsigned a, unsigned b = 0) {
    if (!m.services.on) return;  // an ordinary run does not pay for the text
    char text[48];
    std::snprintf(text, sizeof text, format, a, b);
    m.services.add(text);
}

// The whole of AX picks the service, logged before the switch because a refusal overwrites it: on
// a PC, 4DD4 is logged as asked and comes back as 8600 with carry set.
void system_services(Machine& m, Regs& r) {
    const bool on_handheld_machine = m.settings.machine == MachineSettings::Kind::handheld;
    log_call(m, "int15 %04X", r.ax);
    switch (r.ax) {
        case 0x4DD4:  // identification
            if (on_handheld_machine) {
                r.bx = 0x514B;
                r.cx = 0x0101;
            } else {
                r.ax = 0x8600;  // a PC BIOS: function not supported
                r.cf = true;
            }
            break;
        case 0x4200:  // power-off request
            if (on_handheld_machine) m.power_off();
            break;
        default: break;  // start-up 0x4503, shut-down 0x0000: nothing to do here
    }
}

void keyboard(Machine& m, Regs& r) {
    uint8_t function = r.ax >> 8;
    switch (function) {
        case 0x00:
        case 0x10: r.ax = m.read_key(); break;
        case 0x01:
        case 0x11: {
            // A peek: the front word is copied to AX and stays queued for a later read. With no
            // key waiting ZF is set and AX keeps its value.
            bool waiting = m.key_available();
            r.zf = !waiting;
            if (waiting) r.ax = m.keyboard.keys.front();
            break;
        }
        case 0x02:
        case 0x12: r.ax = static_cast<uint16_t>((r.ax & 0xFF00) | m.shift_state()); break;
        default: break;
    }
}

// The graphics service works on Bitmap records: words 1, 1, width, height,
// then the rows, most significant bit leftmost, set bit dark.
int16_t record_word(const uint8_t* rec, int i) {
    // Low byte first, put together bytewise so rec needs no alignment: 40 01 gives 0x0140, 320. A
    // high byte of 80h or more gives a negative word, which put_image turns away as a size.
    return static_cast<int16_t>(rec[2 * i] | rec[2 * i + 1] << 8);
}

// Draws opaquely: clear bits write 0 over what was there. Clipping goes pixel by pixel, so the
// bits stay in step with the columns: at left = -3 the first column drawn is x = 3, bit 4 of the
// row's first byte.
void put_image(Machine& m, int left, int top, const uint8_t* rec) {
    uint8_t* lcd_pixels = m.screen.lcd_pixels;
    int w = record_word(rec, 2), h = record_word(rec, 3);
    if (w <= 0 || h <= 0) return;
    // Rows are padded to whole bytes: a width of 10 takes 2.
    int row_bytes = (w + 7) / 8;
    const uint8_t* data = rec + 8;
    for (int y = 0; y < h; ++y) {
        int sy = top + y;
        if (sy < 0 || sy >= LCD_HEIGHT) continue;
        for (int x = 0; x < w; ++x) {
            int sx = left + x;
            if (sx < 0 || sx >= LCD_WIDTH) continue;
            lcd_pixels[sy * LCD_WIDTH + sx] = (data[y * row_bytes + x / 8] >> (7 - x % 8)) & 1;
        }
    }
    m.screen_changed();
}

// Both corners are inclusive, so left 0 and right 7 give a width of 8. Only the rows are written,
// from byte 8 on; the header words stay as the caller has them, and rec must have room for h *
// row_bytes beyond them.
void get_image(const Machine& m, int left, int top, int right, int bottom, uint8_t* rec) {
    const uint8_t* lcd_pixels = m.screen.lcd_pixels;
    int w = right - left + 1, h = bottom - top + 1;
    if (w <= 0 || h <= 0) return;
    int row_bytes = (w + 7) / 8;
    uint8_t* data = rec + 8;
    for (int y = 0; y < h; ++y) {
        // Cleared first, since dark pixels are only ORed in; light pixels and the padding bits
        // thus end as 0.
        std::memset(data + y * row_bytes, 0, row_bytes);
        for (int x = 0; x < w; ++x) {
            int sx = left + x, sy = top + y;
            // The bounds are tested before the array is read; a pixel off the LCD counts as light.
            bool dark = sx >= 0 && sx < LCD_WIDTH && sy >= 0 && sy < LCD_HEIGHT &&
                        lcd_pixels[sy * LCD_WIDTH + sx];
            if (dark) data[y * row_bytes + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
        }
    }
}

void graphics_service(Machine& m, Regs& r) {
    uint8_t function = r.ax >> 8;
    switch (function) {
        case 0x00: {
            uint8_t mode = r.ax & 0xFF;
            log_call(m, "int5F 00 %02X", mode);
            if (mode == 0xA0) {
                // Asking for the mode again while the screen is open keeps the picture.
                if (!m.screen.open) {
                    std::memset(m.screen.lcd_pixels, 0, sizeof m.screen.lcd_pixels);
                    m.open_screen();
                }
            } else if (mode == 0x87) {
                m.close_screen();
            }
            break;
        }
        case 0x0D:
            // The casts make the coordinates signed: CX = FFFFh is column -1.
            get_image(m, static_cast<int16_t>(r.cx), static_cast<int16_t>(r.dx),
                      static_cast<int16_t>(r.si), static_cast<int16_t>(r.bp),
                      static_cast<uint8_t*>(r.es_di));
            break;
        case 0x0E:
            put_image(m, static_cast<int16_t>(r.cx), static_cast<int16_t>(r.dx),
                      static_cast<const uint8_t*>(r.es_di));
            break;
        default: break;
    }
}

}  // namespace

void mach_int86(uint8_t interrupt, Regs& r) {
    Machine& m = the_machine();
    m.sync();
    // Cleared before the dispatch, so carry comes back set only when a service sets it.
    r.cf = false;
    switch (interrupt) {
        case 0x15: system_services(m, r); break;
        case 0x16: keyboard(m, r); break;
        case 0x5F: graphics_service(m, r); break;
        default: break;
    }
}

bool mach_write_shot(const std::string& path) {
    std::string why;
    return the_machine().screen.write_shot(path, why);
}
