// The script assembly language: what the assembler makes of a source, what
// it refuses and how it says so, and that the disassembler's text of any
// bytes whatsoever assembles back to exactly those bytes.
#include <gtest/gtest.h>

#include <random>

#include "assembler.h"
#include "data/data_writer.h"
#include "disassembler.h"
#include "toolkit_support.h"

namespace {

// Feeds small sources and byte strings to the assembler and the disassembler and compares the
// bytes, error text and notes that come out. The fixture's assemble() splits a source into lines
// and assembles it for a given script size; round_trip() disassembles bytes and puts the text back
// through assemble() at the same length. Both use one table of names, so a name the disassembler
// writes can be looked up again. In the expected bytes a well-formed action is 0x3F, a token, its
// operands and 0x7F, and 16-bit operands have the low byte first.
struct Assembled {
    bool ok;
    std::vector<uint8_t> bytes;
    std::string errors;
    std::vector<std::string> notes;
};

class AssemblerTest : public ::testing::Test {
protected:
    // Each name is entered both ways, name to number for reading a source and number to name for
    // writing one, and the two entries must agree.
    AssemblerTest() {
        names.pictures["title"] = 12;
        names.picture_name[12] = "title";
        names.screens["grid"] = 3;
        names.screen_name[3] = "grid";
    }
    // The size matters to the result: forward=end, a pad without a size and the refusal of short
    // or long scripts all depend on it.
    Assembled assemble(const std::string& source, size_t size) {
        Diagnostics d;
        AssembledScript out;
        bool ok = assemble_script(split_lines(source), "s.script", size, names, out, d);
        return {ok, out.bytes, all_messages(d), d.notes};
    }
    // Disassembles bytes and assembles the text again.
    Assembled round_trip(const std::vector<uint8_t>& bytes) {
        // Kept in the fixture so that a test can search the text or print it on failure.
        text = disassemble_script(bytes.data(), bytes.size(), names, "test");
        return assemble(text, bytes.size());
    }
    ItemNames names;
    std::string text;
};

using Bytes = std::vector<uint8_t>;

// Distances run from the start of one page marker to the start of another. A marker takes 7 bytes
// and pause 4, so the second page lies at 11; clear takes 3, so the third lies 10 further on. The
// first page has none before it and gets back 0, and the last counts its own 7 bytes to the end.
TEST_F(AssemblerTest, PageDistancesAreExact) {
    Assembled a = assemble("page\npause 5\npage\nclear\npage\n", 28);
    ASSERT_TRUE(a.ok) << a.errors;
    EXPECT_EQ(a.bytes, (Bytes{0x3F, 5, 0, 0, 11, 0, 0x7F,          // back 0, forward 11
                              0x3F, 6, 5, 0x7F,                    //
                              0x3F, 5, 11, 0, 10, 0, 0x7F,         // back 11, forward 10
                              0x3F, 4, 0x7F,                       //
                              0x3F, 5, 10, 0, 7, 0, 0x7F}));       // forward to the script's end
}

TEST_F(AssemblerTest, ChosenTargetsLabelsEndAndNumbers) {
    Assembled a = assemble(
        "first: page\n"
        "page back=first forward=end\n"
        "page back=3 forward=first_after\n"  // a label that is never defined is refused below
        ,
        21);
    EXPECT_FALSE(a.ok);
    EXPECT_NE(a.errors.find("s.script:3: forward=first_after: the label 'first_after' is never defined"),
              std::string::npos)
        << a.errors;

    // The markers lie at 0, 7 and 14. On the second, back=first is 7 and forward=end is 21 - 7 =
    // 14; on the third, forward=last points at the marker itself and gives 0.
    a = assemble("first: page\npage back=first forward=end\nlast: page back=0 forward=last\n", 21);
    ASSERT_TRUE(a.ok) << a.errors;
    EXPECT_EQ(a.bytes, (Bytes{0x3F, 5, 0, 0, 7, 0, 0x7F, 0x3F, 5, 7, 0, 14, 0, 0x7F, 0x3F, 5, 0, 0, 0, 0, 0x7F}));
}

TEST_F(AssemblerTest, OperandsByPositionByNameAndByItemName) {
    Assembled a = assemble(
        "flash 2 count=3 y=40 x=16 delay=5\n"
        "load_show slot=1 title\n"
        "text_screen grid\n"
        "text_at 5 100 \"AB{registered}{{\\\"\"\n"
        "bytes 3f 0E 7F\n",
        8 + 6 + 4 + 11 + 3);
    ASSERT_TRUE(a.ok) << a.errors;
    // Named operands are stored in the action's own order, here x 16, y 40, count 3, delay 5,
    // however the source orders them. A text stores its number of glyphs and then their codes,
    // which for ASCII are the character less 32: A is 33, the doubled brace is a single { at 91,
    // and the escaped quote is 2.
    EXPECT_EQ(a.bytes, (Bytes{0x3F, 3, 2, 16, 40, 3, 5, 0x7F,   //
                              0x3F, 8, 1, 12, 0, 0x7F,          //
                              0x3F, 15, 3, 0x7F,                //
                              0x3F, 18, 5, 100, 5, 33, 34, 98, 91, 2, 0x7F, 0x3F, 14, 0x7F}));
}

TEST_F(AssemblerTest, PadsFillTheScriptAndTheirDistancesCount) {
    Assembled a = assemble("page\npad 12\npage\npad\n", 40);
    ASSERT_TRUE(a.ok) << a.errors;
    ASSERT_EQ(a.bytes.size(), 40u);
    // Offset 4 is the low byte of the first marker's forward distance. The marker's 7 bytes and 12
    // of padding put the second page at 19, from where 40 - 19 = 21 bytes remain.
    EXPECT_EQ(a.bytes[4], 19) << "the first page's forward distance passes its 12 bytes of padding";
    std::vector<uint8_t> twelve;
    std::string err;
    ASSERT_TRUE(pad_script(twelve, 12, err));
    EXPECT_TRUE(std::equal(twelve.begin(), twelve.end(), a.bytes.begin() + 7));
    EXPECT_EQ(a.bytes[19 + 4], 21) << "the last page's forward distance reaches the end";
}

// Padding of 3, 7 or 11 bytes must take a snapshot, which prints: the build
// says so, and the disassembly shows the snapshot as what it is.
TEST_F(AssemblerTest, APadThatTakesASnapshotIsNoted) {
    Assembled a = assemble("page\npad 7\npage\npad 12\n", 33);
    ASSERT_TRUE(a.ok) << a.errors;
    ASSERT_EQ(a.notes.size(), 1u);
    // rfind from position 0 can match only at the very start, so the note must begin with its file
    // and line.
    EXPECT_EQ(a.notes[0].rfind("s.script:2: pad 7: 3, 7 or 11 bytes of padding take a snapshot", 0), 0u) << a.notes[0];
    Assembled back = round_trip(a.bytes);
    ASSERT_TRUE(back.ok) << back.errors;
    EXPECT_EQ(back.bytes, a.bytes);
    EXPECT_NE(text.find("\nsnapshot\n"), std::string::npos) << text;
}

struct BadSource {
    const char* source;
    size_t size;
    const char* message;  // expected in the errors
};

class AssemblerRefuses : public AssemblerTest, public ::testing::WithParamInterface<BadSource> {};

TEST_P(AssemblerRefuses, WithFileLineAndReason) {
    Assembled a = assemble(GetParam().source, GetParam().size);
    EXPECT_FALSE(a.ok);
    EXPECT_NE(a.errors.find(GetParam().message), std::string::npos) << a.errors;
}

// Positions in the messages can be worked out from the sources. The label later lies 7 + 3 = 10
// bytes after the first marker, where a back distance cannot lead, and top fails the other way
// round. Columns count from 1, so the quote that follows 12 characters is at column 13.
INSTANTIATE_TEST_SUITE_P(
    Errors, AssemblerRefuses,
    ::testing::Values(
        BadSource{"clear\nlod_show 1 title\n", 9, "s.script:2: unknown action 'lod_show'"},
        BadSource{"flash 2 16 40\n", 8, "s.script:1: flash needs count, delay"},
        BadSource{"pause 5 6\n", 4, "s.script:1: pause: '6' is one operand too many"},
        BadSource{"pause 256\n", 4, "s.script:1: pause: delay is 0 to 255, not 256"},
        BadSource{"show slot=31 0 0\n", 6, "s.script:1: show: slot 31 is beyond the slots 0 to 30"},
        BadSource{"fade_in 28 0 0\n", 6, "fade_in: slot 28: a fade-in uses its slot and the three above"},
        BadSource{"load 1 nosuch\n", 6, "s.script:1: load: no picture is named 'nosuch'"},
        BadSource{"load 1 106\n", 6, "picture 106 is beyond the pictures 0 to 105"},
        BadSource{"text_screen title\n", 4, "no text screen is named 'title'"},
        BadSource{"text_at 0 0 \"a{b}\"\n", 7, "{b} names no glyph"},
        BadSource{"text_at 0 0 \"open\n", 7, "s.script:1: column 13: the string is not closed"},
        BadSource{"a: page\na: page\n", 14, "s.script:2: label 'a' is defined twice, here and on line 1"},
        BadSource{"page back=later\nclear\nlater: page\n", 17, "back=later lies 10 bytes after this page marker"},
        BadSource{"page forward=mid\nmid: clear\npage\n", 17, "forward=mid is not at a page marker"},
        BadSource{"top: page\npage forward=top\n", 14, "forward=top lies 7 bytes before this page marker"},
        BadSource{"pad\npad\n", 12, "s.script:2: a second pad without a size"},
        BadSource{"pad 5\n", 20, "s.script:1: pad 5: padding of 1, 2 or 5 bytes cannot be made"},
        BadSource{"clear\npad\n", 5, "s.script:2: 2 bytes are left to pad"},
        BadSource{"clear\nclear\n", 5, "the script is 6 bytes, 1 more than the 5 its entry takes"},
        BadSource{"clear\n", 10, "the script is 3 bytes and its entry takes exactly 10: add a 'pad' line"},
        BadSource{"bytes 3F 100\n", 2, "bytes: '100' is not a byte in hexadecimal"},
        BadSource{"page back=end\n", 7, "back=end"}));

// Scripts that no source would be written as, and that the disassembler must
// still give back byte for byte.
struct OddScript {
    const char* what;
    Bytes bytes;
};

class DisassemblyRoundTrip : public AssemblerTest, public ::testing::WithParamInterface<OddScript> {};

TEST_P(DisassemblyRoundTrip, AssemblesToTheSameBytes) {
    Assembled a = round_trip(GetParam().bytes);
    ASSERT_TRUE(a.ok) << a.errors << "\n" << text;
    EXPECT_EQ(a.bytes, GetParam().bytes) << text;
}

Bytes padded(Bytes s, size_t size) {
    std::string err;
    pad_script(s, size, err);
    return s;
}

// Some entries hold values that the assembler refuses in a named action, such as slot 40 or
// picture 300, so the text must carry those bytes in another form. Others are well formed but
// easily lost: the first of two pages that leads to the end at 14 must not come back as a plain
// page, whose forward distance would be 7. In the entry with every symbol, codes 2, 60 and 91 are
// the quote, the backslash and the opening brace.
INSTANTIATE_TEST_SUITE_P(
    Odd, DisassemblyRoundTrip,
    ::testing::Values(
        OddScript{"usual pages and a pad", padded({0x3F, 5, 0, 0, 11, 0, 0x7F, 0x3F, 6, 5, 0x7F, 0x3F, 5, 11, 0, 49, 0, 0x7F}, 60)},
        OddScript{"padding only", padded({}, 409)},
        OddScript{"a lone snapshot stays a snapshot", {0x3F, 14, 0x7F, 0x3F, 4, 0x7F}},
        OddScript{"forward to the end from the first of two pages",
                  {0x3F, 5, 0, 0, 14, 0, 0x7F, 0x3F, 5, 7, 0, 7, 0, 0x7F}},
        OddScript{"back 0 and forward 0 on a later page", {0x3F, 5, 0, 0, 7, 0, 0x7F, 0x3F, 5, 0, 0, 0, 0, 0x7F}},
        OddScript{"distances that land inside actions",
                  {0x3F, 5, 3, 0, 9, 0, 0x7F, 0x3F, 6, 1, 0x7F, 0x3F, 5, 200, 0, 0xFF, 0xFF, 0x7F}},
        OddScript{"back to a labelled page two before",
                  {0x3F, 5, 0, 0, 7, 0, 0x7F, 0x3F, 5, 7, 0, 7, 0, 0x7F, 0x3F, 5, 14, 0, 7, 0, 0x7F}},
        OddScript{"a wrong start byte", {0x3E, 4, 0x7F, 0x3F, 4, 0x7F}},
        OddScript{"token 11 and token 0", {0x3F, 11, 0x7F, 0x3F, 0, 0x7F, 0x3F, 4, 0x7F}},
        OddScript{"a wrong end byte", {0x3F, 4, 0x7E, 0x3F, 4, 0x7F}},
        OddScript{"an action cut off by the end", {0x3F, 4, 0x7F, 0x3F, 10, 2}},
        OddScript{"a text longer than the script", {0x3F, 18, 0, 0, 200, 33, 0x7F}},
        OddScript{"slot 40 and picture 300", {0x3F, 10, 40, 0, 0, 0x7F, 0x3F, 9, 1, 0x2C, 0x01, 0x7F}},
        OddScript{"glyph code 120", {0x3F, 19, 1, 2, 1, 120, 0x7F}},
        OddScript{"every symbol and the characters a string must escape",
                  {0x3F, 16, 9, 9, 9, 95, 96, 97, 98, 99, 2, 60, 91, 0, 0x7F}},
        OddScript{"two pads apart",
                  [] {
                      Bytes s = padded({0x3F, 4, 0x7F}, 33);
                      s.insert(s.end(), {0x3F, 4, 0x7F});
                      return padded(s, 100);
                  }()}));

TEST_F(AssemblerTest, DisassemblyOfRandomBytesAssemblesToThem) {
    // The fixed seed makes a failure repeatable, since mt19937 gives the same sequence on every
    // platform.
    std::mt19937 rng(47);
    // Bytes drawn mostly from the framing bytes and small values, so that
    // well-formed actions, near misses and garbage all occur.
    const uint8_t common[] = {0x3F, 0x7F, 0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 14, 17, 18, 20, 11, 99, 200, 255};
    for (int round = 0; round < 300; round++) {
        Bytes s(1 + rng() % 120);
        // On average two bytes in three come from the list; the rest can take any value.
        for (uint8_t& b : s) b = rng() % 3 ? common[rng() % sizeof common] : static_cast<uint8_t>(rng());
        Assembled a = round_trip(s);
        ASSERT_TRUE(a.ok) << a.errors << "\n" << text;
        ASSERT_EQ(a.bytes, s) << text;
    }
}

TEST_F(AssemblerTest, DisassemblyUsesNamesAndThePlainPage) {
    Assembled a = assemble("page\nload_show 1 title\ntext_screen grid\npad\n", 100);
    ASSERT_TRUE(a.ok) << a.errors;
    round_trip(a.bytes);
    // The page's distances are the ones the assembler fills in by itself, back 0 and forward to
    // the end at 100, so it is written without operands.
    EXPECT_NE(text.find("\npage\nload_show 1 title\ntext_screen grid\npad\n"), std::string::npos) << text;
}

}  // namespace
