// Building a data file from a content folder (content_folder.h): pictures,
// text screens and scripts are read from their sources, every item is fitted
// to its directory entry exactly, and the whole file is checked (checker.h)
// before it is handed out. Items without a source get the data writer's
// fillers: small blank pictures, blank screens, scripts of padding only.
// The same sources always give the same bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "diagnostics.h"

// With checked false the finished file is not checked (for rebuilding files
// that were taken apart, problems and all).
bool build_data(const std::string& content_dir, std::vector<uint8_t>& file, Diagnostics& d,
                bool checked = true);

// Writes bytes to path through a temporary file in the same folder that is
// renamed over path only when complete, so that a failed write never leaves
// a half-written file behind.
bool write_file_replacing(const std::string& path, const std::vector<uint8_t>& bytes, std::string& err);
