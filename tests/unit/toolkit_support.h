// Helpers shared by the data toolkit's unit tests.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "diagnostics.h"

// Cuts text into lines without their newlines, a final newline adding no empty line, and joins the
// errors of a Diagnostics, one per line.
inline std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

inline std::string all_messages(const Diagnostics& d) {
    std::string s;
    for (const std::string& e : d.errors) s += e + "\n";
    return s;
}
