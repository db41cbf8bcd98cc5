// A content folder: the sources of a data file, found by their file names.
//
//   pictures/NNN-name.png | .pbm | .draw    picture NNN (0 to 105), named "name"
//   screens/NNN-name.txt                    text screen NNN (0 to 48)
//   scripts/N-name.script                   the script of section N (0 to 8)
//
// The name part is optional ("012.png" is picture 12 without a name). Other
// folders (parts of drawings, previews) are not looked at; in the three
// folders above, hidden files and editor backups ending in '~' are skipped,
// and any other file is an error, so that a misspelt source is not left out
// unnoticed.
#pragma once

#include <string>
#include <vector>

#include "diagnostics.h"
#include "item_names.h"

struct SourceFile {
    int number = 0;
    std::string name;  // may be empty
    std::string path;
};

struct ContentFolder {
    std::string root;
    std::vector<SourceFile> pictures, screens, scripts;  // by number
    ItemNames names;
};

bool scan_content(const std::string& root, ContentFolder& out, Diagnostics& d);
