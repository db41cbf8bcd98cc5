// Picture sources: PNG (a pixel is dark when its luminance is below one half),
// PBM (plain P1 or raw P4; a 1 bit is dark) and the drawing source (.draw,
// see draw_source.h). No picture may be larger than the screen.
#pragma once

#include <string>
#include <vector>

#include "diagnostics.h"
#include "draw_source.h"
#include "picture.h"

// Reads the picture at path by its file name's ending. Problems go to d, each
// naming the file (and, for a drawing, the line). depth counts drawings that
// place this one, so that a drawing placing itself is refused. With texts, a
// drawing's text and label lines are kept there (draw_source.h).
bool load_picture_file(const std::string& path, Picture& p, Diagnostics& d, int depth = 0,
                       std::vector<DrawingText>* texts = nullptr);

bool read_png_picture(const std::string& path, Picture& p, std::string& err);
bool read_pbm_picture(const std::string& path, Picture& p, std::string& err);
