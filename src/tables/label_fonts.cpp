// The label fonts, built by the compiler from the glyph sheet in
// label_glyphs.inc: every glyph is drawn there as 14 rows of '#' (dark) and '.'
// (light), exactly as wide as its entry in label_widths. A sheet that breaks
// those rules does not compile, so what the sheet shows is what the program
// draws.
#include "tables/label_fonts.h"

#include <array>
#include <string_view>

constexpr uint8_t label_widths[GLYPH_COUNT] = {
    4,  4,  6,  8,  8,  13, 10, 4,  5,  5,   // 0-9
    6,  8,  4,  5,  4,  5,  8,  8,  8,  8,   // 10-19
    8,  8,  8,  8,  8,  8,  4,  4,  8,  8,   // 20-29
    8,  8,  15, 10, 10, 10, 11, 10, 9,  11,  // 30-39
    11, 4,  8,  9,  8,  12, 11, 11, 10, 11,  // 40-49
    11, 10, 10, 11, 10, 14, 9,  10, 9,  5,   // 50-59
    5,  5,  8,  8,  5,  9,  9,  8,  9,  9,   // 60-69
    4,  9,  8,  4,  4,  8,  4,  12, 8,  9,   // 70-79
    9,  9,  5,  8,  4,  8,  8,  10, 7,  8,   // 80-89
    7,  6,  4,  6,  10, 15, 15, 15, 18, 15,  // 90-99
};

namespace {

constexpr std::string_view glyph_sheet =
#include "tables/label_glyphs.inc"
    ;

// Code 95 is a second at sign; the sheet draws the first one only.
constexpr int AT_SIGN = 32;
constexpr int SECOND_AT_SIGN = 95;

constexpr int UNDERLINE_ROW = 12;

constexpr int row_bytes(int code) { return (label_widths[code] + 7) / 8; }

constexpr int glyph_size(int code) {
    return BITMAP_HEADER_SIZE + GLYPH_HEIGHT * row_bytes(code);
}

// The glyphs lie back to back in code order. The offsets are summed once, so
// that building the fonts stays within every compiler's constant-evaluation limit.
constexpr std::array<int, GLYPH_COUNT + 1> glyph_offsets = [] {
    std::array<int, GLYPH_COUNT + 1> offsets{};
    for (int c = 0; c < GLYPH_COUNT; ++c) offsets[c + 1] = offsets[c] + glyph_size(c);
    return offsets;
}();

constexpr int glyph_offset(int code) { return glyph_offsets[code]; }

constexpr int FONT_SIZE = glyph_offset(GLYPH_COUNT);

using FontImage = std::array<uint8_t, FONT_SIZE>;

constexpr int pixel_index(int code, int x, int y) {
    return glyph_offset(code) + BITMAP_HEADER_SIZE + y * row_bytes(code) + x / 8;
}

constexpr uint8_t pixel_mask(int x) { return static_cast<uint8_t>(0x80 >> (x % 8)); }

constexpr void set_dark(FontImage& font, int code, int x, int y) {
    font[pixel_index(code, x, y)] |= pixel_mask(x);
}

constexpr void put_word(FontImage& font, int at, int value) {
    font[at] = static_cast<uint8_t>(value & 0xFF);
    font[at + 1] = static_cast<uint8_t>(value >> 8);
}

// Walks the sheet a line at a time, skipping blank lines.
struct SheetReader {
    std::string_view rest;

    constexpr std::string_view next_line() {
        for (;;) {
            if (rest.empty()) throw "label glyph sheet: ends too early";
            size_t end = rest.find('\n');
            std::string_view line = rest.substr(0, end);
            rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
            if (!line.empty()) return line;
        }
    }

    constexpr bool at_end() {
        while (!rest.empty() && rest.front() == '\n') rest.remove_prefix(1);
        return rest.empty();
    }
};

// A glyph's title line starts with its code, then a space and a name for the
// reader: "33 A".
constexpr int title_code(std::string_view line) {
    int code = 0;
    size_t i = 0;
    while (i < line.size() && line[i] >= '0' && line[i] <= '9') code = code * 10 + (line[i++] - '0');
    if (i == 0 || (i < line.size() && line[i] != ' ')) throw "label glyph sheet: bad title line";
    return code;
}

consteval FontImage plain_font_image() {
    FontImage font{};
    SheetReader sheet{glyph_sheet};
    for (int code = 0; code < GLYPH_COUNT; ++code) {
        int at = glyph_offset(code);
        put_word(font, at, 1);
        put_word(font, at + 2, 1);
        put_word(font, at + 4, label_widths[code]);
        put_word(font, at + 6, GLYPH_HEIGHT);
        if (code == SECOND_AT_SIGN) continue;
        if (title_code(sheet.next_line()) != code) throw "label glyph sheet: codes out of order";
        for (int y = 0; y < GLYPH_HEIGHT; ++y) {
            std::string_view row = sheet.next_line();
            if (row.size() != label_widths[code]) throw "label glyph sheet: row of wrong width";
            for (int x = 0; x < label_widths[code]; ++x) {
                if (row[x] == '#') set_dark(font, code, x, y);
                else if (row[x] != '.') throw "label glyph sheet: row holds other than # and .";
            }
        }
    }
    if (!sheet.at_end()) throw "label glyph sheet: text after the last glyph";
    for (int i = BITMAP_HEADER_SIZE; i < glyph_size(AT_SIGN); ++i)
        font[glyph_offset(SECOND_AT_SIGN) + i] = font[glyph_offset(AT_SIGN) + i];
    return font;
}

// The underlined font is the plain one with a line along row 12, two rows
// under the baseline, across every glyph's whole width, spacing included, so
// that an underlined string shows one unbroken line. Descenders cross it: a line
// broken around them would leave gaps as wide as a letter at this size.
consteval FontImage underline(FontImage font) {
    for (int code = 0; code < GLYPH_COUNT; ++code)
        for (int x = 0; x < label_widths[code]; ++x) set_dark(font, code, x, UNDERLINE_ROW);
    return font;
}

constexpr FontImage plain_image = plain_font_image();
constexpr FontImage underlined_image = underline(plain_image);

}  // namespace

// The tables name every glyph: TEN(font, d) lists codes d0 to d9 (d empty for
// codes 0 to 9).
#define GLYPH(font, code) (font.data() + glyph_offset(code))
#define TEN(font, d)                                                                        \
    GLYPH(font, d##0), GLYPH(font, d##1), GLYPH(font, d##2), GLYPH(font, d##3),             \
        GLYPH(font, d##4), GLYPH(font, d##5), GLYPH(font, d##6), GLYPH(font, d##7),         \
        GLYPH(font, d##8), GLYPH(font, d##9)

const Bitmap* const label_font[GLYPH_COUNT] = {
    TEN(plain_image, ),  TEN(plain_image, 1), TEN(plain_image, 2), TEN(plain_image, 3),
    TEN(plain_image, 4), TEN(plain_image, 5), TEN(plain_image, 6), TEN(plain_image, 7),
    TEN(plain_image, 8), TEN(plain_image, 9),
};

const Bitmap* const underlined_font[GLYPH_COUNT] = {
    TEN(underlined_image, ),  TEN(underlined_image, 1), TEN(underlined_image, 2),
    TEN(underlined_image, 3), TEN(underlined_image, 4), TEN(underlined_image, 5),
    TEN(underlined_image, 6), TEN(underlined_image, 7), TEN(underlined_image, 8),
    TEN(underlined_image, 9),
};
