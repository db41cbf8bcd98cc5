// Code page 437, the arrangement of text_font: the character each of the 256
// codes shows, as Unicode, so that text screens can be written and read as
// UTF-8. Every code has a character of its own, the three blank ones included
// (0x00 is written as U+2400, 0x20 as the blank, 0xFF as the no-break space).
#pragma once

#include <string>
#include <vector>

extern const char32_t cp437_unicode[256];

// The code that shows c, or -1 when code page 437 has none. A few look-alikes
// are taken too (Greek small beta for the sharp s, the micro sign's Greek
// twin, the ohm sign for omega, the n-ary sum for sigma).
int cp437_code(char32_t c);

// Splits UTF-8 into code points; false with the byte position of the first
// malformed sequence.
bool utf8_decode(const std::string& s, std::vector<char32_t>& out, size_t& bad_at);
std::string utf8_encode(char32_t c);
