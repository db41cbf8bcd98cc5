// A label's glyph codes as the text a reader reads: code + 32 for the
// printable characters, the extra symbols by what they show ("(c)", "(R)").
#pragma once

#include <cstdint>
#include <string>
#include <vector>

std::string label_text(const std::vector<uint8_t>& codes);
