// The terminal host's two pure parts: the bytes of the keys turned into key
// words, and the screen turned into quarter-block or Braille cells drawn by
// difference.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/common/host_keys.h"
#include "host/common/host_look.h"
#include "host/terminal/terminal_draw.h"
#include "host/terminal/terminal_keys.h"

namespace {

constexpr uint64_t MS = 1000000;

std::vector<TerminalInput> feed(TerminalDecoder& d, const std::string& bytes, uint64_t at = 0) {
    std::vector<TerminalInput> out;
    terminal_feed(d, bytes.data(), bytes.size(), at, out);
    return out;
}

std::vector<uint16_t> words(const std::vector<TerminalInput>& in) {
    std::vector<uint16_t> w;
    for (const TerminalInput& i : in) w.push_back(i.kind == TerminalInput::Kind::key ? i.word : 0xDEAD);
    return w;
}

TEST(TerminalKeys, SequencesOfTheCommonTerminalsGiveTheirKeyWords) {
    const struct {
        const char* bytes;
        bool handheld;
        std::vector<uint16_t> words;
    } cases[] = {
        {"\x1bOP", false, {0x3B00}},          {"\x1b[11~", false, {0x3B00}},
        {"\x1b[[A", false, {0x3B00}},         {"\x1bOS", false, {0x3E00}},
        {"\x1b[15~", false, {0x3F00}},        {"\x1b[19~", false, {0x4200}},
        {"\x1b[20~", false, {0x4300}},        {"\x1b[21~", false, {0x4400}},
        {"\x1b[23~", false, {0x8500}},        {"\x1b[24~", false, {0x8600}},
        {"\x1b[1;2P", false, {0x5400}},       {"\x1b[15;5~", false, {0x6200}},
        {"\x1b[A", false, {0x4800}},          {"\x1bOB", false, {0x5000}},
        {"\x1b[C", false, {0x4D00}},          {"\x1b[1;5D", false, {0x4B00}},
        {"\r", false, {0x1C0D}},              {"\n", false, {0x1C0D}},
        {"\x03", false, {0x2E03}},            {"\x13", false, {0x1F13}},
        {"s", false, {0x1F73}},               {"S", false, {0x1F53}},
        {"7", false, {0x0837}},               {"?", false, {0x353F}},
        {"\x1bs", false, {0x1F00}},           {"\x1b" "1", false, {0x7800}},
        {"\x1b[A\x1b[Bq", false, {0x4800, 0x5000, 0x1071}},
        {"\xc3\xa9", false, {}},              {"\x1b[200~", false, {}},
        // The handheld's application keys.
        {"\x1b" "1", true, {0xA800}},         {"\x1b" "6", true, {0xBC00}},
        {"\x1b" "8", true, {0xA400}},         {"\x1b[20~", true, {0xA800}},
        {"\x1b[24~", true, {0xB400}},
        {"\x1b[20;2~", true, {0xB800}},       {"\x1b[24;2~", true, {0xA400}},
        {"\x1bOP", true, {0x3B00}},
    };
    for (const auto& c : cases) {
        TerminalDecoder d;
        d.handheld = c.handheld;
        EXPECT_EQ(words(feed(d, c.bytes)), c.words) << "bytes " << testing::PrintToString(std::string(c.bytes))
                                                     << (c.handheld ? " on the handheld" : "");
        EXPECT_TRUE(d.pending.empty());
    }
}

TEST(TerminalKeys, SpaceTogglesThePauseAndCtrlBackslashInterrupts) {
    TerminalDecoder d;
    auto in = feed(d, " \x1c");
    ASSERT_EQ(in.size(), 2u);
    EXPECT_EQ(in[0].kind, TerminalInput::Kind::pause_toggle);
    EXPECT_EQ(in[1].kind, TerminalInput::Kind::interrupt);
}

TEST(TerminalKeys, LoneEscIsTheEscKeyOnlyAfterTheTimeOut) {
    TerminalDecoder d;
    EXPECT_TRUE(feed(d, "\x1b", 0).empty());
    EXPECT_EQ(terminal_esc_deadline(d, 20 * MS), static_cast<int64_t>(30 * MS));
    std::vector<TerminalInput> out;
    terminal_decode(d, 49 * MS, out);
    EXPECT_TRUE(out.empty());
    terminal_decode(d, 50 * MS, out);
    EXPECT_EQ(words(out), std::vector<uint16_t>{0x011B});
    EXPECT_EQ(terminal_esc_deadline(d, 60 * MS), -1);

    // A sequence that comes in two reads within the time-out is one key.
    EXPECT_TRUE(feed(d, "\x1b[", 100 * MS).empty());
    EXPECT_EQ(words(feed(d, "A", 110 * MS)), std::vector<uint16_t>{0x4800});

    // One that never completes: Esc, then the rest as typed.
    EXPECT_TRUE(feed(d, "\x1b[", 200 * MS).empty());
    out.clear();
    terminal_decode(d, 260 * MS, out);
    EXPECT_EQ(words(out), (std::vector<uint16_t>{0x011B, 0x1A5B}));

    // Esc Esc: the first is a key at once.
    EXPECT_EQ(words(feed(d, "\x1b\x1b", 300 * MS)), std::vector<uint16_t>{0x011B});
    EXPECT_EQ(d.pending, "\x1b");
}

// A control byte inside an unfinished sequence ends it there: the sequence so
// far counts as typed (Esc, then its bytes), and the control byte is handled
// itself, whether it came in the same read or a later one.
TEST(TerminalKeys, AControlByteEndsAnUnfinishedSequenceAndIsHandledItself) {
    constexpr uint16_t INTERRUPT = 0xDEAD, ESC = 0x011B, BRACKET = 0x1A5B;
    const struct {
        const char* first;   // the first read
        const char* second;  // a later read, within the time-out
        std::vector<uint16_t> words;
    } cases[] = {
        {"\x1b[\x1c", "", {ESC, BRACKET, INTERRUPT}},
        {"\x1bO\x1c", "", {ESC, 0x184F, INTERRUPT}},
        {"\x1b[1;\x1c", "", {ESC, BRACKET, 0x0231, 0x273B, INTERRUPT}},
        {"\x1b[[\x1c", "", {ESC, BRACKET, BRACKET, INTERRUPT}},
        {"\x1b[", "\x1c", {ESC, BRACKET, INTERRUPT}},
        {"\x1b[", "\r", {ESC, BRACKET, 0x1C0D}},
        {"\x1b[\x03", "", {ESC, BRACKET, 0x2E03}},
        {"\x1b[2\x7f", "", {ESC, BRACKET, 0x0332, 0x0E08}},
        // Esc starts a sequence of its own, which may still complete.
        {"\x1b[\x1b[A", "", {ESC, BRACKET, 0x4800}},
    };
    for (const auto& c : cases) {
        TerminalDecoder d;
        std::vector<uint16_t> got = words(feed(d, c.first, 0));
        for (uint16_t w : words(feed(d, c.second, 10 * MS))) got.push_back(w);
        EXPECT_EQ(got, c.words) << "bytes " << testing::PrintToString(std::string(c.first))
                                << " then " << testing::PrintToString(std::string(c.second));
        EXPECT_TRUE(d.pending.empty());
    }
}

// A frame of up to 4 by 4 pixels with its own colours.
struct SmallFrame {
    uint8_t pixels[16] = {};
    uint8_t palette[4][3] = {{0, 0, 0}, {255, 255, 255}, {250, 0, 0}, {10, 10, 10}};
    HostFrame frame(int w, int h) {
        HostFrame f;
        f.kind = HostFrame::Kind::cga;
        f.width = w;
        f.height = h;
        f.pixels = pixels;
        f.palette = palette;
        return f;
    }
};

TEST(TerminalDraw, CellsKeepTheCommonColourBehindAndTheNextInFront) {
    SmallFrame s;
    // Two cells: (white, black / black, black) and (white, white / red, near-black).
    const uint8_t px[8] = {1, 0, 1, 1, 0, 0, 2, 3};
    std::copy(px, px + 8, s.pixels);
    HostFrame f = s.frame(4, 2);
    TermPicture p;
    term_picture(f, f.palette, p);
    ASSERT_EQ(p.cols, 2);
    ASSERT_EQ(p.rows, 1);
    EXPECT_EQ(p.cells[0], (TermCell{1, 1, 0}));   // top left white on black: ▘
    // The near-black pixel is nearer red than white, so both lower pixels are red.
    EXPECT_EQ(p.cells[1], (TermCell{12, 2, 1}));  // ▄ red on white
    EXPECT_STREQ(term_block(1), "▘");
    EXPECT_STREQ(term_block(12), "▄");
}

TEST(TerminalDraw, OnlyChangedCellsAreDrawnAgain) {
    SmallFrame s;
    HostFrame f = s.frame(4, 4);
    TermPicture first, second;
    term_picture(f, f.palette, first);
    std::string all;
    term_diff(TermPicture{}, first, 3, 5, f.palette, TermColours::truecolor, all);
    EXPECT_EQ(all.rfind("\x1b[5;3H", 0), 0u) << "starts at the top left cell";
    EXPECT_NE(all.find("\x1b[6;3H"), std::string::npos) << "goes to the second row";

    std::string none;
    term_diff(first, first, 3, 5, f.palette, TermColours::truecolor, none);
    EXPECT_EQ(none, "");

    s.pixels[2 * 4 + 3] = 2;  // the bottom right cell's top right pixel goes red
    term_picture(f, f.palette, second);
    std::string one;
    term_diff(first, second, 3, 5, f.palette, TermColours::truecolor, one);
    EXPECT_EQ(one, "\x1b[6;4H\x1b[38;2;250;0;0;48;2;0;0;0m▝");
}

// A frame of up to 4 by 8 pixels, on the LCD or the CGA.
struct BrailleFrame {
    uint8_t pixels[32] = {};
    uint8_t palette[4][3] = {{0, 0, 0}, {85, 255, 255}, {255, 85, 255}, {255, 255, 255}};
    HostFrame frame(HostFrame::Kind kind, int w, int h) {
        HostFrame f;
        f.kind = kind;
        f.width = w;
        f.height = h;
        f.pixels = pixels;
        f.palette = palette;
        return f;
    }
};

TEST(TerminalBraille, EachPixelIsTheDotOfTheUnicodeOrder) {
    const struct {
        int x, y;
        uint8_t bit;
        const char* utf8;
    } cases[] = {
        {0, 0, 0x01, "⠁"}, {0, 1, 0x02, "⠂"}, {0, 2, 0x04, "⠄"}, {0, 3, 0x40, "⡀"},
        {1, 0, 0x08, "⠈"}, {1, 1, 0x10, "⠐"}, {1, 2, 0x20, "⠠"}, {1, 3, 0x80, "⢀"},
    };
    for (const auto& c : cases) {
        BrailleFrame b;
        b.pixels[c.y * 2 + c.x] = 1;  // one dark pixel on the LCD
        TermPicture p;
        term_braille_picture(b.frame(HostFrame::Kind::lcd, 2, 4), p);
        ASSERT_EQ(p.cols, 1);
        ASSERT_EQ(p.rows, 1);
        EXPECT_EQ(p.glyphs, TermGlyphs::braille);
        EXPECT_EQ(p.cells[0], (TermCell{c.bit, 1, 0})) << "dark dots on the light background, (" << c.x << ", " << c.y << ")";
        EXPECT_EQ(term_braille_bit(c.x, c.y), c.bit);
        EXPECT_STREQ(term_braille(c.bit), c.utf8);
    }
    EXPECT_STREQ(term_braille(0xFF), "⣿");
    EXPECT_STREQ(term_braille(0x47), "⡇");
    EXPECT_STREQ(term_braille(0), " ");
}

TEST(TerminalBraille, OnTheCgaTheCommonestColourIsBehindAndTheOtherPixelsAreDots) {
    // Colours: 0 black, 1 light cyan, 2 light magenta, 3 white.
    const struct {
        const char* what;
        uint8_t px[8];  // rows of w
        TermCell cell;  // pattern, fg, bg
        int w = 2, h = 4;
    } cases[] = {
        {"all cyan: a blank", {1, 1, 1, 1, 1, 1, 1, 1}, {0, 1, 1}},
        {"all black: a blank", {0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0}},
        {"all white: a blank", {3, 3, 3, 3, 3, 3, 3, 3}, {0, 3, 3}},
        {"cyan with a few black", {1, 1, 0, 1, 1, 0, 1, 1}, {0x02 | 0x20, 0, 1}},
        {"black with a cyan line", {0, 0, 1, 1, 0, 0, 0, 0}, {0x02 | 0x10, 1, 0}},
        {"half and half: cyan behind", {1, 0, 1, 0, 1, 0, 1, 0}, {0x08 | 0x10 | 0x20 | 0x80, 0, 1}},
        {"black and magenta: black behind", {2, 0, 2, 0, 2, 0, 2, 0}, {0x01 | 0x02 | 0x04 | 0x40, 2, 0}},
        {"magenta and white: magenta behind", {3, 2, 3, 2, 3, 2, 3, 2}, {0x01 | 0x02 | 0x04 | 0x40, 3, 2}},
        {"three colours: the commonest other in front", {1, 1, 1, 1, 0, 0, 2, 0}, {0x04 | 0x20 | 0x40 | 0x80, 0, 1}},
        {"cyan over magenta on black", {1, 1, 2, 0, 1, 0, 0, 0}, {0x01 | 0x08 | 0x02 | 0x04, 1, 0}},
        {"magenta over cyan on black", {2, 2, 1, 0, 0, 0, 0, 0}, {0x01 | 0x08 | 0x02, 2, 0}},
        {"a tie in front: the lower value", {0, 0, 0, 0, 0, 0, 2, 1}, {0x40 | 0x80, 1, 0}},
        {"past the edge: not counted", {1, 0}, {0x08, 0, 1}, 2, 1},
        {"past the edge: no dot", {1, 1, 1}, {0, 1, 1}, 1, 3},
    };
    for (const auto& c : cases) {
        BrailleFrame b;
        std::copy(c.px, c.px + c.w * c.h, b.pixels);
        TermPicture p;
        term_braille_picture(b.frame(HostFrame::Kind::cga, c.w, c.h), p);
        ASSERT_EQ(p.cells.size(), 1u);
        EXPECT_EQ(p.cells[0], c.cell) << c.what;
    }
    // A blank is drawn as a space in the background colour alone.
    BrailleFrame cyan;
    std::fill(cyan.pixels, cyan.pixels + 8, uint8_t{1});
    HostFrame f = cyan.frame(HostFrame::Kind::cga, 2, 4);
    TermPicture p;
    term_braille_picture(f, p);
    std::string out;
    term_diff(TermPicture{}, p, 1, 1, f.palette, TermColours::truecolor, out);
    EXPECT_EQ(out, "\x1b[1;1H\x1b[48;2;85;255;255m ");
}

TEST(TerminalBraille, PixelsPastTheEdgeHaveNoDotAndCellsAreDrawnAsPatterns) {
    BrailleFrame b;
    std::fill(b.pixels, b.pixels + 15, uint8_t{1});
    HostFrame f = b.frame(HostFrame::Kind::lcd, 3, 5);
    TermPicture p;
    term_braille_picture(f, p);
    ASSERT_EQ(p.cols, 2);
    ASSERT_EQ(p.rows, 2);
    EXPECT_EQ(p.cells[0].pattern, 0xFF);
    EXPECT_EQ(p.cells[1].pattern, 0x47);  // the left column only
    EXPECT_EQ(p.cells[2].pattern, 0x09);  // the top row only
    EXPECT_EQ(p.cells[3].pattern, 0x01);

    std::string out;
    term_diff(TermPicture{}, p, 1, 1, lcd_look, TermColours::truecolor, out);
    EXPECT_EQ(out.rfind("\x1b[1;1H\x1b[38;2;40;48;44;48;2;176;188;156m⣿⡇", 0), 0u) << out;
    // Changing from quarter blocks to Braille of the same size draws every cell.
    TermPicture quarter = p;
    quarter.glyphs = TermGlyphs::quarter;
    std::string again;
    term_diff(quarter, p, 1, 1, lcd_look, TermColours::truecolor, again);
    EXPECT_EQ(again, out);
}

TEST(TerminalDraw, NearestOfThe256Colours) {
    const struct {
        uint8_t rgb[3];
        int index;
    } cases[] = {{{0, 0, 0}, 16}, {{255, 255, 255}, 231}, {{85, 255, 255}, 87}, {{255, 85, 255}, 207},
                 {{128, 128, 128}, 244}};
    for (const auto& c : cases) EXPECT_EQ(term_colour256(c.rgb), c.index) << c.index;
}

TEST(HostKeys, FunctionKeysWithTheirModifiers) {
    const struct {
        int n;
        unsigned mods;
        bool handheld;
        uint16_t word;
    } cases[] = {
        {1, 0, false, 0x3B00},          {10, 0, false, 0x4400},        {11, 0, false, 0x8500},
        {12, 0, false, 0x8600},         {1, HOST_SHIFT, false, 0x5400}, {12, HOST_SHIFT, false, 0x8800},
        {3, HOST_CTRL, false, 0x6000},  {11, HOST_CTRL, false, 0x8900}, {2, HOST_ALT, false, 0x6900},
        {12, HOST_ALT, false, 0x8C00},  {8, 0, true, 0x4200},          {9, 0, true, 0xA800},
        {12, 0, true, 0xB400},  {9, HOST_SHIFT, true, 0xB800},  {0, 0, false, 0},
        {13, 0, false, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(host_function_key(c.n, c.mods, c.handheld), c.word) << "F" << c.n << " mods " << c.mods;
}

}  // namespace
