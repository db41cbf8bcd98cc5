// The 6 by 8 font of the text screens: 256 glyphs of 8 bytes in the code page
// 437 arrangement. Byte r of glyph ch is pixel row r; bits 5 to 0 are the six
// pixels from left to right, a set bit dark; bits 7 and 6 are always clear.
#pragma once

#include <cstdint>

extern const uint8_t text_font[2048];
