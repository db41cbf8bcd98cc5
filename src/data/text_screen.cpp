// Text screens: rows of 6-pixel cells packed into the 8-pixel bytes of a Bitmap.
#include "data/text_screen.h"

#include <cstring>

#include "common/screen_geometry.h"
#include "data/bitmap.h"
#include "data/loaders.h"
#include "data/text_font.h"

// Turns the character and attribute planes into one-bit pictures, a Bitmap per text row.
// render_text_screen empties the pool, takes the Bitmaps from it and has render_text_row OR the
// glyphs in, so the planes must be filled beforehand.
constexpr uint8_t REVERSE_VIDEO = 0x70;

void render_text_row(uint8_t* dest, const uint8_t* chars, const uint8_t* attrs, int16_t count,
                     const uint8_t* font) {
    if (count <= 0) return;
    const int s = (6 * count + 7) / 8;
    memset(dest, 0, static_cast<size_t>(8 * s));
    for (int i = 0; i < count; i++) {
        const int p = 6 * i / 8, k = 6 * i % 8;
        const uint8_t m = attrs[i] == REVERSE_VIDEO ? 0xFC : 0x00;
        const uint8_t* glyph = font + 8 * chars[i];
        for (int r = 0; r < 8; r++) {
            // Inverting after the shift covers the cell's own six pixels only.
            const uint8_t g = static_cast<uint8_t>(glyph[r] << 2) ^ m;
            uint8_t* row = dest + r * s;
            row[p] |= static_cast<uint8_t>(g >> k);
            // Cell 39 starts at bit 234 (p = 29, k = 2) and ends within its byte; writing p + 1
            // there would leave the 30-byte row.
            if (k > 2) row[p + 1] |= static_cast<uint8_t>(g << (8 - k));
        }
    }
}

void render_text_screen() {
    reset_bitmap_pool();
    for (int i = 0; i < TEXT_ROWS; i++) {
        Bitmap* row = new_bitmap(LCD_WIDTH, CELL_HEIGHT);
        bitmap_slots[i] = row;
        render_text_row(bitmap_data(row), text_chars + TEXT_COLUMNS * i,
                        text_attrs + TEXT_COLUMNS * i, TEXT_COLUMNS, text_font);
    }
}
