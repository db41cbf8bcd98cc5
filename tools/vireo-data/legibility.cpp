#include "legibility.h"

#include <algorithm>
#include <cstdlib>

#include "checker.h"
#include "cp437.h"
#include "data/bitmap.h"
#include "data/text_font.h"
#include "glyph_text.h"
#include "picture.h"
#include "tables/label_fonts.h"
#include "text_source.h"

namespace {

// What the rules ask for between text and whatever it must stay apart from.
constexpr int CLEAR = 2;

}  // namespace

void Findings::add(const std::string& where, const std::string& what) const {
    if (mode == Legibility::errors) d.error(where, what);
    else d.note(where, what);
}

// Pixels are kept as (y + 512) << 16 | (x + 512), so that sorting them sorts
// by row and then by column, and a little beyond the picture still fits.
void Ink::add(int x, int y) {
    if (keys_.empty()) {
        left_ = right_ = x;
        top_ = bottom_ = y;
    } else {
        left_ = std::min(left_, x), right_ = std::max(right_, x);
        top_ = std::min(top_, y), bottom_ = std::max(bottom_, y);
    }
    keys_.push_back(static_cast<uint32_t>(y + 512) << 16 | static_cast<uint32_t>(x + 512));
    sorted_ = false;
}

void Ink::sort() const {
    if (sorted_) return;
    std::sort(keys_.begin(), keys_.end());
    keys_.erase(std::unique(keys_.begin(), keys_.end()), keys_.end());
    sorted_ = true;
}

int Ink::erase(int x, int y, int w, int h) {
    if (empty() || x > right_ || y > bottom_ || x + w <= left_ || y + h <= top_) return 0;
    std::vector<uint32_t> kept;
    for (uint32_t k : keys_) {
        const int px = static_cast<int>(k & 0xFFFF) - 512, py = static_cast<int>(k >> 16) - 512;
        if (px < x || px >= x + w || py < y || py >= y + h) kept.push_back(k);
    }
    const int erased = static_cast<int>(keys_.size() - kept.size());
    if (erased == 0) return 0;
    keys_.clear();
    const bool was_sorted = sorted_;
    for (uint32_t k : kept) add(static_cast<int>(k & 0xFFFF) - 512, static_cast<int>(k >> 16) - 512);
    sorted_ = was_sorted;
    return erased;
}

bool Ink::has(int x, int y) const {
    return std::binary_search(keys_.begin(), keys_.end(),
                              static_cast<uint32_t>(y + 512) << 16 | static_cast<uint32_t>(x + 512));
}

std::optional<Ink::Near> Ink::near(const Ink& o, int limit) const {
    if (empty() || o.empty() || left_ - limit > o.right_ || o.left_ - limit > right_ || top_ - limit > o.bottom_ ||
        o.top_ - limit > bottom_)
        return std::nullopt;
    sort();
    o.sort();
    std::optional<Near> best;
    for (uint32_t k : keys_) {
        const int x = static_cast<int>(k & 0xFFFF) - 512, y = static_cast<int>(k >> 16) - 512;
        if (x < o.left_ - limit || x > o.right_ + limit || y < o.top_ - limit || y > o.bottom_ + limit) continue;
        for (int dy = -limit; dy <= limit; dy++)
            for (int dx = -limit; dx <= limit; dx++) {
                const int d = std::max(std::abs(dx), std::abs(dy));
                if ((!best || d < best->distance) && o.has(x + dx, y + dy)) best = Near{d, x + dx, y + dy};
            }
        if (best && best->distance == 0) break;
    }
    return best;
}

namespace {

// How close two inks are, in words.
const char* closeness(int distance) {
    return distance == 0 ? "overlaps" : distance == 1 ? "touches" : "comes within 1 pixel of";
}

// ---- the text screens ----

bool cell_ink(uint8_t code, int x, int y) { return (text_font[CELL_HEIGHT * code + y] >> (5 - x)) & 1; }

std::string quoted_char(uint8_t code) { return "'" + utf8_encode(cp437_unicode[code]) + "'"; }

std::string columns(int a, int b) { return a == b ? strf("column %d", a) : strf("columns %d to %d", a, b); }

// "'O' (column 2)", "'O' (column 2) and '9' (column 5)", "a, b and c".
std::string listed(const std::vector<std::string>& parts) {
    std::string s;
    for (size_t i = 0; i < parts.size(); i++) s += (i == 0 ? "" : i + 1 == parts.size() ? " and " : ", ") + parts[i];
    return s;
}

class ScreenRules {
public:
    ScreenRules(const DataScreen& s, int n, const CheckSources* src, const Findings& f)
        : s_(s), n_(n), src_(src), f_(f) {}

    void run() {
        for (int r = 0; r < TEXT_ROWS; r++) beside(r);
        for (int r = 0; r + 1 < TEXT_ROWS; r++) {
            across(r, true);
            across(r, false);
        }
    }

private:
    uint8_t ch(int r, int c) const { return s_.chars[static_cast<size_t>(r * TEXT_COLUMNS + c)]; }
    bool reverse(int r, int c) const { return s_.attrs[static_cast<size_t>(r * TEXT_COLUMNS + c)] == ATTR_REVERSE; }

    // The source line of row r when the screen's source is known.
    void add(int r, const std::string& what) const {
        if (src_ && !src_->screen[n_].empty() && src_->screen_grid_line[n_] > 0)
            f_.add(at_line(src_->screen[n_], src_->screen_grid_line[n_] + r), strf("row %d, ", r) + what);
        else
            f_.add(strf("text screen %d", n_), strf("row %d, ", r) + what);
    }

    // The cells a to b of row r, as the screen shows them, without the blanks at either end.
    std::string text(int r, int a, int b) const {
        std::string s;
        for (int c = a; c <= b; c++) s += utf8_encode(cp437_unicode[ch(r, c)]);
        const size_t first = s.find_first_not_of(' '), last = s.find_last_not_of(' ');
        return "\"" + (first == std::string::npos ? std::string() : s.substr(first, last - first + 1)) + "\"";
    }

    // Whether a stroke of the left cell's right column meets the right cell's
    // background (from_left), or one of the right cell's left column the left
    // cell's (from_right). The two cells are of different video, so each
    // one's background has the colour of the other's strokes.
    void edge_meets(uint8_t left, uint8_t right, bool& from_left, bool& from_right) const {
        from_left = from_right = false;
        for (int y = 0; y < CELL_HEIGHT; y++) {
            const bool l = cell_ink(left, CELL_WIDTH - 1, y), rt = cell_ink(right, 0, y);
            from_left = from_left || (l && !rt);
            from_right = from_right || (rt && !l);
        }
    }

    // Rule 1: each highlight (run of reverse cells) of row r and its two ends.
    void beside(int r) {
        for (int a = 0; a < TEXT_COLUMNS;) {
            if (!reverse(r, a)) {
                a++;
                continue;
            }
            int b = a;
            while (b + 1 < TEXT_COLUMNS && reverse(r, b + 1)) b++;
            bool from_left = false, from_right = false;
            if (a > 0) {
                edge_meets(ch(r, a - 1), ch(r, a), from_left, from_right);
                end_meets(r, a, b, true, from_right, from_left);
            }
            if (b + 1 < TEXT_COLUMNS) {
                edge_meets(ch(r, b), ch(r, b + 1), from_left, from_right);
                end_meets(r, a, b, false, from_left, from_right);
            }
            a = b + 1;
        }
    }

    // The highlight's first or last cell merges with the light cell beyond
    // it (own), or the cell beyond it merges with the highlight (next).
    void end_meets(int r, int a, int b, bool first, bool own, bool next) const {
        const std::string run = stretch(r, a, b) + " in reverse video: ";
        const int c = first ? a : b, beyond = first ? a - 1 : b + 1;
        const char* side = first ? "before" : "after";
        if (own)
            add(r, run + strf("its %s cell, %s, reaches the cell's %s edge, where its light stroke merges with the "
                              "light cell %s it: %s the highlight with a blank cell, or let it cover the whole row",
                              first ? "first" : "last", quoted_char(ch(r, c)).c_str(), first ? "left" : "right", side,
                              first ? "begin" : "end"));
        if (next)
            add(r, run + strf("the cell %s it, %s (column %d), reaches its %s edge, where its dark stroke merges "
                              "with the highlight: leave a blank normal cell between them",
                              side, quoted_char(ch(r, beyond)).c_str(), beyond, first ? "right" : "left"));
    }

    // Rule 2: whether the glyph's edge row (0 its top, 7 its bottom) caps an
    // arch that merges with the cell beside that edge, whose facing row is
    // other_row of other: two or more pixels of the row that meet the other
    // cell's background, no ink of the glyph on the next row inward under
    // them, and ink on both sides of them on the next two rows inward.
    static bool caps_arch(uint8_t code, int row, uint8_t other, int other_row) {
        const int in = row == 0 ? 1 : -1;
        for (int x = 0; x < CELL_WIDTH;) {
            if (!cell_ink(code, x, row) || cell_ink(other, x, other_row)) {
                x++;
                continue;
            }
            int end = x;
            while (end + 1 < CELL_WIDTH && cell_ink(code, end + 1, row) && !cell_ink(other, end + 1, other_row)) end++;
            bool held = false;
            for (int k = x; k <= end; k++) held = held || cell_ink(code, k, row + in);
            const bool sides = x > 0 && end + 1 < CELL_WIDTH && cell_ink(code, x - 1, row + in) &&
                               cell_ink(code, x - 1, row + 2 * in) && cell_ink(code, end + 1, row + in) &&
                               cell_ink(code, end + 1, row + 2 * in);
            if (end > x && !held && sides) return true;
            x = end + 1;
        }
        return false;
    }

    // Rule 2 between rows r and r + 1: the tops of row r + 1 (top) or the
    // bottoms of row r, over each stretch of cells of one video that the
    // other row has the other video beside.
    void across(int r, bool top) {
        const int row = top ? r + 1 : r, other = top ? r : r + 1;
        for (int a = 0; a < TEXT_COLUMNS;) {
            if (reverse(row, a) == reverse(other, a)) {
                a++;
                continue;
            }
            int b = a;
            while (b + 1 < TEXT_COLUMNS && reverse(row, b + 1) == reverse(row, a) &&
                   reverse(other, b + 1) != reverse(row, a))
                b++;
            std::vector<std::string> caps;
            for (int c = a; c <= b; c++)
                if (caps_arch(ch(row, c), top ? 0 : CELL_HEIGHT - 1, ch(other, c), top ? CELL_HEIGHT - 1 : 0))
                    caps.push_back(quoted_char(ch(row, c)) + strf(" (column %d)", c));
            if (!caps.empty()) report(row, a, b, top, caps);
            a = b + 1;
        }
    }

    void report(int row, int a, int b, bool top, const std::vector<std::string>& caps) const {
        const bool rev = reverse(row, a), one = caps.size() == 1;
        const char* side = top ? "above" : "below";
        const std::string fix =
            rev ? strf("make the cells %s reverse video too, or mark the line in another way", side)
                : strf("leave a blank normal row between this text and the reverse cells %s", side);
        add(row, strf("%s %s video %s %s cells: the %s %s of %s %s and merge%s with the %s cell%s %s, so that %s "
                      "open: %s",
                      stretch(row, a, b).c_str(), rev ? "in reverse" : "in normal", top ? "under" : "over",
                      rev ? "normal" : "reverse", top ? "top" : "bottom", one ? "row" : "rows", listed(caps).c_str(),
                      one ? "caps an arch" : "cap arches", one ? "s" : "", rev ? "light" : "dark", one ? "" : "s",
                      side, one ? "the letter reads" : "the letters read", fix.c_str()));
    }

    // "columns 2 to 13 ("Okafor, Ruth")", "column 12 (a blank)".
    std::string stretch(int r, int a, int b) const {
        const std::string t = text(r, a, b);
        return columns(a, b) + (t == "\"\"" ? std::string(a == b ? " (a blank)" : " (blanks)") : " (" + t + ")");
    }

    const DataScreen& s_;
    int n_;
    const CheckSources* src_;
    const Findings& f_;
};

// ---- the labels and key caps ----

struct Box {
    int x, y, w, h;
};

// The first columns of a glyph's pixels from (x, y).
void glyph_ink(const Bitmap* g, int columns, int x, int y, Ink& ink) {
    const int rows = std::min<int>(bitmap_height(g), GLYPH_HEIGHT), bytes = bitmap_row_bytes(g);
    for (int r = 0; r < rows; r++)
        for (int c = 0; c < columns; c++)
            if ((bitmap_data(g)[r * bytes + c / 8] >> (7 - c % 8)) & 1) ink.add(x + c, y + r);
}

// A text in a label font from (x, y): its pixels, and the boxes its glyphs
// replace.
void label_ink(const Bitmap* const* font, int x, int y, const std::vector<uint8_t>& codes, Ink& ink,
               std::vector<Box>& boxes) {
    for (uint8_t code : codes) {
        const Bitmap* g = font[code];
        glyph_ink(g, bitmap_width(g), x, y, ink);
        boxes.push_back(Box{x, y, bitmap_width(g), bitmap_height(g)});
        x += bitmap_width(g);
    }
}

// A key cap at (x, y): its frame, its shadow and its glyphs, in the box of
// the whole cap.
void key_cap_ink(int x, int y, const std::vector<uint8_t>& codes, Ink& ink, std::vector<Box>& boxes) {
    int body = 0;
    for (uint8_t code : codes) body += std::min<int>(bitmap_width(label_font[code]), KEY_CAP_BODY_MAX);
    const int w = KEY_CAP_END + body + KEY_CAP_END;
    boxes.push_back(Box{x, y, w, KEY_CAP_ROWS});
    for (int r = 0; r < KEY_CAP_ROWS; r++)
        for (int c = 0; c < w; c++) {
            const bool frame = r < 23 && c < w - 2 && (r < 2 || r > 20 || c < 2 || c > w - 5);
            const bool shadow = (c >= w - 2 && r >= 2) || (r >= 23 && c >= 3);
            if (frame || shadow) ink.add(x + c, y + r);
        }
    int gx = x + KEY_CAP_END;
    for (uint8_t code : codes) {
        const int gw = std::min<int>(bitmap_width(label_font[code]), KEY_CAP_BODY_MAX);
        glyph_ink(label_font[code], gw, gx, y + KEY_CAP_GLYPH_ROW, ink);
        gx += gw;
    }
}

// The edges of a width by height area that ink comes closer to than CLEAR:
// "touches the screen's left edge" and the like, one a part.
std::vector<std::string> edges_near(const Ink& ink, int width, int height, bool sides, bool ends, const char* whose) {
    struct Edge {
        const char* name;
        int gap;
        bool looked_at;
    };
    const Edge edges[] = {{"left", ink.left(), sides},
                          {"right", width - 1 - ink.right(), sides},
                          {"top", ink.top(), ends},
                          {"bottom", height - 1 - ink.bottom(), ends}};
    std::vector<std::string> out;
    for (const Edge& e : edges)
        if (e.looked_at && e.gap < CLEAR)
            out.push_back(strf("%s %s %s edge", e.gap <= 0 ? "touches" : "comes within 1 pixel of", whose, e.name));
    return out;
}

// Two text lines of the 6 by 8 font whose cells lie on one grid, as a text
// screen's rows do: the font keeps them apart itself.
bool on_one_grid(const DrawingText& a, const DrawingText& b) {
    return a.cells && b.cells && a.scale == b.scale && (a.x - b.x) % (CELL_WIDTH * a.scale) == 0 &&
           (a.y - b.y) % (CELL_HEIGHT * a.scale) == 0;
}

// Whether rows [a, a + a_rows) and [b, b + b_rows) have none in common: one
// line of text lies wholly under the other.
bool apart(int a, int a_rows, int b, int b_rows) { return a >= b + b_rows || b >= a + a_rows; }

bool rows_apart(const DrawingText& a, const DrawingText& b) {
    const auto rows = [](const DrawingText& t) { return (t.cells ? CELL_HEIGHT : GLYPH_HEIGHT) * t.scale; };
    return apart(a.y, rows(a), b.y, rows(b));
}

}  // namespace

void check_screen_legibility(const DataItems& items, const CheckSources* src, const Findings& f) {
    for (int n = 0; n < SCREEN_COUNT; n++) {
        const ScreenItem& s = items.screens[n];
        if (!s.ok || s.screen.chars.size() != TEXT_ROWS * TEXT_COLUMNS || s.screen.attrs.size() != TEXT_ROWS * TEXT_COLUMNS)
            continue;
        ScreenRules(s.screen, n, src, f).run();
    }
}

void check_drawing_legibility(const DataItems& items, const CheckSources& src, const Findings& f) {
    for (int n = 0; n < PICTURE_COUNT; n++) {
        if (!src.drawing[n] || !items.pictures[n].ok) continue;
        const int w = items.pictures[n].picture.width, h = items.pictures[n].picture.height;
        const std::vector<DrawingText>& texts = src.drawing_text[n];
        std::vector<Ink> inks(texts.size());
        for (size_t i = 0; i < texts.size(); i++) {
            for (const auto& [x, y] : texts[i].pixels) inks[i].add(x, y);
            const std::string where = at_line(src.picture[n], texts[i].line);
            // Only an edge that is the screen's is looked at: the picture is
            // as wide as the screen, or as high; light text is a bar's.
            const bool bar = texts[i].light;
            for (const std::string& e :
                 edges_near(inks[i], w, h, !bar && w == SCREEN_WIDTH, !bar && h == SCREEN_HEIGHT, "the picture's"))
                f.add(where, strf("%s: its ink %s, which is the screen's: keep %d light pixels between them",
                                  texts[i].what.c_str(), e.c_str(), CLEAR));
            for (size_t j = 0; j < i; j++) {
                if (on_one_grid(texts[i], texts[j]) || rows_apart(texts[i], texts[j])) continue;
                if (const auto near = inks[i].near(inks[j], CLEAR))
                    f.add(where, strf("%s: its ink %s the %s of line %d: keep %d light pixels between them",
                                      texts[i].what.c_str(), closeness(near->distance), texts[j].what.c_str(),
                                      texts[j].line, CLEAR));
            }
        }
    }
}

void ScreenLabels::wiped() {
    drawn_.clear();
    screen_ = -1;
    screen_ink_ = Ink{};
}

void ScreenLabels::text_screen(int screen) {
    wiped();
    if (screen < 0 || screen >= SCREEN_COUNT || !items_.screens[screen].ok) return;
    const DataScreen& s = items_.screens[screen].screen;
    if (s.chars.size() != TEXT_ROWS * TEXT_COLUMNS || s.attrs.size() != TEXT_ROWS * TEXT_COLUMNS) return;
    screen_ = screen;
    for (int r = 0; r < TEXT_ROWS; r++)
        for (int c = 0; c < TEXT_COLUMNS; c++) {
            const size_t i = static_cast<size_t>(r * TEXT_COLUMNS + c);
            const bool reverse = s.attrs[i] == ATTR_REVERSE;
            for (int y = 0; y < CELL_HEIGHT; y++)
                for (int x = 0; x < CELL_WIDTH; x++)
                    if (cell_ink(s.chars[i], x, y) != reverse) screen_ink_.add(c * CELL_WIDTH + x, r * CELL_HEIGHT + y);
        }
}

void ScreenLabels::cover(int x, int y, int w, int h) {
    for (Drawn& o : drawn_) o.ink.erase(x, y, w, h);
    std::erase_if(drawn_, [](const Drawn& o) { return o.ink.empty(); });
    screen_ink_.erase(x, y, w, h);
}

void ScreenLabels::text(Kind kind, int x, int y, const std::vector<uint8_t>& codes, const char* action,
                        const std::string& where, const std::string& ref) {
    for (uint8_t code : codes)
        if (code >= GLYPH_COUNT) return;  // refused by the check already
    Ink ink;
    std::vector<Box> boxes;
    if (kind == Kind::key_cap) key_cap_ink(x, y, codes, ink, boxes);
    else label_ink(kind == Kind::underlined ? underlined_font : label_font, x, y, codes, ink, boxes);
    const bool line = kind != Kind::key_cap;
    const int rows = line ? GLYPH_HEIGHT : KEY_CAP_ROWS;
    const std::string what = strf("%s %s", action, format_glyph_text(codes).c_str());
    // Each box replaces what lay under it: what it covers in part is cut.
    std::vector<bool> cut(drawn_.size());
    for (size_t i = 0; i < drawn_.size(); i++) {
        Drawn& o = drawn_[i];
        int erased = 0;
        for (const Box& b : boxes) erased += o.ink.erase(b.x, b.y, b.w, b.h);
        cut[i] = erased && !o.ink.empty();
        if (cut[i])
            f_.add(where, strf("%s: it is drawn over part of the %s, which it cuts: move one of them", what.c_str(),
                               o.what.c_str()));
    }
    if (screen_ >= 0) {
        int erased = 0, row = -1;
        for (const Box& b : boxes) {
            const int n = screen_ink_.erase(b.x, b.y, b.w, b.h);
            if (n && row < 0) row = std::max(0, b.y) / CELL_HEIGHT;
            erased += n;
        }
        if (erased)
            f_.add(where, strf("%s: it is drawn over part of the ink of text screen %d (from its row %d), which it "
                               "cuts: move it onto blank cells",
                               what.c_str(), screen_, row));
    }
    if (ink.empty()) {  // blanks: they only take away
        std::erase_if(drawn_, [](const Drawn& o) { return o.ink.empty(); });
        return;
    }
    for (const std::string& e : edges_near(ink, SCREEN_WIDTH, SCREEN_HEIGHT, true, true, "the screen's"))
        f_.add(where, strf("%s: its ink %s: keep %d light pixels between them", what.c_str(), e.c_str(), CLEAR));
    for (size_t i = 0; i < drawn_.size(); i++) {
        const Drawn& o = drawn_[i];
        if (cut[i] || (line && o.line && apart(y, rows, o.top, o.rows))) continue;
        if (const auto near = ink.near(o.ink, CLEAR))
            f_.add(where, strf("%s: its ink %s the %s, on the screen with it: keep %d light pixels between them",
                               what.c_str(), closeness(near->distance), o.what.c_str(), CLEAR));
    }
    std::erase_if(drawn_, [](const Drawn& o) { return o.ink.empty(); });
    if (screen_ >= 0)
        if (const auto near = ink.near(screen_ink_, CLEAR))
            f_.add(where, strf("%s: its ink %s the ink of text screen %d under it (its row %d): keep %d light pixels "
                               "between them",
                               what.c_str(), closeness(near->distance), screen_, near->y / CELL_HEIGHT, CLEAR));
    drawn_.push_back(Drawn{ink, what + " of " + ref, line, y, rows});
}
