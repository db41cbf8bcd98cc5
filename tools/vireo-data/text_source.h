// The text-screen source (.txt, UTF-8): the 16 rows of 40 characters between
// bars, then, when any cell is not plain, an attribute layer in the same grid.
//
//   # a comment (only before the grid and between or after the two layers)
//   |┌──────────────────────────────────────┐|
//   |│ Sales 1989          ░░░░▒▒▒▒▓▓▓▓████ │|     16 such rows, each 40
//   ...                                             characters of code page 437
//   attributes
//   |########################################|     16 rows: '#' reverse video
//   |........................................|     (0x70), '.' or ' ' normal (0x07)
//
// Other attribute bytes get symbols of their own on the attributes line, as
// in "attributes o=0F x=78" (hexadecimal); "attributes hex" instead takes 16
// rows of 80 hexadecimal digits between bars, for screens with more kinds of
// attribute than there are symbols.
#pragma once

#include <string>
#include <vector>

#include "common/screen_geometry.h"
#include "data/data_writer.h"
#include "diagnostics.h"

constexpr uint8_t ATTR_NORMAL = 0x07;
constexpr uint8_t ATTR_REVERSE = 0x70;

// Parses the lines of a text-screen source; problems go to d with file and line.
bool parse_text_screen(const std::vector<std::string>& lines, const std::string& file,
                       DataScreen& out, Diagnostics& d);

// The line (from 1) of the grid's first row; the other rows follow it line by
// line. 0 when the lines hold no grid.
int text_screen_grid_line(const std::vector<std::string>& lines);

// The source of a screen, with the comment line given (may be empty) first.
std::string format_text_screen(const DataScreen& s, const std::string& comment);
