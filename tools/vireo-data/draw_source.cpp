/*
 * Draws a picture from a text source by carrying out its lines in order, each painting straight
 * into the picture, so later lines cover earlier ones. Renderer::run splits a line into tokens and
 * command() passes them to the method for that command, which checks its operands and its area
 * before it plots. A bad line is reported and the next one still carried out, so one run shows the
 * errors of many lines, but the picture is handed over only when none was added. The ink set by
 * one line holds for those after it. A caller that passes a list also gets the pixels of each text
 * and label.
 */
#include "draw_source.h"

#include <algorithm>
#include <cstdlib>
#include <map>

#include "cp437.h"
#include "data/text_font.h"
#include "glyph_text.h"
#include "picture_files.h"
#include "source_lines.h"
#include "tables/label_fonts.h"

namespace {

// Nested images stop here; without a limit, a drawing that places itself would never end.
constexpr int MAX_DEPTH = 8;

enum class Ink { dark, light, invert };

struct Drawing {
    Picture pic;
    Ink ink = Ink::dark;
    // False until a size line has succeeded; before that there is no picture to draw in, and
    // command() refuses everything else.
    bool sized = false;

    // Makes no bounds check of its own: the commands check their whole area, or both ends of a
    // line, before they plot.
    void plot(int x, int y) {
        uint8_t& px = pic.at(x, y);
        // 1 is dark and 0 is light. Inverting flips the pixel, so plotting it twice would bring
        // the old one back; the commands therefore take care to plot each pixel once.
        px = ink == Ink::dark ? 1 : ink == Ink::light ? 0 : px ^ 1;
    }
};

// One command's operands: positional numbers and strings, key=value options.
struct Args {
    std::vector<Token> pos;
    std::map<std::string, Token> opt;
};

class Renderer {
public:
    Renderer(const std::string& path, Diagnostics& d, int depth, std::vector<DrawingText>* texts)
        : path_(path), d_(d), depth_(depth), texts_(texts) {}

    bool run(Picture& out) {
        std::vector<std::string> lines;
        std::string err;
        if (!read_text_lines(path_, lines, err)) return d_.error("", err), false;
        // The caller's list may already hold errors, so success is judged by whether the count has
        // grown, not by the list being empty.
        size_t before = d_.errors.size();
        for (size_t i = 0; i < lines.size(); i++) {
            line_ = static_cast<int>(i) + 1;
            SourceLine sl;
            if (!lex_line(lines[i], line_, sl, err)) {
                fail(err);
                continue;
            }
            if (!sl.label.empty()) fail("a drawing has no labels");
            if (!sl.tokens.empty()) command(sl.tokens);
        }
        // Reported only when nothing else went wrong, since a faulty size line has already had its
        // own message.
        if (!dr_.sized && d_.errors.size() == before) {
            line_ = 0;
            fail("no size line: a drawing begins with 'size WIDTH HEIGHT'");
        }
        if (d_.errors.size() != before) return false;
        out = dr_.pic;
        return true;
    }

private:
    void fail(const std::string& what) { d_.error(at_line(path_, line_), what); }

    bool split(const std::vector<Token>& t, Args& a) {
        // Starts at 1 because token 0 is the command itself.
        for (size_t i = 1; i < t.size(); i++) {
            if (t[i].key.empty())
                a.pos.push_back(t[i]);
            else if (!a.opt.emplace(t[i].key, t[i]).second)
                return fail(t[i].key + "= is given twice"), false;
        }
        return true;
    }

    // The first n positional operands as whole numbers.
    bool numbers(const std::string& cmd, const Args& a, size_t n, const char* names, int* out) {
        // A missing operand and one that is not a number get the same message, which lists what
        // the command takes. Extra operands are left to no_more().
        for (size_t i = 0; i < n; i++) {
            if (i >= a.pos.size() || a.pos[i].kind != Token::Kind::number) {
                fail(strf("%s takes %s", cmd.c_str(), names));
                return false;
            }
            out[i] = static_cast<int>(a.pos[i].value);
        }
        return true;
    }

    // The scale= option: each pixel of a glyph drawn as an N by N square.
    bool scale(const std::string& cmd, const Args& a, int& n) {
        // Set first, so that a line without the option draws at its natural size.
        n = 1;
        auto it = a.opt.find("scale");
        if (it == a.opt.end()) return true;
        if (it->second.kind != Token::Kind::number || it->second.value < 1 || it->second.value > 8)
            return fail(cmd + ": scale= is 1 to 8"), false;
        n = static_cast<int>(it->second.value);
        return true;
    }

    // One font pixel at scale 2 and (10, 4) covers (10, 4) to (11, 5).
    void plot_scaled(int x, int y, int n) {
        for (int dy = 0; dy < n; dy++)
            for (int dx = 0; dx < n; dx++) {
                dr_.plot(x + dx, y + dy);
                // Adds to the newest entry, so begin_text() must have been called for this line.
                if (texts_) texts_->back().pixels.emplace_back(x + dx, y + dy);
            }
    }

    // A text or label line begins at (x, y): the pixels it plots are kept as its own.
    void begin_text(const char* cmd, const std::string& s, int x, int y, int scale) {
        // Called only after all checks have passed, so a refused line leaves no entry. The x
        // stored is the one after alignment, and the first letter of cmd tells text from label.
        if (texts_)
            texts_->push_back(DrawingText{line_, strf("%s \"%s\"", cmd, s.c_str()), cmd[0] == 't',
                                          dr_.ink == Ink::light, x, y, scale, {}});
    }

    bool no_more(const std::string& cmd, const Args& a, size_t n,
                 std::initializer_list<const char*> options) {
        if (a.pos.size() > n) return fail(strf("%s: '%s' is one operand too many", cmd.c_str(), a.pos[n].text.c_str())), false;
        for (const auto& [key, tok] : a.opt) {
            bool known = false;
            for (const char* o : options) known = known || key == o;
            if (!known) return fail(strf("%s has no option %s=", cmd.c_str(), key.c_str())), false;
        }
        return true;
    }

    bool area_inside(int x, int y, int w, int h, const std::string& what) {
        if (w < 0 || h < 0) return fail(what + ": a negative width or height"), false;
        // An area may touch the edge: in a picture 100 wide, x 90 with width 10 fits and width 11
        // does not. A width or height of 0 passes and draws nothing.
        if (x < 0 || y < 0 || x + w > dr_.pic.width || y + h > dr_.pic.height) {
            fail(strf("%s covers (%d, %d) to (%d, %d), beyond the %d by %d picture", what.c_str(),
                      x, y, x + w - 1, y + h - 1, dr_.pic.width, dr_.pic.height));
            return false;
        }
        return true;
    }

    // Moves x by the align= option for a run w pixels wide.
    bool align(const std::string& cmd, const Args& a, int w, int& x) {
        // For a run 30 wide at x 100, center moves the start to 85 and right to 70, so that x is
        // the column just after the last one. An odd width is halved downwards.
        auto it = a.opt.find("align");
        if (it == a.opt.end() || it->second.text == "left") return true;
        if (it->second.text == "center") return x -= w / 2, true;
        if (it->second.text == "right") return x -= w, true;
        fail(cmd + ": align= is left, center or right");
        return false;
    }

    void command(const std::vector<Token>& t) {
        const std::string& cmd = t[0].text;
        Args a;
        if (t[0].kind != Token::Kind::word || !t[0].key.empty()) return fail("a line begins with a command");
        if (!split(t, a)) return;
        // Handled before the test below, since it is the command that makes the test pass.
        if (cmd == "size") return size(a);
        if (!dr_.sized) return fail("the first command of a drawing is 'size WIDTH HEIGHT'");
        if (cmd == "ink") return ink(a);
        if (cmd == "fill") return fill(a);
        if (cmd == "rect") return rect(a);
        if (cmd == "line") return line(a);
        if (cmd == "text") return text(a);
        if (cmd == "label") return label(a);
        if (cmd == "image") return image(a);
        fail("unknown command '" + cmd + "' (size, ink, fill, rect, line, text, label, image)");
    }

    void size(const Args& a) {
        int v[2];
        if (dr_.sized) return fail("size is given once, first");
        if (!numbers("size", a, 2, "a width and a height", v) || !no_more("size", a, 2, {})) return;
        if (v[0] < 1 || v[1] < 1 || v[0] > SCREEN_WIDTH || v[1] > SCREEN_HEIGHT)
            return fail(strf("size %d by %d: a picture is 1 to %d wide and 1 to %d high", v[0],
                             v[1], SCREEN_WIDTH, SCREEN_HEIGHT));
        dr_.pic = Picture(v[0], v[1]);
        dr_.sized = true;
    }

    void ink(const Args& a) {
        if (a.pos.size() != 1 || !a.opt.empty()) return fail("ink takes dark, light or invert");
        const std::string& v = a.pos[0].text;
        if (v == "dark") dr_.ink = Ink::dark;
        else if (v == "light") dr_.ink = Ink::light;
        else if (v == "invert") dr_.ink = Ink::invert;
        else fail("ink takes dark, light or invert, not '" + v + "'");
    }

    void fill(const Args& a) {
        int v[4];
        if (!numbers("fill", a, 4, "X Y WIDTH HEIGHT", v) || !no_more("fill", a, 4, {"pattern"})) return;
        std::string pattern = a.opt.count("pattern") ? a.opt.at("pattern").text : "solid";
        if (pattern != "solid" && pattern != "half" && pattern != "quarter")
            return fail("fill: pattern= is solid, half or quarter");
        if (!area_inside(v[0], v[1], v[2], v[3], "fill")) return;
        for (int y = v[1]; y < v[1] + v[3]; y++)
            for (int x = v[0]; x < v[0] + v[2]; x++) {
                // The patterns follow the picture's coordinates, not the corner of the area, so
                // neighbouring fills join without a seam. Half is a checkerboard and quarter takes
                // one pixel of every two by two block; pixels left out keep what they had.
                bool on = pattern == "solid" || (pattern == "half" && (x + y) % 2 == 0) ||
                          (pattern == "quarter" && x % 2 == 0 && y % 2 == 0);
                if (on) dr_.plot(x, y);
            }
    }

    void rect(const Args& a) {
        int v[4];
        if (!numbers("rect", a, 4, "X Y WIDTH HEIGHT", v) || !no_more("rect", a, 4, {"thick"})) return;
        int thick = 1;
        if (a.opt.count("thick")) {
            const Token& t = a.opt.at("thick");
            if (t.kind != Token::Kind::number || t.value < 1) return fail("rect: thick= is a number of pixels, 1 or more");
            thick = static_cast<int>(t.value);
        }
        if (!area_inside(v[0], v[1], v[2], v[3], "rect")) return;
        // Visiting every pixel of the area once keeps the corners from being plotted twice, which
        // would undo them in invert ink. With x 5, width 10 and thick 2, the sides are columns 5,
        // 6, 13 and 14. A thickness of half the size or more fills the whole rectangle.
        for (int y = v[1]; y < v[1] + v[3]; y++)
            for (int x = v[0]; x < v[0] + v[2]; x++)
                if (x < v[0] + thick || x >= v[0] + v[2] - thick || y < v[1] + thick ||
                    y >= v[1] + v[3] - thick)
                    dr_.plot(x, y);
    }

    void line(const Args& a) {
        int v[4];
        if (!numbers("line", a, 4, "X1 Y1 X2 Y2", v) || !no_more("line", a, 4, {})) return;
        // Checking the ends is enough, because the line never leaves the box between them.
        for (int k = 0; k < 4; k += 2)
            if (!dr_.pic.inside(v[k], v[k + 1]))
                return fail(strf("line: (%d, %d) lies beyond the %d by %d picture", v[k], v[k + 1],
                                 dr_.pic.width, dr_.pic.height));
        // Bresenham's line with dy kept negative, so one error value e serves every direction.
        // From (0, 0) to (3, 1) it starts with dx 3, dy -1 and e 2, and plots (0, 0), (1, 0), (2,
        // 1) and (3, 1).
        int x = v[0], y = v[1], dx = std::abs(v[2] - x), dy = -std::abs(v[3] - y);
        int sx = x < v[2] ? 1 : -1, sy = y < v[3] ? 1 : -1, e = dx + dy;
        while (true) {
            dr_.plot(x, y);
            if (x == v[2] && y == v[3]) break;
            // Taken once per step, because the first test may change e and the second must still
            // judge by the old value.
            int e2 = 2 * e;
            if (e2 >= dy) e += dy, x += sx;
            if (e2 <= dx) e += dx, y += sy;
        }
    }

    bool string_operand(const std::string& cmd, const Args& a, std::string& s) {
        // The string stands third, after X and Y, and must be quoted; a bare word is refused.
        if (a.pos.size() < 3 || a.pos[2].kind != Token::Kind::string) {
            fail(cmd + " takes X Y \"TEXT\"");
            return false;
        }
        s = a.pos[2].text;
        return true;
    }

    void text(const Args& a) {
        int v[2];
        std::string s;
        int k = 1;
        if (!numbers("text", a, 2, "X Y \"TEXT\"", v) || !string_operand("text", a, s) ||
            !no_more("text", a, 3, {"align", "scale"}) || !scale("text", a, k))
            return;
        std::vector<char32_t> chars;
        size_t bad = 0;
        // Positions are reported counting from 1.
        if (!utf8_decode(s, chars, bad)) return fail(strf("text: the string is not UTF-8 (byte %zu)", bad + 1));
        std::vector<uint8_t> codes;
        for (char32_t c : chars) {
            int code = cp437_code(c);
            if (code < 0) return fail(strf("text: U+%04X is not in code page 437", unsigned(c)));
            codes.push_back(static_cast<uint8_t>(code));
        }
        int x = v[0];
        // Each character takes a cell of 6 by 8 pixels: five characters at scale 2 are 60 wide and
        // 16 high.
        const int w = 6 * k * static_cast<int>(codes.size());
        // Alignment comes first, since it moves the x that the area check needs.
        if (!align("text", a, w, x) || !area_inside(x, v[1], w, 8 * k, "text")) return;
        begin_text("text", s, x, v[1], k);
        // The font holds 8 bytes for each code, one a row, with the leftmost of the 6 pixels in
        // bit 5. The rows of code 65 begin at byte 520.
        for (size_t i = 0; i < codes.size(); i++)
            for (int r = 0; r < 8; r++)
                for (int c = 0; c < 6; c++)
                    if ((text_font[8 * codes[i] + r] >> (5 - c)) & 1)
                        plot_scaled(x + k * (6 * int(i) + c), v[1] + k * r, k);
    }

    void label(const Args& a) {
        int v[2];
        std::string s, err;
        int k = 1;
        if (!numbers("label", a, 2, "X Y \"TEXT\"", v) || !string_operand("label", a, s) ||
            !no_more("label", a, 3, {"align", "font", "scale"}) || !scale("label", a, k))
            return;
        std::vector<uint8_t> codes;
        // Labels are read in the notation of the scripts' glyph text, not through code page 437 as
        // in text().
        if (!parse_glyph_text(s, codes, err)) return fail("label: " + err);
        const Bitmap* const* font = label_font;
        if (a.opt.count("font")) {
            const std::string& f = a.opt.at("font").text;
            if (f == "underlined") font = underlined_font;
            else if (f != "plain") return fail("label: font= is plain or underlined");
        }
        int x = v[0];
        const int w = k * glyph_text_width(codes);
        if (!align("label", a, w, x) || !area_inside(x, v[1], w, k * GLYPH_HEIGHT, "label")) return;
        begin_text("label", s, x, v[1], k);
        for (uint8_t code : codes) {
            const Bitmap* g = font[code];
            // A bitmap wider than its place is cut at label_widths, so it cannot run into the next
            // glyph.
            const int gw = std::min<int>(bitmap_width(g), label_widths[code]), row = bitmap_row_bytes(g);
            // Rows beyond GLYPH_HEIGHT are left out, as the area check allowed for no more. Bits
            // run from the highest down: column 10 is bit 5 of the row's second byte.
            for (int r = 0; r < GLYPH_HEIGHT && r < bitmap_height(g); r++)
                for (int c = 0; c < gw; c++)
                    if ((bitmap_data(g)[r * row + c / 8] >> (7 - c % 8)) & 1) plot_scaled(x + k * c, v[1] + k * r, k);
            // The step is the label width and not the bitmap's, which may differ.
            x += k * label_widths[code];
        }
    }

    void image(const Args& a) {
        int v[2];
        if (!numbers("image", a, 2, "X Y FILE", v)) return;
        if (a.pos.size() < 3 || a.pos[2].kind == Token::Kind::number || !no_more("image", a, 3, {}))
            return fail("image takes X Y FILE");
        if (depth_ + 1 > MAX_DEPTH)
            return fail(strf("images placed %d deep: does a drawing place itself?", MAX_DEPTH));
        std::string file = a.pos[2].text;
        size_t slash = path_.rfind('/');
        // A relative name is taken from the folder of this drawing, not from the working
        // directory: "c.png" placed by "a/b.draw" is "a/c.png".
        if (file[0] != '/' && slash != std::string::npos) file = path_.substr(0, slash + 1) + file;
        Picture inner;
        // A separate list, so that each error inside the image can be repeated under the line that
        // placed it.
        Diagnostics sub;
        if (!load_picture_file(file, inner, sub, depth_ + 1)) {
            for (const std::string& e : sub.errors) fail("image: " + e);
            return;
        }
        if (!area_inside(v[0], v[1], inner.width, inner.height, "image " + a.pos[2].text)) return;
        // Only the dark pixels are plotted, and in the current ink, so the light ones let the
        // drawing below show through and light ink turns the image's dark parts light.
        for (int y = 0; y < inner.height; y++)
            for (int x = 0; x < inner.width; x++)
                if (inner.at(x, y)) dr_.plot(v[0] + x, v[1] + y);
    }

    std::string path_;
    Diagnostics& d_;
    int depth_;
    // May be null, when the caller does not want the pixels of the texts.
    std::vector<DrawingText>* texts_;
    int line_ = 0;
    Drawing dr_;
};

}  // namespace

// p is left untouched on failure. depth counts the images around this drawing, and image() passes
// one more for what it places.
bool render_drawing(const std::string& path, Picture& p, Diagnostics& d, int depth,
                    std::vector<DrawingText>* texts) {
    return Renderer(path, d, depth, texts).run(p);
}
