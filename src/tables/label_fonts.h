// The two proportional fonts of the text labels: 100 glyphs each, indexed by
// glyph code (0 to 94 are ASCII 32 to 126, then five extra symbols), every glyph
// a Bitmap 14 rows high of its own width; characters stand on row 10.
#pragma once

#include <cstdint>

#include "data/bitmap.h"

constexpr int GLYPH_COUNT = 100;
constexpr int GLYPH_HEIGHT = 14;

extern const uint8_t label_widths[GLYPH_COUNT];
extern const Bitmap* const label_font[GLYPH_COUNT];
extern const Bitmap* const underlined_font[GLYPH_COUNT];
