// The two pictures of the PC frame, drawn here row by row: '#' is a set bit
// (the frame shows it light magenta), '.' a clear one (black). The compiler
// turns every row into its Bitmap bytes and refuses a row of the wrong length.
#include <cstddef>

#include "tables/pc_frame_pictures.h"

namespace {

// Byte k of a picture row, leftmost pixel in the top bit.
template <size_t N>
consteval Bitmap row_byte(const char (&row)[N], int width, int k) {
    if (N - 1 != static_cast<size_t>(width)) throw "picture row of the wrong length";
    int bits = 0;
    for (int i = 0; i < 8; ++i) {
        int x = 8 * k + i;
        bits <<= 1;
        if (x >= width) continue;
        if (row[x] == '#') bits |= 1;
        else if (row[x] != '.') throw "picture row holds other than # and .";
    }
    return static_cast<Bitmap>(bits);
}

constexpr int LOGO_WIDTH = 141;
constexpr int LOGO_HEIGHT = 12;
constexpr int KEY_WIDTH = 25;
constexpr int KEY_HEIGHT = 24;

}  // namespace

// The header words 1, 1, width, height, low byte first.
#define HEADER(w, h) 1, 0, 1, 0, (w) & 0xFF, (w) >> 8, (h) & 0xFF, (h) >> 8

#define LOGO_ROW(s)                                                                          \
    row_byte(s, LOGO_WIDTH, 0), row_byte(s, LOGO_WIDTH, 1), row_byte(s, LOGO_WIDTH, 2),     \
        row_byte(s, LOGO_WIDTH, 3), row_byte(s, LOGO_WIDTH, 4), row_byte(s, LOGO_WIDTH, 5), \
        row_byte(s, LOGO_WIDTH, 6), row_byte(s, LOGO_WIDTH, 7), row_byte(s, LOGO_WIDTH, 8), \
        row_byte(s, LOGO_WIDTH, 9), row_byte(s, LOGO_WIDTH, 10),                            \
        row_byte(s, LOGO_WIDTH, 11), row_byte(s, LOGO_WIDTH, 12),                           \
        row_byte(s, LOGO_WIDTH, 13), row_byte(s, LOGO_WIDTH, 14),                           \
        row_byte(s, LOGO_WIDTH, 15), row_byte(s, LOGO_WIDTH, 16), row_byte(s, LOGO_WIDTH, 17)

#define KEY_ROW(s)                                                                           \
    row_byte(s, KEY_WIDTH, 0), row_byte(s, KEY_WIDTH, 1), row_byte(s, KEY_WIDTH, 2),        \
        row_byte(s, KEY_WIDTH, 3)

// The maker's emblem (a songbird cut out of a rounded tile), the name, and the
// banner's trailing stripes.
constexpr Bitmap logo_picture[] = {
    HEADER(LOGO_WIDTH, LOGO_HEIGHT),
    LOGO_ROW(".##############........#########....##.....###......##.......##..##.........................................................................."),
    LOGO_ROW("################......###########...##....###.......##.......##..##.........................................................................."),
    LOGO_ROW("##########...###......##.......##...##...###........##.......##........................................######################################"),
    LOGO_ROW("#########.....##......##.......##...##..###.........###.....###........................................######################################"),
    LOGO_ROW("#########..#..........##.......##...##.###...........##.....##...##...#####...#######....#######............................................."),
    LOGO_ROW("#####.........##......##.......##...#####............###...###...##..######..#########..#########............################################"),
    LOGO_ROW("##...........###......##.......##...######............##...##....##..###.....##.....##..##.....##............################################"),
    LOGO_ROW("###.........####......##...##..##...##..###...........###.###....##..##......##.....##..##.....##............................................"),
    LOGO_ROW("#####......#####......##....##.##...##...###...........##.##.....##..##......#########..##.....##..................##########################"),
    LOGO_ROW("#######....#####......##.....####...##....###..........#####.....##..##......##.........##.....##..................##########################"),
    LOGO_ROW("########.#.#####......###########...##.....###..........###......##..##......#########..#########............................................"),
    LOGO_ROW(".##############........###########..##......##..........###......##..##.......########...#######............................................."),
};

// A key cap with its shadow, bearing a small spreadsheet grid and the word
// "Sheet".
constexpr Bitmap key_picture[] = {
    HEADER(KEY_WIDTH, KEY_HEIGHT),
    KEY_ROW("#######################.."),
    KEY_ROW("#.....................#.."),
    KEY_ROW("#.....................###"),
    KEY_ROW("#....#############....###"),
    KEY_ROW("#....#############....###"),
    KEY_ROW("#....#############....###"),
    KEY_ROW("#....#############....###"),
    KEY_ROW("#....#...#...#...#....###"),
    KEY_ROW("#....#...#...#...#....###"),
    KEY_ROW("#....#############....###"),
    KEY_ROW("#....#...#...#...#....###"),
    KEY_ROW("#....#...#...#...#....###"),
    KEY_ROW("#....#############....###"),
    KEY_ROW("#.....................###"),
    KEY_ROW("#...##.#...........#..###"),
    KEY_ROW("#..#...#....##..##.##.###"),
    KEY_ROW("#...#..##..###.###.#..###"),
    KEY_ROW("#....#.#.#.#...#...#..###"),
    KEY_ROW("#..##..#.#..##..##..#.###"),
    KEY_ROW("#.....................###"),
    KEY_ROW("#.....................###"),
    KEY_ROW("#########################"),
    KEY_ROW("..#######################"),
    KEY_ROW("..#######################"),
};
