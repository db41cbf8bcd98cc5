// The text-screen source and the glyph strings: every code survives the trip
// to text and back, and a malformed source is refused with its line.
#include <gtest/gtest.h>

#include "cp437.h"
#include "glyph_text.h"
#include "text_source.h"
#include "toolkit_support.h"

namespace {

// Checks the text form of a screen, the glyph strings, the code page 437 lookup and UTF-8
// decoding. Screen tests build source text, mostly with grid, and cut it into lines for the
// parser. Good sources go through parse_ok, which records a failure yet still returns the screen;
// bad ones go through the parameterised suite, which looks for a given message.
DataScreen parse_ok(const std::string& text) {
    DataScreen s;
    Diagnostics d;
    EXPECT_TRUE(parse_text_screen(split_lines(text), "t.txt", s, d)) << all_messages(d) << text;
    return s;
}

// The row's width is not checked here: a plain layer needs 40 characters, the hex layer 80 digits.
std::string grid(const std::string& row, int rows = 16) {
    std::string g;
    for (int i = 0; i < rows; i++) g += "|" + row + "|\n";
    return g;
}

TEST(TextSource, EveryCodeAndAttributeComesBackFromItsText) {
    // The attribute layers: none beyond normal, the two usual ones, a few
    // with symbols, and all 256 values (which takes the hex form).
    const std::vector<std::function<uint8_t(int)>> layers = {
        [](int) { return ATTR_NORMAL; },
        [](int i) { return i % 3 ? ATTR_NORMAL : ATTR_REVERSE; },
        [](int i) { return static_cast<uint8_t>(i % 5 == 0 ? 0x0F : i % 7 == 0 ? 0x78 : ATTR_NORMAL); },
        [](int i) { return static_cast<uint8_t>(i * 7); },
    };
    for (const auto& layer : layers) {
        DataScreen s = blank_screen();
        // 640 cells are 16 rows of 40. The cast wraps i at 256, so codes 0 to 127 occur three
        // times and the others twice. In the last layer 7 shares no factor with 256, so all values
        // occur: i = 37 gives 259, stored as 3.
        for (int i = 0; i < 640; i++) s.chars[i] = static_cast<uint8_t>(i), s.attrs[i] = layer(i);
        DataScreen back = parse_ok(format_text_screen(s, "all codes"));
        EXPECT_EQ(back.chars, s.chars);
        EXPECT_EQ(back.attrs, s.attrs);
    }
}

TEST(TextSource, ReadsBoxDrawingBlocksAndReverseCells) {
    // Nine characters and 31 blanks make the 40, counted in characters: a box drawing character
    // takes three bytes.
    std::string text = "# a comment\n" + grid("┌─╥█▓░→ x" + std::string(31, ' '), 1) +
                       grid(std::string(40, ' '), 15) + "attributes\n" + grid("#." + std::string(38, ' '), 1) +
                       grid(std::string(40, '.'), 15);
    DataScreen s = parse_ok(text);
    const uint8_t want[] = {0xDA, 0xC4, 0xD2, 0xDB, 0xB2, 0xB0, 0x1A, 0x20, 0x78};
    for (int i = 0; i < 9; i++) EXPECT_EQ(s.chars[i], want[i]) << i;
    EXPECT_EQ(s.attrs[0], ATTR_REVERSE);
    EXPECT_EQ(s.attrs[1], ATTR_NORMAL);
    EXPECT_EQ(s.attrs[2], ATTR_NORMAL) << "a blank in the layer is a normal cell";
}

struct BadScreen {
    std::string text;
    const char* message;
};

class TextSourceRefuses : public ::testing::TestWithParam<BadScreen> {};

TEST_P(TextSourceRefuses, NamingTheLine) {
    DataScreen s;
    Diagnostics d;
    EXPECT_FALSE(parse_text_screen(split_lines(GetParam().text), "t.txt", s, d));
    EXPECT_NE(all_messages(d).find(GetParam().message), std::string::npos) << all_messages(d);
}

INSTANTIATE_TEST_SUITE_P(
    Errors, TextSourceRefuses,
    ::testing::Values(
        BadScreen{grid(std::string(40, ' '), 15), "t.txt:15: the grid ends after 15 rows"},
        BadScreen{grid(std::string(40, ' '), 3) + "|" + std::string(39, ' ') + "|\n" + grid(std::string(40, ' '), 12),
                  "t.txt:4: 39 characters between the bars, a row has 40"},
        BadScreen{grid(std::string(40, ' '), 2) + std::string(40, ' ') + "\n", "t.txt:3: a row of the grid is written between two bars"},
        BadScreen{grid("╭" + std::string(39, ' '), 16), "t.txt:1: column 1: U+256D is not in code page 437"},
        BadScreen{grid(std::string(40, ' ')) + "attributes\n" + grid("x" + std::string(39, '.')),
                  "t.txt:18: column 1: 'x' is no attribute symbol"},
        BadScreen{grid(std::string(40, ' ')) + "attributes\n" + grid(std::string(40, '.'), 4), "the attribute layer ends after 4 rows"},
        BadScreen{grid(std::string(40, ' ')) + "attributes q=7\n" + grid(std::string(40, '.')), "t.txt:17: 'q=7'"},
        BadScreen{grid(std::string(40, ' ')) + "colours\n", "t.txt:17: after the grid comes 'attributes'"},
        BadScreen{grid(std::string(40, ' ')) + "attributes hex\n" + grid(std::string(79, '0') + "g"),
                  "t.txt:18: column 40: not two hex digits"}));

TEST(GlyphText, EveryCodeComesBackFromItsString) {
    std::vector<uint8_t> all;
    for (int c = 0; c < GLYPH_CODE_LIMIT; c++) all.push_back(static_cast<uint8_t>(c));
    std::string quoted = format_glyph_text(all);
    // The string as the lexer hands it over: without quotes, \" and \\ resolved.
    std::string inner;
    // The bounds leave out the two outer quotes. A backslash is dropped and the character after it
    // taken as it stands.
    for (size_t i = 1; i + 1 < quoted.size(); i++) {
        if (quoted[i] == '\\') i++;
        inner += quoted[i];
    }
    std::vector<uint8_t> back;
    std::string err;
    ASSERT_TRUE(parse_glyph_text(inner, back, err)) << err;
    EXPECT_EQ(back, all);
}

TEST(GlyphText, RefusesWhatStandsForNoGlyph) {
    std::vector<uint8_t> codes;
    std::string err;
    for (const char* s : {"{100}", "{wide", "{}", "é", "tab\there"}) {
        EXPECT_FALSE(parse_glyph_text(s, codes, err)) << s;
        EXPECT_FALSE(err.empty());
    }
}

TEST(Cp437, EveryCodeHasACharacterOfItsOwn) {
    // Two codes sharing a character would fail here, as the lookup can return only one of them.
    for (int c = 0; c < 256; c++) EXPECT_EQ(cp437_code(cp437_unicode[c]), c) << c;
}

TEST(Cp437, Utf8DecodingRefusesMalformedSequences) {
    std::vector<char32_t> out;
    size_t bad = 99;
    EXPECT_TRUE(utf8_decode("a─█", out, bad));
    EXPECT_EQ(out, (std::vector<char32_t>{'a', 0x2500, 0x2588}));
    // In order: a three-byte sequence cut short, an overlong slash, an encoded surrogate (U+D800),
    // a continuation byte without a lead, and an impossible lead byte after two good characters.
    for (const char* s : {"\xE2\x94", "\xC0\xAF", "\xED\xA0\x80", "\x80", "ab\xF8"}) {
        EXPECT_FALSE(utf8_decode(s, out, bad)) << s;
    }
}

}  // namespace
