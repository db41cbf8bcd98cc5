/*
 * Turns the text form of a screen into its planes of character codes and attribute bytes, and
 * writes such planes back as text. Parsing goes once through the lines with a shared index:
 * comments, the character grid, comments, an optional attribute layer, comments. Problems are
 * collected in the diagnostics rather than ending at the first one, and success means that this
 * run added none. The writer leaves out the attribute layer when each cell is normal, which the
 * parser's initial fill restores.
 */
#include "text_source.h"

#include <cctype>
#include <map>
#include <set>

#include "cp437.h"

namespace {

// Symbols for attribute bytes other than the two usual ones, in the order
// the export hands them out.
const char kSymbols[] =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!$%&*+-/:;<>?@^_~";

bool blank_or_comment(const std::string& s) {
    size_t i = s.find_first_not_of(" \t");
    return i == std::string::npos || s[i] == '#';
}

// Drops only what stands after a row's closing bar; blanks inside the bars are cells and stay,
// since the bar ends the trimming.
std::string trim_right(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
    return s;
}

// The characters between a grid row's bars; false when the line is no row.
bool grid_row(const std::string& line, std::vector<char32_t>& cells, std::string& err) {
    std::string s = trim_right(line);
    size_t bad = 0;
    std::vector<char32_t> all;
    if (!utf8_decode(s, all, bad)) {
        err = strf("not UTF-8 (byte %zu)", bad + 1);
        return false;
    }
    // The size test keeps a lone "|" from serving as both bars. Bars inside the row are ordinary
    // cells, as only the first and last characters are tested.
    if (all.size() < 2 || all.front() != '|' || all.back() != '|') {
        err = "a row of the grid is written between two bars: |...|";
        return false;
    }
    cells.assign(all.begin() + 1, all.end() - 1);
    // The count is of decoded characters, not bytes: a box-drawing character takes three bytes in
    // UTF-8 but is one cell.
    if (cells.size() != TEXT_COLUMNS) {
        err = strf("%zu characters between the bars, a row has %d", cells.size(), TEXT_COLUMNS);
        return false;
    }
    return true;
}

// Returns -1 for anything but an ASCII hex digit, which callers test before they combine two
// digits.
int hex_digit(char32_t c) {
    if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
    return -1;
}

// Serves one run: the line index is never set back. It keeps references to the lines, the file
// name and the diagnostics, which must outlive it.
class Parser {
public:
    Parser(const std::vector<std::string>& lines, const std::string& file, Diagnostics& d)
        : lines_(lines), file_(file), d_(d) {}

    bool run(DataScreen& out) {
        // The diagnostics may already hold errors from elsewhere, so the result rests on the
        // growth of their number.
        const size_t before = d_.errors.size();
        out.chars.assign(TEXT_ROWS * TEXT_COLUMNS, 0x20);
        out.attrs.assign(TEXT_ROWS * TEXT_COLUMNS, ATTR_NORMAL);
        skip_comments();
        // With a faulty grid the attribute layer is not read, as its place in the file is then
        // uncertain.
        if (!chars(out.chars)) return false;
        skip_comments();
        if (i_ < lines_.size()) attributes(out.attrs);
        skip_comments();
        // Reported only when nothing else went wrong, since leftover lines are often just the
        // result of an earlier error.
        if (i_ < lines_.size() && d_.errors.size() == before)
            fail(i_, "nothing may follow the attribute layer but comments");
        return d_.errors.size() == before;
    }

private:
    void fail(size_t line, const std::string& what) {
        d_.error(at_line(file_, static_cast<int>(line) + 1), what);
    }
    void skip_comments() {
        while (i_ < lines_.size() && blank_or_comment(lines_[i_])) i_++;
    }

    // A bad row is reported and the next one read, so one run shows the faults of several rows.
    // Comments are not skipped here: inside the grid such a line counts as a bad row.
    bool chars(std::vector<uint8_t>& plane) {
        bool ok = true;
        for (int r = 0; r < TEXT_ROWS; r++, i_++) {
            std::vector<char32_t> cells;
            std::string err;
            if (i_ >= lines_.size()) {
                fail(i_ > 0 ? i_ - 1 : 0, strf("the grid ends after %d rows; a screen has %d", r, TEXT_ROWS));
                return false;
            }
            if (!grid_row(lines_[i_], cells, err)) {
                fail(i_, err);
                ok = false;
                continue;
            }
            for (int c = 0; c < TEXT_COLUMNS; c++) {
                int code = cp437_code(cells[c]);
                if (code < 0) {
                    fail(i_, strf("column %d: U+%04X is not in code page 437", c + 1, unsigned(cells[c])));
                    ok = false;
                    break;
                }
                plane[r * TEXT_COLUMNS + c] = static_cast<uint8_t>(code);
            }
        }
        return ok;
    }

    void attributes(std::vector<uint8_t>& plane) {
        std::string head = trim_right(lines_[i_]);
        // These are only the starting meanings: a definition such as "#=1F" replaces the one for
        // '#'.
        std::map<char32_t, uint8_t> symbols = {{'.', ATTR_NORMAL}, {' ', ATTR_NORMAL}, {'#', ATTR_REVERSE}};
        bool hex = false;
        // The word must end there or be followed by a blank, so "attributesx" is refused.
        if (head.compare(0, 10, "attributes") != 0 || (head.size() > 10 && head[10] != ' ')) {
            fail(i_, "after the grid comes 'attributes' and its layer, or nothing");
            // Moves to the end, since the remaining lines cannot be read as a layer.
            i_ = lines_.size();
            return;
        }
        size_t p = 10;
        while (p < head.size()) {
            while (p < head.size() && head[p] == ' ') p++;
            size_t end = head.find(' ', p);
            std::string def = head.substr(p, end == std::string::npos ? std::string::npos : end - p);
            p = end == std::string::npos ? head.size() : end;
            if (def.empty()) continue;
            if (def == "hex") {
                // Definitions may stand beside "hex", but the rows are then read as digits and the
                // symbols go unused.
                hex = true;
            } else if (def.size() == 4 && def[1] == '=' && hex_digit(def[2]) >= 0 &&
                       hex_digit(def[3]) >= 0 && def[0] != '|' && def[0] != '=') {
                // For "x=78" this stores 7 * 16 + 8 = 120 under 'x'. The size of 4 is in bytes, so
                // a symbol of several UTF-8 bytes does not pass.
                symbols[static_cast<unsigned char>(def[0])] =
                    static_cast<uint8_t>(hex_digit(def[2]) * 16 + hex_digit(def[3]));
            } else {
                fail(i_, "'" + def + "': a symbol is defined as X=HH (one character, two hex digits), or the layer is 'hex'");
            }
        }
        i_++;
        for (int r = 0; r < TEXT_ROWS; r++, i_++) {
            // The attributes line has been read by now, so i_ - 1 is always a valid line.
            if (i_ >= lines_.size()) return fail(i_ - 1, strf("the attribute layer ends after %d rows; it has %d", r, TEXT_ROWS));
            std::string s = trim_right(lines_[i_]);
            std::vector<char32_t> cells;
            size_t bad = 0;
            if (!utf8_decode(s, cells, bad) || cells.size() < 2 || cells.front() != '|' || cells.back() != '|') {
                fail(i_, "a row of the attribute layer is written between two bars: |...|");
                continue;
            }
            cells = std::vector<char32_t>(cells.begin() + 1, cells.end() - 1);
            // grid_row cannot be used for this layer because a hex row has two characters for each
            // cell.
            const size_t want = hex ? 2 * TEXT_COLUMNS : TEXT_COLUMNS;
            if (cells.size() != want) {
                fail(i_, strf("%zu characters between the bars, this layer's rows have %zu", cells.size(), want));
                continue;
            }
            for (int c = 0; c < TEXT_COLUMNS; c++) {
                if (hex) {
                    // Cell c has its digits at 2c and 2c + 1, so column 4 (c = 3) reads characters
                    // 6 and 7.
                    int hi = hex_digit(cells[2 * c]), lo = hex_digit(cells[2 * c + 1]);
                    if (hi < 0 || lo < 0) {
                        fail(i_, strf("column %d: not two hex digits", c + 1));
                        break;
                    }
                    plane[r * TEXT_COLUMNS + c] = static_cast<uint8_t>(hi * 16 + lo);
                    continue;
                }
                auto it = symbols.find(cells[c]);
                if (it == symbols.end()) {
                    fail(i_, strf("column %d: '%s' is no attribute symbol ('#' reverse, '.' normal, or one defined on the attributes line)",
                                  c + 1, utf8_encode(cells[c]).c_str()));
                    break;
                }
                plane[r * TEXT_COLUMNS + c] = it->second;
            }
        }
    }

    const std::vector<std::string>& lines_;
    const std::string& file_;
    Diagnostics& d_;
    size_t i_ = 0;
};

}  // namespace

bool parse_text_screen(const std::vector<std::string>& lines, const std::string& file,
                       DataScreen& out, Diagnostics& d) {
    return Parser(lines, file, d).run(out);
}

// Skips the same lines as the parser does before the grid, so both agree on the first row. The
// line found is not checked to be a row.
int text_screen_grid_line(const std::vector<std::string>& lines) {
    for (size_t i = 0; i < lines.size(); i++)
        if (!blank_or_comment(lines[i])) return static_cast<int>(i) + 1;
    return 0;
}

// Both planes must be full size, and the comment must be a single line, as only its start gets a
// '#'.
std::string format_text_screen(const DataScreen& s, const std::string& comment) {
    std::string out;
    if (!comment.empty()) out += "# " + comment + "\n";
    for (int r = 0; r < TEXT_ROWS; r++) {
        out += "|";
        for (int c = 0; c < TEXT_COLUMNS; c++) out += utf8_encode(cp437_unicode[s.chars[r * TEXT_COLUMNS + c]]);
        out += "|\n";
    }
    // The set is in ascending order, so the same attributes always get the same symbols.
    std::set<uint8_t> values(s.attrs.begin(), s.attrs.end());
    if (values.size() == 1 && *values.begin() == ATTR_NORMAL) return out;

    std::map<uint8_t, char> symbol = {{ATTR_NORMAL, '.'}, {ATTR_REVERSE, '#'}};
    size_t next = 0;
    std::string defs;
    bool hex = false;
    for (uint8_t v : values) {
        if (symbol.count(v)) continue;
        // sizeof counts the closing NUL, so the 79 symbols run out when next is 79: an 80th value
        // beyond normal and reverse turns the whole layer to hex.
        if (next + 1 >= sizeof kSymbols) {
            hex = true;
            break;
        }
        symbol[v] = kSymbols[next++];
        // The values 07, 0F, 70 and 78 give " a=0F b=78", as 07 and 70 have their symbols already.
        defs += strf(" %c=%02X", symbol[v], v);
    }
    // The definitions gathered before the symbols ran out are dropped for a hex layer.
    out += hex ? "attributes hex\n" : "attributes" + defs + "\n";
    for (int r = 0; r < TEXT_ROWS; r++) {
        out += "|";
        for (int c = 0; c < TEXT_COLUMNS; c++) {
            uint8_t v = s.attrs[r * TEXT_COLUMNS + c];
            out += hex ? strf("%02X", v) : std::string(1, symbol[v]);
        }
        out += "|\n";
    }
    return out;
}
