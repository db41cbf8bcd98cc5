// fontsheet: draws the text screens' font (text_font) as PNG pictures
// for a person to look at.
//
//   fontsheet SHEET.png [SCREEN.png]
//
// SHEET.png: the 256 glyphs in 16 rows of 16, code 0xRC in row R, column C,
// enlarged, each on its pixel grid, with the hex digits of the rows and columns
// in the margins. SCREEN.png (optional): a 40 by 16 text screen drawn cell
// against cell as the handheld would show it: boxes in single, double and mixed
// lines, shades and blocks, text, reverse video, so that one sees whether the
// line characters join.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "common/rgb_canvas.h"
#include "common/screen_geometry.h"
#include "data/text_font.h"

namespace {

constexpr Rgb kPaper{0xF4, 0xF4, 0xEC};
constexpr Rgb kInk{0x20, 0x20, 0x28};
constexpr Rgb kPixelGrid{0xDE, 0xDE, 0xD6};
constexpr Rgb kCellGrid{0x80, 0x98, 0xC0};
constexpr Rgb kMargin{0xFF, 0xFF, 0xFF};
constexpr Rgb kLabel{0x50, 0x60, 0x90};

struct Canvas : RgbCanvas {
    using RgbCanvas::RgbCanvas;
    // One glyph at (x, y), each font pixel a scale by scale square; reverse
    // video swaps ink and paper over the whole 6 by 8 cell.
    void glyph(int x, int y, uint8_t ch, int scale, Rgb ink, Rgb paper, bool reverse = false) {
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 6; ++c) {
                bool dark = ((text_font[8 * ch + r] >> (5 - c)) & 1) != reverse;
                fill(x + c * scale, y + r * scale, scale, scale, dark ? ink : paper);
            }
    }
};

// The character of each code of code page 437, to write the test screen as
// ordinary text.
constexpr char16_t kCp437[257] =
    u"\u0000☺☻♥♦♣♠•◘○◙♂♀♪♫☼"
    u"►◄↕‼¶§▬↨↑↓→←∟↔▲▼"
    u" !\"#$%&'()*+,-./"
    u"0123456789:;<=>?"
    u"@ABCDEFGHIJKLMNO"
    u"PQRSTUVWXYZ[\\]^_"
    u"`abcdefghijklmno"
    u"pqrstuvwxyz{|}~⌂"
    u"ÇüéâäàåçêëèïîìÄÅ"
    u"ÉæÆôöòûùÿÖÜ¢£¥₧ƒ"
    u"áíóúñÑªº¿⌐¬½¼¡«»"
    u"░▒▓│┤╡╢╖╕╣║╗╝╜╛┐"
    u"└┴┬├─┼╞╟╚╔╩╦╠═╬╧"
    u"╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"
    u"αßΓπΣσµτΦΘΩδ∞φε∩"
    u"≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0";

// UTF-8 text to code page 437 codes ('?' for what it lacks).
std::vector<uint8_t> to_cp437(const std::string& s) {
    std::vector<uint8_t> out;
    for (size_t i = 0; i < s.size();) {
        unsigned u = uint8_t(s[i]);
        int extra = u >= 0xF0 ? 3 : u >= 0xE0 ? 2 : u >= 0xC0 ? 1 : 0;
        if (extra) u &= 0x3F >> extra;
        for (int k = 1; k <= extra && i + k < s.size(); ++k) u = (u << 6) | (uint8_t(s[i + k]) & 0x3F);
        i += 1 + extra;
        int code = '?';
        for (int c = 1; c < 256; ++c)
            if (kCp437[c] == u) code = c;
        out.push_back(uint8_t(code));
    }
    return out;
}

bool write_sheet(const std::string& path) {
    constexpr int S = 5;                    // screen pixels per font pixel
    constexpr int CW = 6 * S, CH = 8 * S;   // glyph size
    constexpr int PW = CW + 3, PH = CH + 3;  // cell pitch: glyph and grid line
    constexpr int M = 8 * 3 + 12;           // margin for the labels
    Canvas img(M + 16 * PW + 1, M + 16 * PH + 1, kMargin);
    const char* hex = "0123456789ABCDEF";
    for (int i = 0; i < 16; ++i) {
        img.glyph(M + i * PW + (PW - 18) / 2, 6, uint8_t(hex[i]), 3, kLabel, kMargin);
        img.glyph(8, M + i * PH + (PH - 24) / 2, uint8_t(hex[i]), 3, kLabel, kMargin);
    }
    img.fill(M, M, 16 * PW + 1, 16 * PH + 1, kCellGrid);
    for (int ch = 0; ch < 256; ++ch) {
        int x = M + 2 + (ch % 16) * PW, y = M + 2 + (ch / 16) * PH;
        img.fill(x - 1, y - 1, CW + 1, CH + 1, kPixelGrid);
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 6; ++c) {
                bool dark = (text_font[8 * ch + r] >> (5 - c)) & 1;
                img.fill(x + c * S, y + r * S, S - 1, S - 1, dark ? kInk : kPaper);
            }
    }
    return img.save(path);
}

// The test screen: 16 rows of 40 cells; a row starting with '~' is shown in
// reverse video (the '~' itself as a blank).
const char* const kScreen[16] = {
    "┌──────┐╔══════╗╓──────╖╒══════╕ ⌠ ▲ ☺☻",
    "│Single│║Double║║ Mixed║│Mixed │ ⌡ ▼ ♥♦",
    "├──┬───┤╠══╦═══╣╟──╥───╢╞══╤═══╡ ► ◄ ♣♠",
    "│  │   │║  ║   ║║  ║   ║│  │   │ ↑ ↓ ♪♫",
    "├──┼───┤╠══╬═══╣╟──╫───╢╞══╪═══╡ → ← ↔↕",
    "│  │   │║  ║   ║║  ║   ║│  │   │ ░▒▓█▄▀",
    "└──┴───┘╚══╩═══╝╙──╨───╜╘══╧═══╛ ░▒▓█▌▐",
    "░░░░░░▒▒▒▒▒▒▓▓▓▓▓▓██████▄▄▄▄▀▀▀▀▌▌▌▐▐▐▐",
    "░░░░░░▒▒▒▒▒▒▓▓▓▓▓▓██████▀▀▀▀▄▄▄▄▐▐▐▌▌▌▌",
    "The quick brown fox jumps over the lazy",
    "dog. 0123456789 (a+b)*c=d; \"x\" #$%&@ ?!",
    "gjpqy, Ça été très ÄÖÜäöüß ñÑ åÅ æÆ ¿¡",
    "αßΓπΣσµτΦΘΩδ∞φε∩ ≡±≥≤÷≈°∙·√ⁿ² ■ ½¼ «»",
    "~ F1 Help  F4 Speed  Esc Menu           ",
    "[{<_>}] \\|/ ~^` £¥¢₧ƒ ªº ⌐¬ ¶§ ‼ ⌂ ∟ ◘○◙",
    "╔═╗┌─┐╒═╕╓─╖ ┌┬┐╔╦╗ ┼╬╪╫ ▬ • ♂♀ ☼ ↨ ─═│║",
};

bool write_screen(const std::string& path) {
    constexpr int S = 3;
    Canvas img(LCD_WIDTH * S + 2 * 8, LCD_HEIGHT * S + 2 * 8, kMargin);
    for (int r = 0; r < TEXT_ROWS; ++r) {
        std::vector<uint8_t> codes = to_cp437(kScreen[r]);
        bool reverse = !codes.empty() && codes[0] == '~';
        if (reverse) codes[0] = ' ';
        codes.resize(TEXT_COLUMNS, ' ');
        for (int c = 0; c < TEXT_COLUMNS; ++c)
            img.glyph(8 + c * CELL_WIDTH * S, 8 + r * CELL_HEIGHT * S, codes[c], S, kInk, kPaper, reverse);
    }
    return img.save(path);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: fontsheet SHEET.png [SCREEN.png]\n");
        return 2;
    }
    if (!write_sheet(argv[1])) {
        std::fprintf(stderr, "fontsheet: cannot write %s\n", argv[1]);
        return 1;
    }
    if (argc == 3 && !write_screen(argv[2])) {
        std::fprintf(stderr, "fontsheet: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
