// The frame's two pictures: records of the sizes the frame is laid out for,
// with something drawn in them.
#include <gtest/gtest.h>

#include "display/pc_display.h"
#include "tables/pc_frame_pictures.h"

namespace {

TEST(PcPictures, RecordsHaveTheFramesSizes) {
    const struct {
        const Bitmap* picture;
        int width, height;
    } cases[] = {{logo_picture, 141, 12}, {key_picture, 25, 24}};
    for (const auto& c : cases) {
        EXPECT_EQ(bitmap_word(c.picture, 0), 1);
        EXPECT_EQ(bitmap_word(c.picture, 1), 1);
        EXPECT_EQ(bitmap_width(c.picture), c.width);
        EXPECT_EQ(bitmap_height(c.picture), c.height);
        int set = 0;
        for (int i = 0; i < c.height * bitmap_row_bytes(c.picture); ++i)
            set += bitmap_data(c.picture)[i] != 0;
        EXPECT_GT(set, c.height) << "a blank picture of width " << c.width;
    }
}

}  // namespace
