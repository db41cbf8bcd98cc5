// The legibility rules: what a sound data file still shows badly, found from
// the pixels as the program draws them. Each finding names its place and what
// to do; it is a note, or an error with --strict.
//
// Text screens (cells of 6 by 8; a letter leaves its cell's left column blank
// and uses its top row; attribute 0x70 inverts the whole cell):
//  1. Beside a highlight: where a reverse-video cell meets a normal one in a
//     row, a stroke that reaches the edge between them merges with the other
//     cell's background, which has its colour. The last letter of a highlight
//     loses its right stroke into the light cell after it ("garden" reads
//     "garder"); a letter just before a highlight loses its right stroke into
//     it (the cursor after "garden"); a line that runs into a highlight fuses
//     with it. Any stroke there counts: a letter is five columns wide and its
//     last one holds its right side, so that even a pixel lost there shows
//     (the 4 of "Mon 14", the flag of the note). A highlight may begin with a
//     letter: the letter's blank left column, inverted, keeps it apart from
//     the light cell before.
//  2. Above or below a highlight: where a reverse-video cell lies under a
//     normal one (or the other way round), a letter's top row merges with the
//     cell above it in the same way. Looked at enlarged, most letters still
//     read as themselves: a stem that ends there (H, l, t) or a bar that a stem
//     holds (T, E, F, 5) grows a pixel shorter, a curve held on one side
//     (C, S, 2) or a dot (i) loses a pixel. What reads as another letter is an
//     arch whose cap lies in that row: with the cap gone, the arch stands open
//     (O reads as U, A as H, 0 as U). So the rule is: two or more pixels of
//     the letter's edge row merge, the letter has no ink under them, and both
//     sides of the arch go on for the two rows below. The same holds for a
//     letter's bottom row over a cell of the other video.
// The scripts' labels and key caps:
//  3. Ink of a text_at, text_next, text_underlined or key_cap less than 2
//     light pixels from the screen's edge, from another label or key cap on
//     the screen at the same time, or from the ink of the text screen under
//     it (its status bar, its text); or a label or key cap drawn over part of
//     one of those (each glyph and key cap replaces its whole box, so that it
//     cuts what it covers in part). On the screen at the same time: drawn
//     since the last page marker, clear, fade_out, text screen or picture
//     covering the whole screen, and not covered since by a picture shown
//     over it; pictures are not looked at otherwise. Two texts one wholly
//     under the other (their 14-row boxes share no row) are lines of text,
//     which the font's own height keeps apart as it keeps a paragraph's
//     lines (a descender may meet the next line's ascender): they are not
//     held further apart. No label needs an exception for a frame or a bar
//     meant to touch: every glyph keeps light columns at its sides (the
//     solid square three), so that nothing comes that close without its box
//     cutting into it, and a key cap's frame is drawn to be seen whole.
// The drawings (with their sources):
//  4. Pixels of a drawing's text or label line less than 2 light pixels from
//     the picture's edge where that edge is the screen's (a picture as wide
//     as the screen, or as high), or from another text or label line of the
//     same drawing. Text drawn in light ink belongs to the dark bar or frame
//     it was drawn on, which is meant to touch the edge (as the text
//     screens' title and status bars do): it is not held off the edge. As in
//     rule 3, lines one wholly under the other are not held apart; nor are
//     text lines in the 6 by 8 font whose cells lie on one grid (the same
//     scale, whole cells apart), which are set as a text screen is, the
//     font's own spacing between them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data_items.h"
#include "diagnostics.h"
#include "tables/key_caps.h"

struct CheckSources;

enum class Legibility { off, notes, errors };


// Where the rules' findings go: notes, or errors (--strict).
struct Findings {
    Diagnostics& d;
    Legibility mode;
    void add(const std::string& where, const std::string& what) const;
};

// The pixels a text puts on the screen or into a picture.
class Ink {
public:
    void add(int x, int y);
    bool empty() const { return keys_.empty(); }
    // Takes away the pixels inside the rectangle; how many there were.
    int erase(int x, int y, int w, int h);
    int left() const { return left_; }
    int top() const { return top_; }
    int right() const { return right_; }
    int bottom() const { return bottom_; }

    struct Near {
        int distance;  // 0 the same pixel, 1 touching, 2 one pixel between (rows, columns or diagonally)
        int x, y;      // the pixel of the other ink
    };
    // The least distance from this ink to other, when it is at most limit.
    std::optional<Near> near(const Ink& other, int limit) const;

private:
    bool has(int x, int y) const;
    void sort() const;
    mutable std::vector<uint32_t> keys_;
    mutable bool sorted_ = true;
    int left_ = 0, top_ = 0, right_ = -1, bottom_ = -1;
};

// Rules 1 and 2 over every text screen of the file.
void check_screen_legibility(const DataItems& items, const CheckSources* src, const Findings& f);

// Rule 4 over the drawings that src has the text of.
void check_drawing_legibility(const DataItems& items, const CheckSources& src, const Findings& f);

// Rule 3, for one script: what it draws is told action by action by the
// check, which follows the script (checker.cpp).
class ScreenLabels {
public:
    ScreenLabels(const DataItems& items, const Findings& f) : items_(items), f_(f) {}

    enum class Kind { key_cap, plain, underlined };

    // The whole screen is new: a page marker, a clear, a fade-out.
    void wiped();
    // A text screen covers the screen.
    void text_screen(int screen);
    // A picture shown over the area takes away what lay there.
    void cover(int x, int y, int w, int h);
    // A text drawn at (x, y); where is the action's place, ref how another
    // finding names it ("line 12").
    void text(Kind kind, int x, int y, const std::vector<uint8_t>& codes, const char* action,
              const std::string& where, const std::string& ref);

private:
    struct Drawn {
        Ink ink;
        std::string what;  // key_cap "F2" of line 12
        bool line;         // a text, not a key cap
        int top, rows;     // the rows of its boxes
    };
    const DataItems& items_;
    const Findings& f_;
    std::vector<Drawn> drawn_;
    Ink screen_ink_;
    int screen_ = -1;  // the text screen under the labels, -1 for none
};
