// Where the window's picture lies and which of its pixels show which of the
// machine's: plain arithmetic, without SDL, so that the tests check it at every
// size. The picture is the machine's screen at the largest whole factor that
// fits the window (at least 1), centred; the CGA's rows are 1.2 times as tall as
// its pixels are wide, so its rows are repeated 3 or 4 times, each row of the
// picture showing the machine's row under its middle.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

// A rectangle: columns [x0, x1), rows [y0, y1).
struct Area {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
};

// The picture in a window: its factor, its top left corner (negative when it
// overhangs a window smaller than it) and its size.
struct Placement {
    int scale = 1, x = 0, y = 0, width = 0, height = 0;
};

// The height of a screen of `rows` rows, each aspect times as tall as wide, at
// a factor.
inline int picture_height(int rows, double aspect, int scale) {
    return static_cast<int>(std::lround(rows * aspect * scale));
}

inline Placement place_picture(int columns, int rows, double aspect, int w, int h) {
    Placement p;
    p.scale = std::max(1, std::min(w / columns, static_cast<int>(h / (rows * aspect))));
    p.width = columns * p.scale;
    p.height = picture_height(rows, aspect, p.scale);
    p.x = (w - p.width) / 2;
    p.y = (h - p.height) / 2;
    return p;
}

// The machine's row that row dy of a picture `height` rows tall shows.
inline int picture_source_row(int dy, int rows, int height) {
    return static_cast<int>((2 * static_cast<int64_t>(dy) + 1) * rows / (2 * height));
}

// The first row of the picture that shows machine row sy or one below it
// (height for sy == rows).
inline int picture_first_row(int sy, int rows, int height) {
    int64_t over = 2 * static_cast<int64_t>(sy) * height - rows;
    return over <= 0 ? 0 : static_cast<int>((over + 2 * rows - 1) / (2 * rows));
}

// The pixels of the picture that show the machine's area, in the picture's
// own coordinates, clipped to a window of w by h.
inline Area picture_span(const Placement& p, const Area& area, int rows, int w, int h) {
    Area s;
    s.x0 = std::max(area.x0 * p.scale, -p.x);
    s.x1 = std::min(area.x1 * p.scale, w - p.x);
    s.y0 = std::max(picture_first_row(area.y0, rows, p.height), -p.y);
    s.y1 = std::min(picture_first_row(area.y1, rows, p.height), h - p.y);
    return s;
}
