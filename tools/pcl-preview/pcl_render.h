// Drawing the pages of a print file as the laser printer puts them on letter
// paper at 300 dots per inch: rasters as 4 by 4 dot squares, rules as filled
// rectangles, text in a fixed-pitch font of 10 characters per inch, 12 point.
#pragma once

#include <cairo.h>

#include <string>
#include <vector>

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

// The page as the printer's dots: a one-bit cairo surface (CAIRO_FORMAT_A1,
// a set bit is a black dot) of the whole paper. The rules and the rasters are
// set straight into its bits, as whole dots need no sampling, and so are the
// captions' characters, each drawn once by cairo on a one-bit surface (its
// glyph cut at half coverage, as a printer that makes a dot or none would cut
// it). Every dot is black exactly where render_page on a white page leaves it
// darker than mid grey. Safe to call from several threads at once. The caller
// destroys the surface; null when it cannot be made.
cairo_surface_t* render_page_dots(const PclPage& page);

// The zlib level of the pages' PNG files, where more time stops buying much
// size (bench/preview_bench.cpp, a page of ten pictures: level 1 writes 44 KB
// in 3.6 ms, 4 writes 31 KB in 4.9 ms, 6 writes 29 KB in 7.9 ms, 9 writes
// 23 KB in 31 ms).
constexpr int PAGE_PNG_LEVEL = 4;

// One page as a 2550 by 3300 PNG of one bit a pixel, black and white; all
// pages as one PDF. Each file is made in memory and written whole or not at
// all: on failure false, with err saying why ("PATH: cannot be written: File
// too large"), and nothing of the file left.
bool write_page_png(const PclPage& page, const std::string& path, std::string& err,
                    int zlib_level = PAGE_PNG_LEVEL);
bool write_pdf(const PclDocument& doc, const std::string& path, std::string& err);

// Writes page i of doc to paths[i], several pages at once (at most workers at
// a time, 0 for one per processor). Returns one message per page: empty where
// the page was written, else why it was not.
std::vector<std::string> write_pages_png(const PclDocument& doc,
                                         const std::vector<std::string>& paths,
                                         unsigned workers = 0);
