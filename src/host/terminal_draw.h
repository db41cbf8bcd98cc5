// The terminal host's picture: the machine's screen as character cells of two
// by two pixels, each a quarter-block character in a foreground and a
// background colour, and the escape output that brings what the terminal shows
// up to date by difference.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/host.h"

struct TermCell {
    uint8_t pattern = 0;  // pixels in the foreground: 1 top left, 2 top right, 4 bottom left, 8 bottom right
    uint8_t fg = 0, bg = 0;  // pixel values of the frame
    bool operator==(const TermCell&) const = default;
};

struct TermPicture {
    int cols = 0, rows = 0;
    std::vector<TermCell> cells;  // rows of cols cells
};

// The cells of a frame: (width + 1) / 2 by (height + 1) / 2. Where a cell has
// more than two colours, the rarer ones take the nearer of the two kept.
void term_picture(const HostFrame& f, const uint8_t (*look)[3], TermPicture& out);

// UTF-8 of the quarter-block character of a pattern (0 to 15).
const char* term_block(uint8_t pattern);

enum class TermColours { truecolor, palette256 };

// Appends to out the output that changes the cells of shown into those of next,
// drawn with its top left cell at the terminal's (left, top), both from 1. An
// empty shown (no cells) draws every cell. The cursor is left where it ends.
void term_diff(const TermPicture& shown, const TermPicture& next, int left, int top,
               const uint8_t (*look)[3], TermColours colours, std::string& out);

// The nearest colour of the xterm 256-colour palette.
int term_colour256(const uint8_t rgb[3]);
