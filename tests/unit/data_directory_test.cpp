// The compiled-in directory: the sections and items the data file is built
// to, and the layout rules that a mistyped table entry would break.
#include <gtest/gtest.h>

#include "data/directory.h"

namespace {

TEST(Directory, ItemsWhereTheFileHasThem) {
    const struct {
        const char* what;
        uint32_t got, want;
    } cases[] = {
        {"picture 0 offset", picture_item_offset(0), 0},
        {"picture 105 offset", picture_item_offset(105), 119552},
        {"picture 105 length", picture_item_length(105), 503},
        {"picture 10 length, the shortest", picture_item_length(10), 8},
        {"screen 0 offset", screen_item_offset(0), 120055},
        {"screen 48 offset", screen_item_offset(48), 136966},
        {"screen 48 length", screen_item_length(48), 301},
        {"script 0 offset", script_item_offset(0), 137267},
        {"script 8 offset", script_item_offset(8), 145476},
        {"script 8 end", script_item_offset(8) + script_sizes[8], DATA_FILE_LENGTH},
        {"out of range reads as 0", picture_item_length(106) + screen_item_offset(-1), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

// Items follow one another without gaps and stay within the sizes the
// shipped data has: 8 to 2570 bytes a picture, 138 to 548 a text screen.
TEST(Directory, SectionsAreContiguous) {
    uint32_t at = 0, longest = 0, shortest = UINT32_MAX;
    for (int n = 0; n < PICTURE_COUNT; n++) {
        EXPECT_EQ(picture_item_offset(n), at) << "picture " << n;
        at += picture_item_length(n);
        longest = std::max(longest, picture_item_length(n));
        shortest = std::min(shortest, picture_item_length(n));
    }
    EXPECT_EQ(at, bitmap_section_length);
    EXPECT_EQ(shortest, 8u);
    EXPECT_EQ(longest, 2570u);

    longest = 0, shortest = UINT32_MAX;
    for (int n = 0; n < SCREEN_COUNT; n++) {
        EXPECT_EQ(screen_item_offset(n), at) << "screen " << n;
        at += screen_item_length(n);
        longest = std::max(longest, screen_item_length(n));
        shortest = std::min(shortest, screen_item_length(n));
    }
    EXPECT_EQ(at, 137267u);
    EXPECT_EQ(shortest, 138u);
    EXPECT_EQ(longest, 548u);

    for (int n = 0; n < SCRIPT_COUNT; n++) {
        EXPECT_EQ(script_item_offset(n), at) << "script " << n;
        at += script_sizes[n];
    }
    EXPECT_EQ(at, DATA_FILE_LENGTH);
    EXPECT_EQ(bitmap_count, 106);
    EXPECT_EQ(screen_count, 49);
}

}  // namespace
