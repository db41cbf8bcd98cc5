// The check of a data file: a sound file passes, and each kind of damage or
// misuse is reported, all of them in one run.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "assembler.h"
#include "checker.h"
#include "disassembler.h"
#include "data/data_writer.h"
#include "toolkit_support.h"

namespace {

// Each row takes whole bytes: 120 pixels need 15 and 100 need 13, so the 120 by 20 picture has 15
// * 20 = 300 bytes, all zero.
DataPicture blank_picture(int w, int h) {
    return DataPicture{static_cast<int16_t>(w), static_cast<int16_t>(h),
                       std::vector<uint8_t>(static_cast<size_t>((w + 7) / 8) * h, 0)};
}

// A small sound data file: a hint that fits its place, picture 20 of 120 by
// 20, and script 1 from a source; everything else is the writer's fillers.
DataContents sound_contents() {
    DataContents c;
    c.pictures[6] = blank_picture(100, 20);
    c.pictures[20] = blank_picture(120, 20);
    return c;
}

// A failed build is reported with its message, but the function still returns, so the caller goes
// on with whatever the file then holds.
std::vector<uint8_t> build(const DataContents& c) {
    std::vector<uint8_t> file;
    std::string err;
    EXPECT_TRUE(build_data_file(c, file, err)) << err;
    return file;
}

class CheckTest : public ::testing::Test {
protected:
    // The scripts below load picture 20 by the name "wide", which the assembler looks up here.
    CheckTest() : contents(sound_contents()) { names.pictures["wide"] = 20; }
    // The leading colons reach the free function, which this member's name hides.
    std::vector<uint8_t> build() { return ::build(contents); }
    // The file with script 1 assembled from source. The pictures and screens
    // are encoded once for all the cases; the script goes into its place.
    std::vector<uint8_t> file_with(const std::string& script) {
        // Built on first use and then shared, so it must stay unchanged: the script goes into a
        // copy. It comes from fresh contents rather than the member, which a test may have
        // altered.
        static const std::vector<uint8_t> base = ::build(sound_contents());
        Diagnostics d;
        AssembledScript s;
        EXPECT_TRUE(assemble_script(split_lines(script), "s.script", script_sizes[1], names, s, d)) << all_messages(d);
        std::vector<uint8_t> file = base;
        // Script 1 is assembled to its fixed size, so it replaces the old bytes exactly and no
        // later item moves.
        std::copy(s.bytes.begin(), s.bytes.end(), file.begin() + script_item_offset(1));
        // The contents keep the script as well, so a later build() yields a file with the same
        // script 1.
        contents.scripts[1] = s.bytes;
        return file;
    }
    // Gives all messages of one check as a single text, which is empty for a sound file.
    std::string problems(const std::vector<uint8_t>& file) {
        DataItems items;
        read_data_items(file, items);
        Diagnostics d;
        check_data_items(items, d);
        return all_messages(d);
    }

    DataContents contents;
    ItemNames names;
};

// Several actions touch the limits without passing them. The 120 by 20 picture at (120, 108) ends
// at column 239 and row 127, the text at row 114 is 14 high and ends at row 127, and the blinking
// cells fill all 40 columns of the last row, 15.
TEST_F(CheckTest, ASoundFileHasNoProblems) {
    EXPECT_EQ(problems(file_with("page\nload_show 1 wide\nshow 1 120 108\nwipe 1 0 0\nfade_in 1 0 0\nflash 4 0 0 2 1\n"
                                 "text_at 0 114 \"Hi\"\ntext_next 200 0 \"!\"\npage\ntext_screen 0\nblink_cells 0 15 40 2 2\n"
                                 "show 15 0 0\npad\n")),
              "");
}

// A source may give an action as raw bytes, from the 3F that opens it through its token to the 7F
// that closes it. That way it can hold values and endings that are wrong.
struct ScriptFault {
    const char* source;
    // Only a part of the expected text: the check may say more around it or report other problems
    // too.
    const char* message;
};

class CheckFindsScriptFaults : public CheckTest, public ::testing::WithParamInterface<ScriptFault> {};

TEST_P(CheckFindsScriptFaults, AndSaysWhere) {
    std::string p = problems(file_with(GetParam().source));
    EXPECT_NE(p.find(GetParam().message), std::string::npos) << p;
}

// A page marker takes 7 bytes, so the first action is at offset 7. With a 6-byte load and a second
// marker, the show comes at 7 + 6 + 7 = 20. The fifth clear is at 7 + 4 + 4 * 3 = 23, and it is
// the one that overfills the pool. A forward distance of 9 lands on the last byte of the first
// clear. Rectangle corners are inclusive, so 0 to 240 is 241 wide. In the last case 7 + 707 = 714,
// and six bytes fill the 720-byte script with no room for the end byte.
INSTANTIATE_TEST_SUITE_P(
    Scripts, CheckFindsScriptFaults,
    ::testing::Values(
        ScriptFault{"page\nshow 3 0 0\npad\n", "script 1 (sheet), offset 7: show: slot 3 holds no Bitmap"},
        ScriptFault{"page\nload 2 wide\npage\nshow 2 0 0\npad\n", "offset 20: show: slot 2 holds no Bitmap"},
        ScriptFault{"page\nload 2 wide\nshow 2 130 0\npad\n",
                    "show: picture 20, 120 by 20 at (130, 0), reaches (249, 19), beyond the 240 by 128 screen"},
        ScriptFault{"page\nload 2 wide\nfade_in 2 0 109\npad\n", "fade_in: picture 20, 120 by 20 at (0, 109)"},
        ScriptFault{"page\nload 20 wide\ntext_screen 0\nshow 20 0 0\npad\n", "show: slot 20 holds no Bitmap"},
        ScriptFault{"page\ntext_at 210 0 \"Hello\"\npad\n", "text_at: the text, 37 by 14 at (210, 0)"},
        ScriptFault{"page\ntext_at 0 100 \"A\"\ntext_next 0 20 \"B\"\npad\n", "text_next: the text, 10 by 14 at (0, 120)"},
        ScriptFault{"page\ntext_next 0 14 \"A\"\npad\n", "text_next before any text_at"},
        ScriptFault{"page\nkey_cap 0 110 \"A\"\npad\n", "key_cap: the text, 26 by 25 at (0, 110)"},
        ScriptFault{"page\nkey_cap 0 0 \"{registered}\"\npad\n", "key_cap: glyph 98 is 18 pixels wide"},
        ScriptFault{"page\nblink_rect 10 10 5 5 1 1\npad\n", "blink_rect: the corner (5, 5) lies left of or above (10, 10)"},
        ScriptFault{"page\nblink_rect 0 0 240 10 1 1\npad\n", "blink_rect: the rectangle, 241 by 11"},
        ScriptFault{"page\nblink_cells 30 0 11 1 1\npad\n", "blink_cells: 11 cells from column 30 of row 0 leave the 40 by 16 grid"},
        ScriptFault{"page\ntext_screen 0\nclear\nclear\nclear\nclear\nclear\npad\n",
                    "offset 23: the page now holds 23208 bytes of Bitmaps, more than the 20000 of the bitmap pool"},
        ScriptFault{"page\nload 1 wide\nflash 1 0 0 count=80 delay=1\npad\n", "more than the 20000 of the bitmap pool"},
        ScriptFault{"page forward=9\nclear\nclear\npad\n", "page: the forward distance 9 leads to offset 9, which is no page marker"},
        ScriptFault{"page back=50\npad\n", "page: the back distance 50 leads 50 bytes before the script's start"},
        ScriptFault{"page forward=2000\npad\n", "page: the forward distance 2000 leads 1280 bytes beyond the script's end"},
        ScriptFault{"page\nbytes 3F 02 1C 00 00 7F\npad\n", "fade_in: slot 28: a fade-in uses its slot and the three above"},
        ScriptFault{"page\nbytes 3F 09 01 C8 00 7F\npad\n", "load: picture 200 is beyond the pictures 0 to 105"},
        ScriptFault{"page\nbytes 3F 0F 31 7F\npad\n", "text_screen: text screen 49 is beyond the screens 0 to 48"},
        ScriptFault{"page\nbytes 3F 12 00 00 01 64 7F\npad\n", "text_at: glyph code 100 is beyond the codes 0 to 99"},
        ScriptFault{"page\nbytes 3F 04 7E\npad\n", "offset 7: the action's end byte is not 0x7F; the rest of the script is not checked"},
        ScriptFault{"page\nbytes 3F 0B 7F\npad\n", "offset 7: unknown token 11"},
        ScriptFault{"page\npad 707\nbytes 3F 12 00 00 05 21\n", "offset 714: the action runs past the script's end"}));

struct FileFault {
    const char* what;
    // Changes either the finished file or the contents. One that changes the contents must also
    // clear the file, which is the sign to build it again.
    std::function<void(std::vector<uint8_t>&, DataContents&)> damage;
    const char* message;
};

class CheckFindsFileFaults : public CheckTest, public ::testing::WithParamInterface<FileFault> {};

TEST_P(CheckFindsFileFaults, AndSaysWhere) {
    // This has to come before the damage, since it also stores script 1 in the contents that a
    // rebuild uses.
    std::vector<uint8_t> file = file_with("page\npad\n");
    GetParam().damage(file, contents);
    if (file.empty()) file = build();  // the damage was to the contents
    std::string p = problems(file);
    EXPECT_NE(p.find(GetParam().message), std::string::npos) << GetParam().what << "\n" << p;
}

// An entry starts with width, height and block length, two bytes each, low byte first, and the
// block follows at byte 6. Picture 20 has 6 + 514 = 520 bytes, so a length of 513 leaves one
// unused and 515 does not fit. Setting the width's high byte to 0x80 turns 0x0078, 120, into
// 0x8078, which is -32648 as a signed number. The hint stands at (20, 30), which leaves 240 - 20 =
// 220 by 128 - 30 = 98 pixels.
INSTANTIATE_TEST_SUITE_P(
    Files, CheckFindsFileFaults,
    ::testing::Values(
        FileFault{"cut short", [](auto& f, auto&) { f.resize(DATA_FILE_LENGTH - 100); },
                  "script 8 (config): the file ends after 1035 of its 1135 bytes"},
        FileFault{"cut inside the pictures", [](auto& f, auto&) { f.resize(5000); },
                  "picture 4: the file ends before the item's end at 7617"},
        FileFault{"too long", [](auto& f, auto&) { f.push_back(0); }, "1 bytes follow the end of the directory's items at 146611"},
        FileFault{"block shorter than the entry", [](auto& f, auto&) { f[bitmap_offsets[20] + 4]--; },
                  "picture 20: its block of 513 bytes leaves 1 bytes of its 520-byte entry unused"},
        FileFault{"block longer than the entry", [](auto& f, auto&) { f[bitmap_offsets[20] + 4]++; },
                  "picture 20: its header (120 by 20, block of 515 bytes) does not fit its 520-byte entry"},
        FileFault{"block that decodes to too few bytes", [](auto& f, auto&) { f[bitmap_offsets[20] + 6] = 0xFF; },
                  "picture 20: its block does not decode to the 300 bytes of a 120 by 20 picture"},
        FileFault{"negative width", [](auto& f, auto&) { f[bitmap_offsets[20] + 1] = 0x80; }, "picture 20: its header (-32648 by 20"},
        FileFault{"screen block length beyond the entry", [](auto& f, auto&) { f[screen_item_offset(0)] = 0xFF; },
                  "text screen 0: its character block"},
        FileFault{"the menu taller than the screen", [](auto& f, auto& c) { f.clear(), c.pictures[0] = blank_picture(240, 130); },
                  "picture 0: the menu, 240 by 130 at (0, 0), reaches beyond the 240 by 128 screen"},
        FileFault{"the hint too wide for its place", [](auto& f, auto& c) { f.clear(), c.pictures[6] = blank_picture(224, 20); },
                  "picture 6: the menu's hint, 224 by 20 at (20, 30), reaches beyond the 240 by 128 screen (at most 220 by 98 there)"},
        FileFault{"the speed scale too wide", [](auto& f, auto& c) { f.clear(), c.pictures[5] = blank_picture(248, 40); },
                  "picture 5: the speed screen's scale"}));

TEST_F(CheckTest, ReportsEveryProblemNotOnlyTheFirst) {
    std::vector<uint8_t> file = file_with("page\nshow 3 0 0\nshow 4 0 0\npad\n");
    // Each byte opens an action and is followed by 0x3F as its token, which is no known one, so
    // the check already complains at offset 0.
    std::fill_n(file.begin() + script_item_offset(4), script_sizes[4], 0x3F);  // no action in script 4
    // Third, a fault in a picture, so that the one run has to report on two scripts and a picture.
    file[bitmap_offsets[20] + 4]--;
    std::string p = problems(file);
    for (const char* m : {"picture 20:", "offset 7: show: slot 3", "offset 13: show: slot 4", "script 4 (cards), offset 0:"})
        EXPECT_NE(p.find(m), std::string::npos) << m << "\n" << p;
}

// Whatever the damage, reading, checking (the legibility rules too) and
// disassembling a file stay inside it (the sanitizers watch), and each
// script's disassembly still assembles to its bytes.
TEST_F(CheckTest, RandomDamageIsReadSafely) {
    const std::vector<uint8_t> sound = file_with("page\nload_show 1 wide\ntext_screen 0\npad\n");
    // The fixed seed makes every run damage the same bytes, so a failure can be repeated.
    std::mt19937 rng(5);
    for (int round = 0; round < 100; round++) {
        std::vector<uint8_t> file = sound;
        // The remainder is always less than the size, so every fourth round really shortens the
        // file, perhaps to nothing.
        if (round % 4 == 0) file.resize(rng() % file.size());
        // Changes one to five bytes. An empty file is skipped, as the remainder by its size would
        // divide by zero. The value for the exclusive or is 1 to 255, never 0, so each step alters
        // its byte.
        for (int k = 0; k < 1 + round % 5 && !file.empty(); k++)
            file[rng() % file.size()] ^= static_cast<uint8_t>(1 + rng() % 255);
        DataItems items;
        read_data_items(file, items);
        Diagnostics d;
        check_data_items(items, d, nullptr, Legibility::notes);
        // Only a cut file must give an error. Changed bytes may still form a valid file, for
        // instance with other pixels in a picture.
        if (file.size() < sound.size()) {
            EXPECT_FALSE(d.ok());
        }
        for (int n = 0; n < SCRIPT_COUNT; n++) {
            const std::vector<uint8_t>& s = items.scripts[n];
            std::string text = disassemble_script(s.data(), s.size(), names, "damaged");
            Diagnostics ad;
            AssembledScript again;
            // The size given is that of the script as read, so one that was cut short must come
            // back at the same shorter length. The assertion stops at the first script that fails.
            ASSERT_TRUE(assemble_script(split_lines(text), "d.script", s.size(), names, again, ad)) << all_messages(ad);
            ASSERT_EQ(again.bytes, s);
        }
    }
}

TEST_F(CheckTest, ASourceNamesTheFileAndLine) {
    Diagnostics d;
    AssembledScript s;
    ASSERT_TRUE(assemble_script(split_lines("page\n\nshow 3 0 0\npad\n"), "1-sheet.script", script_sizes[1], names, s, d));
    contents.scripts[1] = s.bytes;
    // The contents now hold the assembled script, so here the whole file goes through the writer
    // instead of being patched.
    std::vector<uint8_t> file = build();
    DataItems items;
    read_data_items(file, items);
    CheckSources src;
    src.script[1] = "1-sheet.script";
    // Only a pointer is kept, so the assembled script has to outlive the check. With it the
    // message gives the source's name and line in place of the script's number and offset.
    src.assembled[1] = &s;
    check_data_items(items, d, &src);
    EXPECT_NE(all_messages(d).find("1-sheet.script:3: show: slot 3 holds no Bitmap"), std::string::npos) << all_messages(d);
}

}  // namespace
