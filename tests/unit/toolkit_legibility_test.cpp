// The legibility rules' decisions, cell by cell and pixel by pixel: which
// letters read open under or over a highlight, where a highlight's ends
// merge, and how near two inks are. The viewer's cases, as content folders,
// are in tests/e2e/toolkit_cli_test.cpp.
#include <gtest/gtest.h>

#include "data/data_writer.h"
#include "legibility.h"
#include "text_source.h"
#include "toolkit_support.h"

namespace {

// Text screen 0 of an otherwise empty file: the rows given from row 0, each
// a text and its attributes ('#' reverse).
std::string screen_findings(const std::vector<std::pair<std::string, std::string>>& rows) {
    DataItems items;
    ScreenItem& s = items.screens[0];
    s.ok = true;
    s.screen = blank_screen();
    for (size_t r = 0; r < rows.size(); r++) {
        const auto& [text, attrs] = rows[r];
        for (size_t c = 0; c < text.size() && c < TEXT_COLUMNS; c++)
            s.screen.chars[r * TEXT_COLUMNS + c] = static_cast<uint8_t>(text[c]);
        for (size_t c = 0; c < attrs.size() && c < TEXT_COLUMNS; c++)
            if (attrs[c] == '#') s.screen.attrs[r * TEXT_COLUMNS + c] = ATTR_REVERSE;
    }
    Diagnostics d;
    check_screen_legibility(items, nullptr, Findings{d, Legibility::errors});
    return all_messages(d);
}

// Each letter alone in a highlight with blank cells around it, under a
// normal row, and then in normal video under a reverse row: only an arch
// capped in the top row reads open (O as U, A as H); stems, bars that a
// stem holds, curves held on one side and dots still read as themselves.
TEST(Legibility, OnlyAnArchCappedInTheMergingRowReadsOpen) {
    const std::string opens = "AOQ089";
    for (char c : std::string("AOQ089HKMNTEFLIl1itfCGS2357?@bdhk")) {
        const bool open = opens.find(c) != std::string::npos;
        const std::string under_normal = screen_findings({{"", ""}, {std::string(" ") + c + " ", ".#."}});
        EXPECT_EQ(under_normal.find("caps an arch") != std::string::npos, open) << c << "\n" << under_normal;
        const std::string under_reverse = screen_findings({{"", "###"}, {std::string(" ") + c + " ", "..."}});
        EXPECT_EQ(under_reverse.find("caps an arch") != std::string::npos, open) << c << "\n" << under_reverse;
        EXPECT_EQ(under_reverse.find("merges with the dark cell above") != std::string::npos, open) << c;
    }
    // A descender over the cell below is a stem's end or a hook: no arch.
    EXPECT_EQ(screen_findings({{" gjpqy ", ".######"}, {"", ""}}), "");
    // Beside a cell of its own video nothing merges, nor at the screen's top.
    EXPECT_EQ(screen_findings({{"", "###"}, {" O ", "###"}}), "");
    EXPECT_EQ(screen_findings({{" Okafor ", "########"}}), "");
}

struct Beside {
    const char* text;
    const char* attrs;
    const char* finding;  // "" for none
};

class LegibilityBeside : public ::testing::TestWithParam<Beside> {};

TEST_P(LegibilityBeside, FindsWhereAHighlightsEndMerges) {
    const std::string found = screen_findings({{"", ""}, {GetParam().text, GetParam().attrs}});
    if (!*GetParam().finding) {
        EXPECT_EQ(found, "") << GetParam().text;
        return;
    }
    EXPECT_NE(found.find(GetParam().finding), std::string::npos) << found;
    EXPECT_EQ(std::count(found.begin(), found.end(), '\n'), 1) << found;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LegibilityBeside,
    ::testing::Values(
        Beside{" Ruth ", ".####.", "row 1, columns 1 to 4 (\"Ruth\") in reverse video: its last cell, 'h', reaches"},
        Beside{" Ruth  ", ".#####.", ""},  // ended with a blank cell
        // At the row's edges: no cell beside it there.
        Beside{"                                    Ruth", "....................................####", ""},
        Beside{"\xC4Ruth  ", "######.", ""},
        Beside{" \xC4Ruth  ", ".######.", "its first cell, '─', reaches the cell's left edge"},
        Beside{" Ruth \xC4", ".#####.", "the cell after it, '─' (column 6), reaches its left edge"},
        Beside{"find ", "....#", "the cell before it, 'd' (column 3), reaches its right edge"},
        Beside{"find  ", ".....#", ""},   // a blank normal cell between
        Beside{" kill ", ".####.", ""},   // ends on l, whose right column is blank
        Beside{" 14 ", ".##.", "its last cell, '4'"}));

TEST(Legibility, InkTellsHowNearAndTakesAwayWhatIsCovered) {
    Ink a, b;
    for (int x = 10; x < 20; x++) a.add(x, 5);
    b.add(21, 7);
    EXPECT_FALSE(a.near(b, 1));
    ASSERT_TRUE(a.near(b, 2));
    EXPECT_EQ(a.near(b, 2)->distance, 2);  // diagonally, one light pixel between
    b.add(20, 6);
    EXPECT_EQ(a.near(b, 2)->distance, 1);
    b.add(15, 5);
    EXPECT_EQ(a.near(b, 2)->distance, 0);
    EXPECT_EQ(a.near(b, 2)->x, 15);
    EXPECT_EQ(a.erase(12, 0, 4, 10), 4);
    EXPECT_EQ(a.left(), 10);
    EXPECT_EQ(a.erase(0, 0, 240, 5), 0);
    EXPECT_EQ(a.erase(0, 0, 240, 128), 6);
    EXPECT_TRUE(a.empty());
    EXPECT_FALSE(a.near(b, 2));
}

}  // namespace
