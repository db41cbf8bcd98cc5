// Reading a print file as the laser printer reads it, but only the commands
// the demonstration writes:
//   \e*p#x#Y  cursor position in dots (1/300 inch)   \eE       reset, ends the page
//   \e*t75R   raster resolution 75 dpi                 \e*r1A    raster start at cursor
//   \e*b#W    one raster row of # bytes                \e*rB     raster end
//   \e*c#a#B  rule size in dots                        \e*c0P    fill the rule, black
//   printable characters: text at the cursor, 10 per inch.
// Parameters of one group may be combined in any order, as PCL allows. Anything
// else (another command, a control byte, a sign or a leading zero in a number,
// a command out of place, a file that ends inside a command or a raster, text
// or a raster that would take the cursor off the page, beyond PCL_MAX_VALUE)
// is refused with the byte offset where it starts: a preview that guessed
// would hide the very faults it is there to show.
//
// Use:
//   PclDocument doc;  PclError err;
//   if (!parse_pcl(bytes.data(), bytes.size(), doc, err)) report(err.offset, err.message);
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Positions are PCL dots from the logical page's left edge and the top margin,
// 0 to PCL_MAX_VALUE, and so is the cursor after every text and raster.
struct PclText {
    int x = 0, y = 0;  // left end of the baseline
    std::string text;
};

struct PclRule {
    int x = 0, y = 0, width = 0, height = 0;
};

// A raster at 75 dpi: each pixel a 4 by 4 dot square, row r at y + 4 r.
struct PclRaster {
    int x = 0, y = 0;
    std::vector<std::vector<uint8_t>> rows;  // most significant bit leftmost, set = black
};

struct PclPage {
    std::vector<PclText> texts;
    std::vector<PclRule> rules;
    std::vector<PclRaster> rasters;
    bool ended_by_reset = false;  // false: the last page, left for the printer to eject
};

struct PclDocument {
    std::vector<PclPage> pages;
};

struct PclError {
    size_t offset = 0;
    std::string message;
};

constexpr int PCL_CHAR_PITCH = 30;   // dots per character at 10 characters per inch
constexpr int PCL_RASTER_DOT = 4;    // dots per raster pixel at 75 dpi
constexpr int PCL_MAX_VALUE = 32767;

bool parse_pcl(const uint8_t* data, size_t size, PclDocument& doc, PclError& err);
