// Names of pictures and text screens, as a content folder's file names give
// them (012-sheet-intro.png is picture 12, named sheet-intro). Scripts refer
// to pictures and screens by these names or by number.
#pragma once

#include <map>
#include <string>

#include "data/directory.h"

struct ItemNames {
    std::map<std::string, int> pictures;  // name to number
    std::map<std::string, int> screens;
    std::string picture_name[PICTURE_COUNT];  // number to name, empty when it has none
    std::string screen_name[SCREEN_COUNT];
};

// The sections' short names, "intro" to "config"; script n's source is
// script_file_name(n), "n-name.script".
extern const char* const script_names[SCRIPT_COUNT];
std::string script_file_name(int n);
