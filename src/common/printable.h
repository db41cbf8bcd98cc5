// Text fit to print in a line to a terminal: every byte below a blank, DEL and
// every byte from 0x80 up shown as \xHH, so that a line about a damaged file or
// a strange setting never sends the terminal its control bytes.
#pragma once

#include <string>

enum class HexCase { lower, upper };  // how the HH of \xHH is written

std::string printable(const std::string& text, HexCase hex = HexCase::lower);
