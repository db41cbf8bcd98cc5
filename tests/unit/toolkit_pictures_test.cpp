// Picture sources: PNG and PBM files, and the drawing source with the
// system's own fonts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "common/png_file.h"
#include "data/text_font.h"
#include "picture_files.h"
#include "tables/label_fonts.h"
#include "toolkit_support.h"

namespace {

// Loads small picture sources from a temporary folder and compares them pixel by pixel or checks
// the refusal. Each test gets its own folder, made before it and removed after it. A source goes
// through file() to disk, then load() reads it into a Picture and leaves the messages in d, and
// rows() turns the pixels into text that can be compared. draw() runs all of these steps for a
// drawing, and the parameterised classes below reuse them for sources that must fail.
class PictureFiles : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/toolkit-pictures-XXXXXX";
        // mkdtemp writes the folder's real name over the X's, so the template has to be a writable
        // array.
        dir = mkdtemp(tmpl);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::string file(const std::string& name, const std::string& contents) {
        std::string path = dir + "/" + name;
        // The temporary stream closes at the end of this statement, so the contents are on disk
        // before a test loads the path. Binary mode keeps raw pixel bytes as given.
        std::ofstream(path, std::ios::binary) << contents;
        return path;
    }
    // The picture as rows of '#' and '.'.
    static std::string rows(const Picture& p) {
        std::string s;
        for (int y = 0; y < p.height; y++) {
            for (int x = 0; x < p.width; x++) s += p.at(x, y) ? '#' : '.';
            s += '\n';
        }
        return s;
    }
    bool load(const std::string& path, Picture& p) {
        // A test may load several files; starting afresh keeps an earlier load's messages out of
        // the next check.
        d = Diagnostics{};
        return load_picture_file(path, p, d);
    }
    std::string draw(const std::string& source) {
        Picture p;
        // A failure comes back as text that no expected rows can equal, and the refusal tests
        // search it for their message.
        if (!load(file("t.draw", source), p)) return "error: " + all_messages(d);
        return rows(p);
    }

    std::string dir;
    Diagnostics d;
};

TEST_F(PictureFiles, PbmPlainAndRawGiveTheSamePixels) {
    Picture plain, raw;
    ASSERT_TRUE(load(file("a.pbm", "P1\n# comment\n10 2\n1000000001\n0 1 0 0 0 0 0 0 1 0\n"), plain)) << all_messages(d);
    // Ten pixels take two bytes a row, highest bit first: 80 40 sets pixels 0 and 9, 40 80 sets
    // pixels 1 and 8. The length 12 is 8 header characters and 4 pixel bytes.
    ASSERT_TRUE(load(file("b.pbm", std::string("P4 10 2\n\x80\x40\x40\x80", 12)), raw)) << all_messages(d);
    EXPECT_EQ(rows(plain), "#........#\n.#......#.\n");
    EXPECT_EQ(rows(raw), rows(plain));
}

TEST_F(PictureFiles, PngDarkIsLuminanceBelowHalf) {
    // Greys 0, 127, 128, 255, then pure blue (dark) and pure yellow (light).
    const uint8_t rgb[] = {0, 0, 0, 127, 127, 127, 128, 128, 128, 255, 255, 255, 0, 0, 255, 255, 255, 0};
    ASSERT_TRUE(write_png_rgb(dir + "/g.png", 6, 1, rgb));
    Picture p;
    ASSERT_TRUE(load(dir + "/g.png", p)) << all_messages(d);
    // The limit falls between 127 and 128. Blue is dark although one of its channels is full, so
    // the brightest channel alone cannot decide.
    EXPECT_EQ(rows(p), "##..#.\n");
}

struct BadPictureFile {
    const char* name;
    std::string contents;
    const char* message;
};

class PictureFilesRefuse : public PictureFiles, public ::testing::WithParamInterface<BadPictureFile> {};

TEST_P(PictureFilesRefuse, WithTheReason) {
    Picture p;
    EXPECT_FALSE(load(file(GetParam().name, GetParam().contents), p));
    EXPECT_NE(all_messages(d).find(GetParam().message), std::string::npos) << all_messages(d);
}

// The start of a PNG file up to the end of its header fields, sizes with the highest byte first:
// 100000 becomes 00 01 86 A0. The explicit lengths keep the zero bytes, at which a plain literal
// would end.
std::string png_header(uint32_t w, uint32_t h) {
    std::string s("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR", 16);
    for (uint32_t v : {w, h})
        for (int k = 3; k >= 0; k--) s += static_cast<char>((v >> (8 * k)) & 0xFF);
    return s + std::string("\x01\x00\x00\x00\x00", 5);  // no pixels follow
}

// The counts follow from the headers: 3 by 2 needs six pixels and four are given, so the fifth is
// the first one missing; raw 16 by 2 needs four bytes and gets three.
INSTANTIATE_TEST_SUITE_P(
    Errors, PictureFilesRefuse,
    ::testing::Values(
        BadPictureFile{"big.png", png_header(100000, 100000), "the picture is 100000 by 100000, larger than the 240 by 128 screen"},
        BadPictureFile{"wide.pbm", "P1 241 1\n", "the picture is 241 by 1, larger than the 240 by 128 screen"},
        BadPictureFile{"empty.pbm", "P1 0 5\n", "has no pixels"},
        BadPictureFile{"short.pbm", "P1 3 2\n1 0 1\n0\n", "pixel 5 of 6 is missing"},
        BadPictureFile{"long.pbm", "P1 2 1\n1 0 1\n", "more pixels than the header's"},
        BadPictureFile{"raw.pbm", std::string("P4 16 2\n\xFF\xFF\x00", 11), "the pixels end early"},
        BadPictureFile{"text.pbm", "P3 1 1\n", "not a PBM file"},
        BadPictureFile{"fake.png", "not a png at all, but long enough", "not a PNG file"},
        BadPictureFile{"pic.gif", "GIF89a", "not a picture source"}));

TEST_F(PictureFiles, DrawingShapes) {
    EXPECT_EQ(draw("size 5 4\nrect 0 0 5 4\n"), "#####\n#...#\n#...#\n#####\n");
    // Two pixels from each side of a 5 by 5 square leave only the centre light.
    EXPECT_EQ(draw("size 5 5\nrect 0 0 5 5 thick=2\n"), "#####\n#####\n##.##\n#####\n#####\n");
    EXPECT_EQ(draw("size 4 3\nline 0 0 3 2\n"), "#...\n.##.\n...#\n");
    EXPECT_EQ(draw("size 4 2\nfill 0 0 4 2 pattern=half\n"), "#.#.\n.#.#\n");
    // An ink holds for the commands after it: all four pixels go dark, light clears pixel 1, and
    // invert turns the dark pixels 2 and 3 light.
    EXPECT_EQ(draw("size 4 1\nfill 0 0 4 1\nink light\nfill 1 0 1 1\nink invert\nfill 2 0 2 1\n"), "#...\n");
}

TEST_F(PictureFiles, DrawingTextUsesTheSystemsFonts) {
    Picture p;
    ASSERT_TRUE(load(file("a.draw", "size 12 8\ntext 6 0 \"A\"\n"), p)) << all_messages(d);
    for (int r = 0; r < 8; r++)
        for (int c = 0; c < 6; c++) {
            // A glyph has eight bytes, one a row, with its six columns in the low bits: bit 5 is
            // the leftmost.
            EXPECT_EQ(p.at(6 + c, r), (text_font[8 * 'A' + r] >> (5 - c)) & 1) << r << "," << c;
            EXPECT_EQ(p.at(c, r), 0);
        }
    // "AB" in the label font: the B glyph starts where A's width ends.
    ASSERT_TRUE(load(file("b.draw", "size 40 14\nlabel 0 0 \"AB\"\n"), p)) << all_messages(d);
    // The label tables start at the space, code 32, so 'B' is entry 34.
    const Bitmap* b = label_font['B' - 32];
    const int wa = label_widths['A' - 32];
    for (int r = 0; r < GLYPH_HEIGHT; r++)
        for (int c = 0; c < bitmap_width(b); c++)
            EXPECT_EQ(p.at(wa + c, r), (bitmap_data(b)[r * bitmap_row_bytes(b) + c / 8] >> (7 - c % 8)) & 1);
    // Right alignment ends the text at x; scale 2 doubles every pixel.
    ASSERT_TRUE(load(file("c.draw", "size 24 16\ntext 24 0 \"A\" align=right scale=2\n"), p)) << all_messages(d);
    // At scale 2 the glyph is 12 wide, so ending at x 24 it fills columns 12 to 23; halving r and
    // c finds the font pixel behind each doubled one.
    for (int r = 0; r < 16; r++)
        for (int c = 0; c < 12; c++) EXPECT_EQ(p.at(12 + c, r), (text_font[8 * 'A' + r / 2] >> (5 - c / 2)) & 1);
}

TEST_F(PictureFiles, DrawingPlacesOtherPictures) {
    file("dot.pbm", "P1 2 1\n1 1\n");
    EXPECT_EQ(draw("size 4 2\nimage 1 1 dot.pbm\n"), "....\n.##.\n");
    file("inner.draw", "size 2 2\nfill 0 0 1 1\n");
    // Only the placed picture's dark pixels take the ink: its one dark pixel clears (1, 0), while
    // its light pixels leave the dark fill under them.
    EXPECT_EQ(draw("size 3 2\nfill 0 0 3 2\nink light\nimage 1 0 inner.draw\n"), "#.#\n###\n");
}

struct BadDrawing {
    const char* source;
    const char* message;
};

class DrawingRefuses : public PictureFiles, public ::testing::WithParamInterface<BadDrawing> {};

TEST_P(DrawingRefuses, NamingTheLine) {
    // A drawing that places itself would nest without end, so the last case expects the depth
    // limit to stop it.
    file("self.draw", "size 4 4\nimage 0 0 self.draw\n");
    std::string out = draw(GetParam().source);
    EXPECT_NE(out.find(GetParam().message), std::string::npos) << out;
}

// Ranges in the messages include their last pixel: a fill at 5 that is 6 wide ends at 10, one past
// the last column, 9, and two 6-pixel letters from 6 end at 17.
INSTANTIATE_TEST_SUITE_P(
    Errors, DrawingRefuses,
    ::testing::Values(
        BadDrawing{"rect 0 0 1 1\n", "t.draw:1: the first command of a drawing is 'size WIDTH HEIGHT'"},
        BadDrawing{"# only a comment\n", "no size line"},
        BadDrawing{"size 241 10\n", "t.draw:1: size 241 by 10: a picture is 1 to 240 wide"},
        BadDrawing{"size 10 10\nfill 5 5 6 2\n", "t.draw:2: fill covers (5, 5) to (10, 6), beyond the 10 by 10 picture"},
        BadDrawing{"size 10 10\nline 0 0 10 0\n", "t.draw:2: line: (10, 0) lies beyond"},
        BadDrawing{"size 10 8\ntext 6 0 \"AB\"\n", "t.draw:2: text covers (6, 0) to (17, 7)"},
        BadDrawing{"size 10 8\ntext 0 0 \"╭\"\n", "U+256D is not in code page 437"},
        BadDrawing{"size 10 8\nlabel 0 0 \"{x}\"\n", "t.draw:2: label: {x} names no glyph"},
        BadDrawing{"size 10 8\ncircle 1 1 2\n", "t.draw:2: unknown command 'circle'"},
        BadDrawing{"size 10 8\nfill 0 0 2 2 pattern=stripes\n", "pattern= is solid, half or quarter"},
        BadDrawing{"size 10 8\nrect 0 0 2 2 colour=red\n", "rect has no option colour="},
        BadDrawing{"size 10 8\nink grey\n", "ink takes dark, light or invert"},
        BadDrawing{"size 10 8\nimage 0 0 missing.pbm\n", "t.draw:2: image: "},
        BadDrawing{"size 10 8\nimage 0 0 self.draw\n", "placed 8 deep"}));

}  // namespace
