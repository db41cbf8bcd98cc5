// Drawing the pages of a print file as the laser printer puts them on letter
// paper at 300 dots per inch: rasters as 4 by 4 dot squares, rules as filled
// rectangles, text in a fixed-pitch font of 10 characters per inch, 12 point.
#pragma once

#include <cairo.h>

#include <string>

#include "pcl_parse.h"

constexpr int PAGE_WIDTH_DOTS = 2550;   // 8.5 inch
constexpr int PAGE_HEIGHT_DOTS = 3300;  // 11 inch
// Where the printer's origin lies on the paper in portrait: the logical page
// begins a quarter inch in from the left edge, and y counts from the default
// half-inch top margin.
constexpr int LOGICAL_LEFT_DOTS = 75;
constexpr int TOP_MARGIN_DOTS = 150;

// Draws page on cr, whose user unit is one dot with the origin at the paper's
// top left corner. The paper itself is not painted.
void render_page(cairo_t* cr, const PclPage& page);

// One page as a white 2550 by 3300 PNG; all pages as one PDF. On failure
// false, with err saying why.
bool write_page_png(const PclPage& page, const std::string& path, std::string& err);
bool write_pdf(const PclDocument& doc, const std::string& path, std::string& err);
