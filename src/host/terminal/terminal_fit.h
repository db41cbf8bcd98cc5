// How the terminal host fits the machine's screen into the terminal it has:
// the densest form whose picture fits, chosen again at every change of size.
//
//   quarter       quarter blocks, 2 by 2 pixels a cell, the whole frame
//   braille       Braille patterns, 2 by 4 pixels a cell, the whole frame
//   braille_area  on the PC, the handheld's screen inside the frame in Braille
//                 (the frame around it is decoration)
//   reduced       the handheld's screen (the area on the PC) sampled down to fit
//                 in Braille, with a row under it for the status line
//   too_small     not even that: a line saying so
#pragma once

#include <cstdint>
#include <vector>

#include "common/screen_geometry.h"
#include "seam/host.h"

// Below this the picture is no longer worth showing.
constexpr int TERM_MIN_COLS = 40, TERM_MIN_ROWS = 12;

enum class TermForm { quarter, braille, braille_area, reduced, too_small };

struct TermFit {
    TermForm form = TermForm::too_small;
    int src_x = 0, src_y = 0, src_w = 0, src_h = 0;  // the part of the frame shown
    int px_w = 0, px_h = 0;     // its pixels as drawn: fewer than src when reduced
    int cols = 0, rows = 0;     // the picture's character cells
    int status_rows = 0;        // rows kept under it for the status line
    bool operator==(const TermFit&) const = default;
};

// The form for a frame of this kind and size in a terminal of cols by rows.
TermFit term_fit(HostFrame::Kind kind, int width, int height, int cols, int rows);

// The pixels to draw in fit's form: the part of f, sampled down when reduced,
// held in store. The frame returned has f's kind and palette.
HostFrame term_fit_frame(const HostFrame& f, const TermFit& fit, std::vector<uint8_t>& store);

// f sampled down to w by h pixels (no larger than f). Each pixel looks at the
// share of dark in the source area it covers (black on the CGA, dark on the
// LCD), counted by area where the areas cut pixels. Where that share stands out
// from the mean of the 3 by 3 pixels around it by more than
// TERM_REDUCE_MARGIN percent, it follows the difference, so that lines a source
// pixel thick, dark or light, stay; elsewhere it is dark when most of its area
// is. A pixel not dark on the CGA takes the lit colour most of its area has.
constexpr int TERM_REDUCE_MARGIN = 8;
void term_reduce(const HostFrame& f, int w, int h, std::vector<uint8_t>& out);
