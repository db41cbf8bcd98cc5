// The terminal host's picture: the machine's screen as character cells, each
// a quarter-block character of two by two pixels or a Braille pattern of two
// by four, in a foreground and a background colour, and the escape output that
// brings what the terminal shows up to date by difference.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "seam/host.h"

struct TermCell {
    // Pixels in the foreground. Quarter blocks: 1 top left, 2 top right,
    // 4 bottom left, 8 bottom right. Braille: the dots' bits (term_braille_bit).
    uint8_t pattern = 0;
    uint8_t fg = 0, bg = 0;  // pixel values of the frame
    bool operator==(const TermCell&) const = default;
};

enum class TermGlyphs { quarter, braille };

struct TermPicture {
    int cols = 0, rows = 0;
    TermGlyphs glyphs = TermGlyphs::quarter;
    std::vector<TermCell> cells;  // rows of cols cells
};

// The cells of a frame: (width + 1) / 2 by (height + 1) / 2. Where a cell has
// more than two colours, the rarer ones take the nearer of the two kept.
void term_picture(const HostFrame& f, const uint8_t (*look)[3], TermPicture& out);

// UTF-8 of the quarter-block character of a pattern (0 to 15).
const char* term_block(uint8_t pattern);

// The cells of a frame as Braille patterns: (width + 1) / 2 by (height + 3) / 4,
// the pixels past the frame's edge without a dot and not counted. On the LCD the
// dots are the dark pixels, on the light background. On the CGA the background
// is the colour most of a cell's pixels have (on a tie light cyan 1, then black
// 0, light magenta 2, white 3), so that the handheld's area reads as dark dots
// on light cyan and the frame as lit dots on black; the dots are the pixels of
// the other colours, all in the commonest of those (the lower value on a tie).
// A cell of one colour is a blank in it.
void term_braille_picture(const HostFrame& f, TermPicture& out);

// The bit of the dot at (x, y) of a Braille cell, x 0 or 1, y 0 to 3: dots 1
// to 8 of the Unicode patterns.
uint8_t term_braille_bit(int x, int y);

// UTF-8 of the Braille pattern U+2800 + pattern; pattern 0 is a space.
const char* term_braille(uint8_t pattern);

enum class TermColours { truecolor, palette256 };

// Appends to out the output that changes the cells of shown into those of next,
// drawn with its top left cell at the terminal's (left, top), both from 1. An
// empty shown (no cells) draws every cell. The cursor is left where it ends.
void term_diff(const TermPicture& shown, const TermPicture& next, int left, int top,
               const uint8_t (*look)[3], TermColours colours, std::string& out);

// The nearest colour of the xterm 256-colour palette.
int term_colour256(const uint8_t rgb[3]);
