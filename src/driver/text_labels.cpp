// Text labels in the proportional fonts, and key caps. Everything drawn here is
// compiled in: nothing comes from the pool or the data file.
#include "driver/text_labels.h"

#include "display/display.h"
#include "driver/interpreter.h"
#include "tables/key_caps.h"
#include "tables/label_fonts.h"

TextCursor text_cursor = {0, 0};

namespace {

constexpr int NARROW_MAX = 8;

// The glyph of a code, refused for a code that no font holds.
const Bitmap* glyph_of(const Bitmap* const* font, uint8_t code) {
    if (code >= GLYPH_COUNT) fatal_exit("\nDEMO: Program exit.\nUnknown glyph, %d", code);
    return font[code];
}

// Puts the glyphs of the operands' text side by side from text_cursor, which
// keeps the string's start.
void draw_string(const Bitmap* const* font, const ActionOperands& a) {
    int16_t px = text_cursor.x;
    const int16_t py = text_cursor.y;
    for (int i = 0; i < a.text_length; ++i) {
        const Bitmap* g = glyph_of(font, a.text[i]);
        put_bitmap(px, py, g);
        px = static_cast<int16_t>(px + bitmap_width(g));
    }
}

// Sets the body piece's width to w and copies the glyph into its glyph rows,
// as many bytes a row as the piece holds (piece_bytes, fixed by its storage).
void fill_body(Bitmap* piece, int piece_bytes, const Bitmap* g, int16_t w) {
    const int glyph_bytes = bitmap_row_bytes(g);
    const int copy = glyph_bytes < piece_bytes ? glyph_bytes : piece_bytes;
    const int rows = bitmap_height(g) < GLYPH_HEIGHT ? bitmap_height(g) : GLYPH_HEIGHT;
    uint8_t* out = bitmap_data(piece) + KEY_CAP_GLYPH_ROW * piece_bytes;
    const uint8_t* in = bitmap_data(g);
    for (int r = 0; r < GLYPH_HEIGHT; ++r)
        for (int i = 0; i < piece_bytes; ++i)
            out[r * piece_bytes + i] = (r < rows && i < copy) ? in[r * glyph_bytes + i] : 0;
    set_bitmap_header(piece, w, KEY_CAP_ROWS);
}

}  // namespace

// The two body pieces are shared: every glyph drawn on a cap sets their width
// and overwrites their glyph rows 5 to 18.
Bitmap key_cap_narrow[BITMAP_HEADER_SIZE + KEY_CAP_ROWS] = {
    1, 0, 1, 0, 8, 0, 25, 0,
    0xFF, 0xFF,                                     // rows 0-1
    0x00, 0x00, 0x00,                               // rows 2-4
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,       // rows 5-18: the glyph
    0x00, 0x00,                                     // rows 19-20
    0xFF, 0xFF,                                     // rows 21-22
    0xFF, 0xFF,                                     // rows 23-24
};

Bitmap key_cap_wide[BITMAP_HEADER_SIZE + 2 * KEY_CAP_ROWS] = {
    1, 0, 1, 0, 16, 0, 25, 0,
    0xFF, 0xFF, 0xFF, 0xFF,                         // rows 0-1
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00,             // rows 2-4
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,       // rows 5-18: the glyph
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0x00, 0x00, 0x00, 0x00,                         // rows 19-20
    0xFF, 0xFF, 0xFF, 0xFF,                         // rows 21-22
    0xFF, 0xFF, 0xFF, 0xFF,                         // rows 23-24
};

void act_key_cap(const ActionOperands& a) {
    int16_t x = static_cast<int16_t>(a.x);
    const int16_t y = static_cast<int16_t>(a.y);
    put_bitmap(x, y, key_cap_left);
    x = static_cast<int16_t>(x + KEY_CAP_END);
    for (int i = 0; i < a.text_length; ++i) {
        const Bitmap* g = glyph_of(label_font, a.text[i]);
        // No body holds more than 16 columns: a wider glyph (the circled R) is
        // drawn as its leftmost 16, and the cap grows by 16, so it stays whole.
        int16_t w = bitmap_width(g) < KEY_CAP_BODY_MAX ? bitmap_width(g) : KEY_CAP_BODY_MAX;
        const bool wide = w > NARROW_MAX;
        Bitmap* body = wide ? key_cap_wide : key_cap_narrow;
        fill_body(body, wide ? 2 : 1, g, w);
        put_bitmap(x, y, body);
        x = static_cast<int16_t>(x + w);
    }
    put_bitmap(x, y, key_cap_right);
}

void act_text_next(const ActionOperands& a) {
    text_cursor.x = static_cast<int16_t>(text_cursor.x + a.dx);
    text_cursor.y = static_cast<int16_t>(text_cursor.y + a.dy);
    draw_string(label_font, a);
}

void act_text_at(const ActionOperands& a) {
    text_cursor.x = static_cast<int16_t>(a.x);
    text_cursor.y = static_cast<int16_t>(a.y);
    draw_string(label_font, a);
}

void act_text_underlined(const ActionOperands& a) {
    text_cursor.x = static_cast<int16_t>(a.x);
    text_cursor.y = static_cast<int16_t>(a.y);
    draw_string(underlined_font, a);
}
