#include "screen_words.h"

#include <vector>

#include "common/screen_geometry.h"
#include "cp437.h"
#include "data/bitmap.h"
#include "data/loaders.h"
#include "data/text_font.h"
#include "data/text_screen.h"
#include "driver/demo.h"
#include "driver/interpreter.h"
#include "label_text.h"
#include "tables/key_caps.h"
#include "tables/label_fonts.h"
#include "tables/script_language.h"

namespace {

// The 240 by 128 picture inside the frame: dark or light at (x, y) of it.
struct Picture {
    const HostFrame& frame;
    int left = 0, top = 0;

    explicit Picture(const HostFrame& f) : frame(f) {
        if (f.kind == HostFrame::Kind::cga) left = PC_AREA_X, top = PC_AREA_Y;
    }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < LCD_WIDTH && y < LCD_HEIGHT; }
    // The LCD's dark pixel is 1; in the PC's frame the picture's dark is
    // colour 0 and its light colour 1. Anything else is neither.
    int at(int x, int y) const {
        const uint8_t v = frame.pixels[(top + y) * frame.width + left + x];
        if (frame.kind == HostFrame::Kind::lcd) return v ? 1 : 0;
        return v == 0 ? 1 : v == 1 ? 0 : -1;
    }
};

bool bit(const uint8_t* rows, int row_bytes, int x, int y) {
    return (rows[y * row_bytes + x / 8] >> (7 - x % 8)) & 1;
}

// Row r of the text screen, as the screen's own rows render it, is what the
// picture shows there.
bool text_row_shown(const Picture& p, int r) {
    uint8_t rendered[LCD_WIDTH / 8 * CELL_HEIGHT];
    render_text_row(rendered, text_chars + TEXT_COLUMNS * r, text_attrs + TEXT_COLUMNS * r,
                    TEXT_COLUMNS, text_font);
    for (int y = 0; y < CELL_HEIGHT; ++y)
        for (int x = 0; x < LCD_WIDTH; ++x)
            if (p.at(x, CELL_HEIGHT * r + y) != bit(rendered, LCD_WIDTH / 8, x, y)) return false;
    return true;
}

std::string trimmed(const std::string& s) {
    const size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos) return "";
    return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

std::string text_row(int r) {
    std::string s;
    for (int c = 0; c < TEXT_COLUMNS; ++c) {
        const uint8_t ch = text_chars[TEXT_COLUMNS * r + c];
        s += ch == 0x00 || ch == 0x20 || ch == 0xFF ? std::string(" ") : utf8_encode(cp437_unicode[ch]);
    }
    return trimmed(s);
}

// The glyphs of a label drawn from (x, y): most of their pixels are as the
// picture shows them now (a blink or a key cap's edge may cover a few).
bool glyphs_shown(const Picture& p, const Bitmap* const* font, const uint8_t* codes, int n, int x,
                  int y, bool on_cap) {
    int same = 0, all = 0;
    for (int i = 0; i < n && codes[i] < GLYPH_COUNT; ++i) {
        const Bitmap* g = font[codes[i]];
        int w = bitmap_width(g);
        if (on_cap && w > KEY_CAP_BODY_MAX) w = KEY_CAP_BODY_MAX;
        for (int gy = 0; gy < bitmap_height(g); ++gy)
            for (int gx = 0; gx < w; ++gx) {
                if (!p.inside(x + gx, y + gy)) continue;
                ++all;
                same += p.at(x + gx, y + gy) == static_cast<int>(bit(bitmap_data(g), bitmap_row_bytes(g), gx, gy));
            }
        x += w;
    }
    return all > 0 && same * 10 >= all * 9;
}

}  // namespace

std::string screen_words(const HostFrame& frame) {
    if (!frame.pixels) return "";
    const Picture picture(frame);
    std::string out;
    auto line = [&out](const std::string& s) {
        if (s.empty()) return;
        if (!out.empty()) out += '\n';
        out += s;
    };

    for (int r = 0; r < TEXT_ROWS; ++r)
        if (text_row_shown(picture, r)) line(text_row(r));

    // The labels the page's actions so far wrote, in the order written, each
    // where the picture still shows it.
    const uint8_t* p = page_marker;
    const uint8_t* end = script_pos;
    if (!p || !end || p < script_buffer || end > script_buffer + SCRIPT_BUFFER_SIZE) return out;
    int cursor_x = 0, cursor_y = 0;
    while (p + 2 <= end && p[0] == ACTION_START) {
        const ScriptAction* a = script_action(p[1]);
        if (!a) break;
        const uint8_t* q = p + 2;
        int values[ScriptOperands::CAPACITY] = {};
        const uint8_t* text = nullptr;
        int text_length = 0;
        for (size_t i = 0; i < a->operands.size(); ++i) {
            const OperandKind k = a->operands[i].kind;
            if (q >= end) return out;
            if (k == OperandKind::text) {
                text_length = *q;
                text = q + 1;
                q += 1 + text_length;
            } else if (operand_width(k) == 2) {
                values[i] = q[0] | q[1] << 8;
                q += 2;
            } else {
                values[i] = *q++;
            }
        }
        if (q > end) break;
        const ActionEffect& e = a->effect;
        if (e.text != TextPlace::none && text) {
            int x = values[0], y = values[1];
            if (e.text == TextPlace::next) x = cursor_x + values[0], y = cursor_y + values[1];
            if (e.text != TextPlace::key_cap) cursor_x = x, cursor_y = y;
            const bool cap = e.text == TextPlace::key_cap;
            const Bitmap* const* font = a->token == ACT_TEXT_UNDERLINED ? underlined_font : label_font;
            const int gx = cap ? x + KEY_CAP_END : x, gy = cap ? y + KEY_CAP_GLYPH_ROW : y;
            if (glyphs_shown(picture, font, text, text_length, gx, gy, cap))
                line(trimmed(label_text(std::vector<uint8_t>(text, text + text_length))));
        }
        p = q + 1;  // past the end byte
    }
    return out;
}
