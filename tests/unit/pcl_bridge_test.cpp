// The page's reader of print files (web/pcl_bridge.cpp) against the print
// preview's own: the same pages, rules, pictures and texts, refusals with the
// same offset and message, and nothing but null or 0 for what is not there.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "pcl_bridge.h"
#include "pcl_parse.h"

namespace {

int bridge_parse(const std::string& file) {
    uint8_t* at = vireo_pcl_buffer(static_cast<int>(file.size()));
    EXPECT_NE(at, nullptr);
    if (at != nullptr && !file.empty()) memcpy(at, file.data(), file.size());
    return vireo_pcl_parse();
}

std::vector<int32_t> fields(int page, int kind, int i) {
    const int32_t* f = vireo_pcl_item(page, kind, i);
    if (f == nullptr) return {};
    return std::vector<int32_t>(f, f + (kind == 2 ? 3 : 4));
}

// Two pages: a rule, a picture whose second row is shorter than its first and
// two texts on the first, ended by a reset; a text alone on the last.
const std::string two_pages =
    "\x1b*t75R"
    "\x1b*p100x35Y\x1b*c962a1B\x1b*c0P"
    "\x1b*p100x35Y\x1b*r1A\x1b*b2W\xff\x81\x1b*b1W\x3c\x1b*rB"
    "\x1b*p100x5YIntro 000\x1b*p1800x2985Y12/24/26"
    "\x1b" "E"
    "\x1b*p1200x605YSheet 004";

TEST(PclBridge, HandsOverEveryPartOfEveryPage) {
    ASSERT_EQ(bridge_parse(two_pages), 2);
    EXPECT_STREQ(vireo_pcl_error(), "");
    EXPECT_EQ(vireo_pcl_picture_count(), 1);
    EXPECT_EQ(vireo_pcl_page_ended(0), 1);
    EXPECT_EQ(vireo_pcl_page_ended(1), 0);

    EXPECT_EQ(vireo_pcl_count(0, 0), 1);
    EXPECT_EQ(fields(0, 0, 0), (std::vector<int32_t>{100, 35, 962, 1}));
    ASSERT_EQ(vireo_pcl_count(0, 1), 1);
    EXPECT_EQ(fields(0, 1, 0), (std::vector<int32_t>{100, 35, 2, 2}));
    // The short row is padded with white to the widest.
    const uint8_t* bits = vireo_pcl_raster_bits(0, 0);
    ASSERT_NE(bits, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(bits, bits + 4), (std::vector<uint8_t>{0xff, 0x81, 0x3c, 0x00}));
    ASSERT_EQ(vireo_pcl_count(0, 2), 2);
    EXPECT_EQ(fields(0, 2, 0), (std::vector<int32_t>{100, 5, 9}));
    EXPECT_STREQ(vireo_pcl_text(0, 0), "Intro 000");
    EXPECT_STREQ(vireo_pcl_text(0, 1), "12/24/26");

    EXPECT_EQ(vireo_pcl_count(1, 0) + vireo_pcl_count(1, 1), 0);
    EXPECT_EQ(fields(1, 2, 0), (std::vector<int32_t>{1200, 605, 9}));
    EXPECT_STREQ(vireo_pcl_text(1, 0), "Sheet 004");
}

TEST(PclBridge, GivesNothingForWhatIsNotThere) {
    ASSERT_EQ(bridge_parse(two_pages), 2);
    struct Case {
        int page, kind, i;
    };
    // Each just past what there is: pages 0 and 1, kinds 0 to 2, one rule and
    // one picture on page 0, two texts on page 0 and one on page 1.
    for (const Case& c : {Case{-1, 0, 0}, Case{2, 2, 0}, Case{0, 3, 0}, Case{0, -1, 0}, Case{0, 0, 1},
                          Case{0, 1, 1}, Case{0, 2, 2}, Case{0, 2, -1}, Case{1, 1, 0}, Case{1, 2, 1}}) {
        SCOPED_TRACE(testing::Message() << "page " << c.page << " kind " << c.kind << " item " << c.i);
        EXPECT_EQ(vireo_pcl_item(c.page, c.kind, c.i), nullptr);
        if (c.kind == 1) {
            EXPECT_EQ(vireo_pcl_raster_bits(c.page, c.i), nullptr);
        }
        if (c.kind == 2) {
            EXPECT_EQ(vireo_pcl_text(c.page, c.i), nullptr);
        }
    }
    EXPECT_EQ(vireo_pcl_count(2, 0), 0);
    EXPECT_EQ(vireo_pcl_count(-1, 2), 0);
    EXPECT_EQ(vireo_pcl_count(0, 3), 0);
    EXPECT_EQ(vireo_pcl_page_ended(-1), 0);
    EXPECT_EQ(vireo_pcl_page_ended(2), 0);
    EXPECT_EQ(vireo_pcl_buffer(-1), nullptr);
}

TEST(PclBridge, RefusesAsThePreviewRefusesAndForgetsTheFileBefore) {
    const std::vector<std::string> bad = {
        two_pages.substr(0, 60),  // ends inside the picture
        "\x1b&l1O",               // a command never written
        "\x1b*p100x5YIntro\x07",  // a control byte in a text
        std::string("\x1b*p1\0x5Y", 8),
        "\x1b*p32760x5YAB",  // a text that runs off the page
    };
    for (const std::string& file : bad) {
        SCOPED_TRACE(testing::PrintToString(file));
        PclDocument doc;
        PclError err;
        ASSERT_FALSE(parse_pcl(reinterpret_cast<const uint8_t*>(file.data()), file.size(), doc, err));
        ASSERT_EQ(bridge_parse(two_pages), 2);
        EXPECT_EQ(bridge_parse(file), -1);
        EXPECT_EQ(vireo_pcl_error(), "byte " + std::to_string(err.offset) + ": " + err.message);
        EXPECT_EQ(vireo_pcl_count(0, 2), 0);
        EXPECT_EQ(vireo_pcl_picture_count(), 0);
        // A good file after it reads as ever, without the message.
        EXPECT_EQ(bridge_parse(two_pages), 2);
        EXPECT_STREQ(vireo_pcl_error(), "");
    }
    EXPECT_EQ(bridge_parse(""), 0);  // a declined print-out's empty file
}

}  // namespace
