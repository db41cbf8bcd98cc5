// Strings of the label fonts, as scripts and drawings write them: each
// printable ASCII character stands for its glyph code (code = character - 32),
// and braces name the five extra symbols or any code by number:
//
//   {at} 95   {copyright} 96   {square} 97   {registered} 98   {wide} 99
//   {N}  code N (0 to 99)      {{  the left brace itself (code 91)
//
// So "QK{registered} Vireo" is the codes 49 43 98 0 54 73 82 69 79.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int GLYPH_CODE_LIMIT = 100;  // codes 0 to 99

// The string's contents (its \" and \\ already resolved) into codes; false
// with err on a character or brace that stands for no code.
bool parse_glyph_text(const std::string& s, std::vector<uint8_t>& codes, std::string& err);

// The codes as a quoted string that parse_glyph_text turns back into them.
// Every code must be below GLYPH_CODE_LIMIT.
std::string format_glyph_text(const std::vector<uint8_t>& codes);

// The width in pixels of the codes in the label fonts.
int glyph_text_width(const std::vector<uint8_t>& codes);
