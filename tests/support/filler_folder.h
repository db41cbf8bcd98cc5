// A fresh working folder holding a data file of fillers only (every script
// padding, the menu a blank picture): the program started there shows its
// screens and waits in its menu, whatever the demonstration's own content.
#pragma once

#include <string>

#include "data/data_writer.h"
#include "support/run_program.h"

// The folder, or empty with err when the data file could not be written.
inline std::string make_filler_folder(const std::string& prefix, std::string& err) {
    std::string dir = make_temp_dir(prefix);
    DataContents c;
    if (!write_data_file((dir + "/47demo.dat").c_str(), c, err)) return "";
    return dir;
}
