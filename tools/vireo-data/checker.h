// Checking a data file against the compiled-in directory: every item decodes
// to exactly its size; every script is a run of well-formed actions whose page
// distances land on page markers or the script's end; every picture and text
// screen a script names exists; every picture that the menu, help, speed and
// hint screens and the scripts show fits the screen where it is shown; no page
// needs more of the bitmap pool than it has. Every problem is reported. On
// request, the legibility rules of legibility.h as well.
#pragma once

#include <string>
#include <vector>

#include "assembler.h"
#include "data/directory.h"
#include "data_items.h"
#include "diagnostics.h"
#include "draw_source.h"
#include "legibility.h"

// Where the items came from, when the file was built from them: problems then
// name the source file, and for a script or a text screen the line. An empty
// path: the item has no known source.
struct CheckSources {
    std::string picture[PICTURE_COUNT];
    std::string screen[SCREEN_COUNT];
    std::string script[SCRIPT_COUNT];
    const AssembledScript* assembled[SCRIPT_COUNT] = {};
    int screen_grid_line[SCREEN_COUNT] = {};  // the line of the screen's row 0
    // Pictures drawn from a drawing source, with its text and label lines.
    bool drawing[PICTURE_COUNT] = {};
    std::vector<DrawingText> drawing_text[PICTURE_COUNT];
};

void check_data_items(const DataItems& items, Diagnostics& d, const CheckSources* sources = nullptr,
                      Legibility legibility = Legibility::off);
