// The drawing source (.draw): a picture described in lines of text, drawn
// with the system's own fonts. One command a line, '#' starts a comment:
//
//   size 240 128                        the picture's width and height (first)
//   ink dark | light | invert           how what follows is drawn (dark at first)
//   fill X Y W H [pattern=solid|half|quarter]   a filled rectangle
//   rect X Y W H [thick=N]              a rectangle's outline, N pixels thick
//   line X1 Y1 X2 Y2                    a line, both ends included
//   text X Y "..." [align=left|center|right] [scale=N]   the 6 by 8 font of
//                                       the text screens, UTF-8 in code page 437
//                                       (box drawing, blocks, arrows)
//   label X Y "..." [align=...] [font=plain|underlined] [scale=N]   the label
//                                       fonts, in the glyph strings of glyph_text.h
//                                       (scale=N draws each pixel N by N)
//   image X Y FILE                      another picture (.png, .pbm, .draw), its
//                                       dark pixels drawn in the ink; FILE is
//                                       relative to this file's folder
//
// X, Y give the top left corner (for align=center the middle, for align=right
// the right edge). Everything must lie inside the picture: a command that
// reaches beyond it is an error, not clipped.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "diagnostics.h"
#include "picture.h"

// One text or label line of a drawing as drawn, for the legibility rules
// (legibility.h): its line, the command as written, and every pixel it drew.
struct DrawingText {
    int line = 0;
    std::string what;                         // text "F1 Help"
    bool cells = false;                       // in the 6 by 8 font (text), not a label font
    bool light = false;                       // drawn in light ink, on a dark field
    int x = 0, y = 0, scale = 1;              // its first glyph's top left corner, its scale
    std::vector<std::pair<int, int>> pixels;  // (x, y) in the picture
};

// Draws the drawing at path into p. With texts, the drawing's own text and
// label lines are kept there too (not those of the drawings it places).
bool render_drawing(const std::string& path, Picture& p, Diagnostics& d, int depth = 0,
                    std::vector<DrawingText>* texts = nullptr);
