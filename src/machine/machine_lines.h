// The machine's own lines (its complaints): one line each on standard output,
// as every VIREO: line goes, with its unprintable bytes escaped.
#pragma once

#include <string>

#include "common/output_file.h"

inline void machine_line(const std::string& text) { print_line(text); }
