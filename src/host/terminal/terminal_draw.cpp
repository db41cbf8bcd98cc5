/*
 * Turns a frame's pixel values into a grid of character cells, and two such grids into the escape
 * output that leads from one to the other. The two picture builders choose a pattern, a foreground
 * and a background per cell and store the colours as pixel values. term_diff turns those values
 * into terminal colours and the patterns into UTF-8. The caller keeps the grid last shown and
 * passes it back in; no output is written here, only appended to a string.
 */
#include "host/terminal/terminal_draw.h"

#include <cstdio>

namespace {

// The index is the sum of the quadrant bits 1, 2, 4 and 8, so the order must not change: 6 = 2 + 4
// is top right with bottom left.
const char* const blocks[16] = {" ", "▘", "▝", "▀", "▖", "▌", "▞", "▛",
                                "▗", "▚", "▐", "▜", "▄", "▙", "▟", "█"};

// Squared distance, without the root because results are only compared with each other. The
// largest, 3 * 255 * 255 = 195075, fits an int easily.
int distance(const uint8_t a[3], const uint8_t b[3]) {
    int d = 0;
    for (int i = 0; i < 3; ++i) d += (a[i] - b[i]) * (a[i] - b[i]);
    return d;
}

// Cuts four pixels down to two colours. With {2, 2, 0, 3} the background is 2 and the foreground
// 0, the first of the two that occur once; the 3 then joins whichever of them is nearer in look,
// the background if both are equally near.
TermCell make_cell(const uint8_t px[4], const uint8_t (*look)[3]) {
    // The most common value is the background, the next the foreground.
    int count[4] = {};
    for (int i = 0; i < 4; ++i) ++count[px[i]];
    uint8_t bg = px[0], fg = px[0];
    for (int i = 0; i < 4; ++i)
        if (count[px[i]] > count[bg]) bg = px[i];
    bool have_fg = false;
    // have_fg is needed because fg starts as px[0], which may be the background itself with a
    // count that no other value could beat.
    for (int i = 0; i < 4; ++i)
        if (px[i] != bg && (!have_fg || count[px[i]] > count[fg])) fg = px[i], have_fg = true;
    TermCell c;
    c.bg = bg;
    c.fg = have_fg ? fg : bg;
    for (int i = 0; i < 4; ++i) {
        bool front = px[i] == c.fg ||
                     (px[i] != c.bg && distance(look[px[i]], look[c.fg]) < distance(look[px[i]], look[c.bg]));
        // In a cell of one colour fg equals bg and each pixel would count as front; the have_fg
        // test leaves the pattern 0, a blank in the background colour.
        if (front && have_fg) c.pattern |= static_cast<uint8_t>(1 << i);
    }
    return c;
}

// The parameters that select a colour, for the foreground or the background.
std::string colour_code(bool background, const uint8_t rgb[3], TermColours colours) {
    // The leading "ESC [" and the final "m" are left to the caller, so that a foreground and a
    // background can share one sequence, joined by a semicolon.
    char text[32];
    if (colours == TermColours::truecolor)
        std::snprintf(text, sizeof text, "%d;2;%d;%d;%d", background ? 48 : 38, rgb[0], rgb[1], rgb[2]);
    else
        std::snprintf(text, sizeof text, "%d;5;%d", background ? 48 : 38, term_colour256(rgb));
    return text;
}

}  // namespace

const char* term_block(uint8_t pattern) { return blocks[pattern & 15]; }

// Unicode numbers dots 1 to 3 down the left column and 4 to 6 down the right, with 7 and 8 as the
// bottom row; hence the jump to 0x40 and 0x80 at y = 3.
uint8_t term_braille_bit(int x, int y) {
    static const uint8_t bits[2][4] = {{0x01, 0x02, 0x04, 0x40}, {0x08, 0x10, 0x20, 0x80}};
    return bits[x & 1][y & 3];
}

const char* term_braille(uint8_t pattern) {
    // U+2800 + p is E2, A0 + p / 64, 80 + p % 64 in UTF-8.
    static const auto table = [] {
        // Zero-filled, so the fourth byte of each entry ends its string. Pattern 0x47, for
        // example, becomes E2 A1 87. The table is static, so the returned pointers stay valid.
        struct { char utf8[256][4]; } t{};
        for (int p = 1; p < 256; ++p) {
            t.utf8[p][0] = static_cast<char>(0xE2);
            t.utf8[p][1] = static_cast<char>(0xA0 + (p >> 6));
            t.utf8[p][2] = static_cast<char>(0x80 + (p & 0x3F));
        }
        t.utf8[0][0] = ' ';
        return t;
    }();
    return table.utf8[pattern];
}

void term_braille_picture(const HostFrame& f, TermPicture& out) {
    bool lcd = f.kind == HostFrame::Kind::lcd;
    out.cols = (f.width + 1) / 2;
    out.rows = (f.height + 3) / 4;
    out.glyphs = TermGlyphs::braille;
    out.cells.resize(static_cast<size_t>(out.cols) * out.rows);
    // On the CGA the background is the cell's commonest colour; on a tie light
    // cyan first, the handheld's area, then black, the frame around it.
    static const uint8_t behind_first[4] = {1, 0, 2, 3};
    for (int r = 0; r < out.rows; ++r) {
        for (int c = 0; c < out.cols; ++c) {
            uint8_t v[8];
            uint8_t bits[8];
            // v and bits run in parallel over the n pixels inside the frame; n is below 8 in a
            // cell that the right or bottom edge cuts.
            int n = 0, count[4] = {};
            for (int y = 0; y < 4; ++y) {
                for (int x = 0; x < 2; ++x) {
                    int px = 2 * c + x, py = 4 * r + y;
                    if (px >= f.width || py >= f.height) continue;
                    v[n] = f.pixels[py * f.width + px] & (lcd ? 1 : 3);
                    bits[n] = term_braille_bit(x, y);
                    ++count[v[n++]];
                }
            }
            TermCell cell;
            if (lcd) {
                // bg keeps its default 0, so each pixel of value 1 becomes a dot.
                cell.fg = 1;  // dark dots on the light glass
            } else {
                cell.bg = behind_first[0];
                // Strictly greater, so the order of behind_first settles ties: four pixels of 0
                // and four of 1 give background 1.
                for (uint8_t b : behind_first)
                    if (count[b] > count[cell.bg]) cell.bg = b;
                cell.fg = cell.bg;
                // fg equal to bg stands for "none found yet", and in a cell of one colour it stays
                // that way.
                for (uint8_t k = 0; k < 4; ++k)
                    if (k != cell.bg && count[k] > 0 && (cell.fg == cell.bg || count[k] > count[cell.fg]))
                        cell.fg = k;
            }
            for (int i = 0; i < n; ++i)
                if (v[i] != cell.bg) cell.pattern |= bits[i];
            out.cells[static_cast<size_t>(r) * out.cols + c] = cell;
        }
    }
}

void term_picture(const HostFrame& f, const uint8_t (*look)[3], TermPicture& out) {
    out.cols = (f.width + 1) / 2;
    out.rows = (f.height + 1) / 2;
    out.glyphs = TermGlyphs::quarter;
    out.cells.resize(static_cast<size_t>(out.cols) * out.rows);
    for (int r = 0; r < out.rows; ++r) {
        for (int c = 0; c < out.cols; ++c) {
            uint8_t px[4];
            for (int i = 0; i < 4; ++i) {
                // Bit 0 of i is the column and bit 1 the row, the same order as the pattern bits
                // that make_cell sets.
                int x = 2 * c + (i & 1), y = 2 * r + (i >> 1);
                // A frame of odd size repeats its last column or row.
                if (x >= f.width) x = f.width - 1;
                if (y >= f.height) y = f.height - 1;
                px[i] = f.pixels[y * f.width + x] & 3;
            }
            out.cells[static_cast<size_t>(r) * out.cols + c] = make_cell(px, look);
        }
    }
}

void term_diff(const TermPicture& shown, const TermPicture& next, int left, int top,
               const uint8_t (*look)[3], TermColours colours, std::string& out) {
    // With another shape or kind of glyph the old cells do not correspond index by index, so
    // shown.cells must not be consulted at all.
    bool all = shown.cols != next.cols || shown.rows != next.rows || shown.glyphs != next.glyphs;
    const char* (*glyph)(uint8_t) = next.glyphs == TermGlyphs::braille ? term_braille : term_block;
    // Made when first needed: an LCD's look has two colours only.
    std::string fg_code[4], bg_code[4];
    auto code = [&](std::string* codes, bool background, int v) -> const std::string& {
        if (codes[v].empty()) codes[v] = colour_code(background, look[v], colours);
        return codes[v];
    };
    // Starting from -1 makes the first cell drawn set its background, so nothing depends on the
    // colours that earlier output left in force.
    int fg = -1, bg = -1;              // the colours in force, unknown at first
    int cursor_r = -1, cursor_c = -1;  // where the next character lands
    char text[32];
    for (int r = 0; r < next.rows; ++r) {
        for (int c = 0; c < next.cols; ++c) {
            size_t i = static_cast<size_t>(r) * next.cols + c;
            const TermCell& cell = next.cells[i];
            if (!all && shown.cells[i] == cell) continue;
            // Neighbouring changed cells follow one another without a move. After a row's last
            // column the next cell is in another row, so a move is sent and line wrapping is not
            // relied on.
            if (r != cursor_r || c != cursor_c) {
                std::snprintf(text, sizeof text, "\x1b[%d;%dH", top + r, left + c);
                out += text;
            }
            // A blank or full cell needs one colour only.
            int want_fg = cell.pattern == 0 ? fg : cell.fg;
            if (want_fg != fg || cell.bg != bg) {
                out += "\x1b[";
                // want_fg can differ from fg only when the cell has a pattern, so the unknown
                // value -1 is never used as an index into look.
                if (want_fg != fg) out += code(fg_code, false, want_fg);
                if (want_fg != fg && cell.bg != bg) out += ';';
                if (cell.bg != bg) out += code(bg_code, true, cell.bg);
                out += 'm';
                fg = want_fg;
                bg = cell.bg;
            }
            out += glyph(cell.pattern);
            cursor_r = r;
            cursor_c = c + 1;
        }
    }
}

// Searches the 6 by 6 by 6 colour cube (16 to 231) and the grey ramp (232 to 255); entries 0 to 15
// are left out because their colours differ between terminals. White is matched by cube entry 215,
// giving 231. A grey replaces a cube colour only when strictly nearer.
int term_colour256(const uint8_t rgb[3]) {
    static const int levels[6] = {0, 95, 135, 175, 215, 255};
    int best = 16, best_d = 1 << 30;
    for (int i = 0; i < 216; ++i) {
        uint8_t c[3] = {static_cast<uint8_t>(levels[i / 36]), static_cast<uint8_t>(levels[i / 6 % 6]),
                        static_cast<uint8_t>(levels[i % 6])};
        int d = distance(rgb, c);
        if (d < best_d) best = 16 + i, best_d = d;
    }
    for (int i = 0; i < 24; ++i) {
        uint8_t g = static_cast<uint8_t>(8 + 10 * i);
        uint8_t c[3] = {g, g, g};
        int d = distance(rgb, c);
        if (d < best_d) best = 232 + i, best_d = d;
    }
    return best;
}
