// The data file writer: every item fits its directory entry exactly and loads
// back through the loaders, items that cannot fit are named with their sizes,
// and script padding is made of whole, harmless actions.
#include <gtest/gtest.h>

#include <random>

#include "data/bitmap.h"
#include "data/data_writer.h"
#include "data/directory.h"
#include "data/loaders.h"
#include "data_test_file.h"
#include "support/machine_fixture.h"

namespace {

TEST(DataWriter, AFileOfFillersLoadsEveryItem) {
    start_test_machine();
    std::vector<uint8_t> file;
    std::string err;
    ASSERT_TRUE(build_data_file(DataContents{}, file, err)) << err;
    ASSERT_EQ(file.size(), DATA_FILE_LENGTH);
    std::string path = data_test_path("fillers.dat");
    write_test_bytes(path, file);
    data_file = fopen(path.c_str(), "rb");
    ASSERT_NE(data_file, nullptr);

    for (uint16_t n = 0; n < PICTURE_COUNT; n++) {
        reset_bitmap_pool();
        Bitmap* b = fetch_bitmap(n);  // ends the test binary on a damaged item
        EXPECT_LE(bitmap_width(b), 240) << n;
        EXPECT_LE(bitmap_height(b), 128) << n;
        EXPECT_EQ(6 + (file[picture_item_offset(n) + 4] | file[picture_item_offset(n) + 5] << 8),
                  static_cast<int>(picture_item_length(n)));
    }
    for (int16_t n = 0; n < SCREEN_COUNT; n++) {
        get_screen(n);
        EXPECT_EQ(text_chars[n], 0x20);
        EXPECT_EQ(text_attrs[639], 0x07);
    }
    for (int16_t n = 0; n < SCRIPT_COUNT; n++) EXPECT_EQ(get_script(n), script_buffer + script_sizes[n]);
    fclose(data_file);
    data_file = nullptr;
    remove(path.c_str());
}

TEST(DataWriter, ItemsThatCannotFitAreNamedWithTheirSizes) {
    std::mt19937 rng(5);
    DataContents c;
    c.pictures[10] = sample_picture(240, 128, 3840, 9);     // noise into an 8-byte item
    c.pictures[11] = DataPicture{240, 128, std::vector<uint8_t>(3840, 0)};  // 60 bytes at least, fits
    c.pictures[12] = DataPicture{240, 128, std::vector<uint8_t>(100)};      // wrong row count
    c.pictures[13] = DataPicture{0, 0, {}};
    DataScreen noisy = blank_screen();
    for (auto& ch : noisy.chars) ch = static_cast<uint8_t>(rng());
    c.screens[1] = noisy;                                   // 524 - 386 = 138 bytes
    c.scripts[4] = std::vector<uint8_t>(400, 0x3F);
    std::vector<uint8_t> file;
    std::string err;
    EXPECT_FALSE(build_data_file(c, file, err));
    for (const char* part : {"picture 10: ", "needs at least", "the entry leaves 2",
                             "picture 12: 100 data bytes given, a 240 by 128 picture has 3840",
                             "picture 13: ", "screen 1: ", "script 4: 400 bytes given",
                             "takes exactly 409"})
        EXPECT_NE(err.find(part), std::string::npos) << part << "\nin:\n" << err;
    EXPECT_EQ(err.find("picture 11: "), std::string::npos) << "a blank picture shrinks to any entry";
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 4) << err;  // five lines, one per item
}

TEST(DataWriter, PictureItemsAreExactlyTheirEntryLength) {
    DataPicture p = sample_picture(120, 60, 300, 4);
    for (uint32_t length : {320u, 321u, 900u, 1806u}) {
        std::vector<uint8_t> item;
        std::string err;
        ASSERT_TRUE(encode_picture_item(p, length, item, err)) << length << ": " << err;
        EXPECT_EQ(item.size(), length);
    }
    std::vector<uint8_t> item;
    std::string err;
    EXPECT_FALSE(encode_picture_item(p, 1807, item, err));  // 6 + 2 x 900 is the longest
    EXPECT_NE(err.find("at most 1800"), std::string::npos) << err;
}

// Walks a script as the interpreter frames it and returns the tokens.
std::vector<int> tokens_of(const std::vector<uint8_t>& s, size_t from) {
    std::vector<int> tokens;
    size_t i = from;
    while (i < s.size()) {
        EXPECT_EQ(s[i], 0x3F) << "start byte at " << i;
        int t = s[i + 1];
        size_t len = t == 6 ? 4 : t == 14 ? 3 : t == 13 ? 9 : t == 17 ? 6 + s[i + 4] : 0;
        EXPECT_NE(len, 0u) << "token " << t;
        if (!len) break;
        EXPECT_EQ(s[i + len - 1], 0x7F) << "end byte at " << i + len - 1;
        tokens.push_back(t);
        i += len;
    }
    EXPECT_EQ(i, s.size());
    return tokens;
}

TEST(DataWriter, PaddingIsWholeHarmlessActions) {
    for (size_t pad = 0; pad <= 40; pad++) {
        std::vector<uint8_t> s = {0x3F, 0x04, 0x7F};
        std::string err;
        bool ok = pad_script(s, 3 + pad, err);
        EXPECT_EQ(ok, pad != 1 && pad != 2 && pad != 5) << pad;
        if (!ok) {
            EXPECT_NE(err.find(std::to_string(pad) + " bytes of padding"), std::string::npos) << err;
            continue;
        }
        EXPECT_EQ(s.size(), 3 + pad);
        std::vector<int> t = tokens_of(s, 3);
        // The snapshot, which prints in print mode, only where nothing else fits, and last.
        bool snapshot = pad == 3 || pad == 7 || pad == 11;
        EXPECT_EQ(std::count(t.begin(), t.end(), 14), snapshot ? 1 : 0) << pad;
        if (snapshot) {
            EXPECT_EQ(t.back(), 14);
        }
        for (int tok : t) EXPECT_TRUE(tok == 6 || tok == 13 || tok == 14 || tok == 17);
        EXPECT_LE(std::count(t.begin(), t.end(), 13), 1);  // the pool pays 18 bytes at most
    }
    std::vector<uint8_t> long_script(10);
    std::string err;
    EXPECT_FALSE(pad_script(long_script, 9, err));
}

TEST(DataWriter, FillerPicturesFitEveryEntryAndEveryPlaceAPictureIsShown) {
    for (uint32_t length : {8u, 9u, 10u, 66u, 67u, 468u, 1000u, 2570u, 4006u}) {
        std::optional<DataPicture> p = filler_picture(length);
        ASSERT_TRUE(p) << length;
        // The menu's hint is shown at (20, 30), the other pictures at (0, 0).
        EXPECT_LE(p->width, 240 - 20) << length;
        EXPECT_LE(p->height, 128 - 30) << length;
        std::vector<uint8_t> item;
        std::string err;
        EXPECT_TRUE(encode_picture_item(*p, length, item, err)) << length << ": " << err;
    }
    EXPECT_FALSE(filler_picture(7));
    EXPECT_FALSE(filler_picture(4007));  // a block longer than the staging area
}

}  // namespace
