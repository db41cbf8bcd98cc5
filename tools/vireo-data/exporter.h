// Taking a data file apart into a content folder that builds back to it:
// pictures as PNG, text screens in the text source format, scripts in the
// assembly language, and, on request, enlarged previews of every picture and
// screen in previews/. Fillers (the blank pictures, blank screens and
// padding-only scripts that a build makes for items without a source) are
// left out unless all are asked for.
#pragma once

#include <string>
#include <vector>

#include "data_items.h"
#include "diagnostics.h"
#include "item_names.h"
#include "picture.h"

struct ExportOptions {
    std::string dir;
    ItemNames names;
    bool all = false;
    int preview_scale = 0;  // 0: no previews
};

struct ExportCounts {
    int pictures = 0, screens = 0, scripts = 0, previews = 0;
};

bool export_data(const DataItems& items, const ExportOptions& o, ExportCounts& counts, Diagnostics& d);

// A text screen drawn as the program draws it (render_text_row, text_font).
Picture screen_picture(const DataScreen& s);

// Whether an item is what a build puts where no source is given.
bool is_filler_picture(const DataPicture& p, int n);
bool is_blank_screen(const DataScreen& s);
bool is_padding_script(const std::vector<uint8_t>& s, int n);

// The names of the exported sources, as the build will find them.
std::string picture_file_name(int n, const ItemNames& names);
std::string screen_file_name(int n, const ItemNames& names);
