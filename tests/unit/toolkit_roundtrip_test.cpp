// Taking a data file apart and building it again gives the same bytes, for
// files made by the test-data writer; and where it cannot, export says so.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

#include "builder.h"
#include "data/data_writer.h"
#include "data_items.h"
#include "exporter.h"
#include "toolkit_support.h"

namespace {

class RoundTrip : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/toolkit-roundtrip-XXXXXX";
        dir = mkdtemp(tmpl);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Exports file into dir and builds dir again, unchecked: the test-data
    // writer's files need not pass the check.
    std::vector<uint8_t> export_and_build(const std::vector<uint8_t>& file, bool all = false) {
        DataItems items;
        read_data_items(file, items);
        ExportOptions o;
        o.dir = dir;
        o.all = all;
        ExportCounts c;
        d = Diagnostics{};
        EXPECT_TRUE(export_data(items, o, c, d)) << all_messages(d);
        std::vector<uint8_t> again;
        Diagnostics bd;
        EXPECT_TRUE(build_data(dir, again, bd, false)) << all_messages(bd);
        return again;
    }

    std::string dir;
    Diagnostics d;
};

// A picture of random pixels whose block can be exactly the entry's length:
// half as many data bytes as the block has, so that neither the shortest nor
// the longest packing misses it.
DataPicture random_picture_for(int n, std::mt19937& rng) {
    const uint32_t length = picture_item_length(n) - 6;
    const int half = static_cast<int>(length / 2) + 1;
    int w = 8 * static_cast<int>(1 + rng() % 30);
    int h = (half + w / 8 - 1) / (w / 8);
    if (h > 128) h = 128, w = 8 * ((half + 127) / 128);
    DataPicture p{static_cast<int16_t>(w), static_cast<int16_t>(h), {}};
    p.rows.resize(static_cast<size_t>((w + 7) / 8) * h);
    for (uint8_t& b : p.rows) b = rng() % 4 ? static_cast<uint8_t>(rng()) : 0;
    return p;
}

struct Made {
    const char* what;
    std::function<void(DataContents&)> make;
};

class WriterFiles : public RoundTrip, public ::testing::WithParamInterface<Made> {};

TEST_P(WriterFiles, BuildBackToTheSameBytes) {
    DataContents c;
    GetParam().make(c);
    std::vector<uint8_t> file;
    std::string err;
    ASSERT_TRUE(build_data_file(c, file, err)) << err;
    std::vector<uint8_t> again = export_and_build(file);
    ASSERT_EQ(again.size(), file.size());
    EXPECT_TRUE(again == file) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Made, WriterFiles,
    ::testing::Values(
        Made{"pictures of every width, screens, scripts",
             [](DataContents& c) {
                 std::mt19937 rng(7);
                 for (int n : {0, 6, 12, 31, 32, 63, 105}) {
                     DataPicture p = random_picture_for(n, rng);
                     // A width that is no multiple of 8, its padding bits clear.
                     if (n == 12 && p.width > 8) {
                         p.width = static_cast<int16_t>(p.width - 3);
                         for (int y = 0; y < p.height; y++) p.rows[y * ((p.width + 7) / 8) + (p.width + 7) / 8 - 1] &= 0xF8;
                     }
                     c.pictures[n] = p;
                 }
                 DataScreen s = blank_screen();
                 for (int i = 0; i < 640; i++) s.chars[i] = static_cast<uint8_t>(i % 31 ? 0x20 : i), s.attrs[i] = i % 37 ? 0x07 : 0x70;
                 c.screens[0] = s;
                 s = blank_screen();
                 for (int i = 0; i < 640; i++) s.attrs[i] = static_cast<uint8_t>(i / 4);  // more kinds than symbols
                 c.screens[23] = s;
                 std::vector<uint8_t> script = {0x3F, 5, 0, 0, 0xE9, 0x03, 0x7F, 0x3F, 8, 1, 12, 0, 0x7F, 0x3F, 0x0B, 0x7F};
                 std::string e;
                 pad_script(script, script_sizes[0], e);
                 c.scripts[0] = script;
                 c.scripts[4] = std::vector<uint8_t>(script_sizes[4], 0x3F);
             }}));

TEST_F(RoundTrip, ExportingEverythingAlsoBuildsBack) {
    DataContents c;
    std::vector<uint8_t> file;
    std::string err;
    ASSERT_TRUE(build_data_file(c, file, err)) << err;
    EXPECT_TRUE(export_and_build(file, true) == file);
    EXPECT_TRUE(std::filesystem::exists(dir + "/pictures/009.png"));
    EXPECT_TRUE(std::filesystem::exists(dir + "/scripts/8-config.script"));
}

// A blank text screen or a filler picture that a script shows is a source of
// its own, so that the script's name for it builds back; unshown ones are not.
TEST_F(RoundTrip, BlankItemsThatAScriptShowsAreExported) {
    DataContents c;
    std::vector<uint8_t> script = {0x3F, 15, 5, 0x7F, 0x3F, 8, 16, 40, 0, 0x7F};  // text_screen 5, load_show 16 40
    std::string err;
    ASSERT_TRUE(pad_script(script, script_sizes[2], err)) << err;
    c.scripts[2] = script;
    std::vector<uint8_t> file;
    ASSERT_TRUE(build_data_file(c, file, err)) << err;
    EXPECT_TRUE(export_and_build(file) == file);
    auto has = [this](const char* folder, const char* prefix) {
        for (const auto& e : std::filesystem::directory_iterator(dir + "/" + folder))
            if (e.path().filename().string().rfind(prefix, 0) == 0) return true;
        return false;
    };
    EXPECT_TRUE(has("screens", "005"));
    EXPECT_FALSE(has("screens", "006"));
    EXPECT_TRUE(has("pictures", "040"));
    EXPECT_FALSE(has("pictures", "041"));
}

TEST_F(RoundTrip, BitsBeyondAPicturesWidthAreNoted) {
    DataContents c;
    // 20 pixels a row in 3 bytes: the last 4 bits of each row set.
    c.pictures[20] = DataPicture{20, 100, {}};
    for (int y = 0; y < 100; y++) c.pictures[20]->rows.insert(c.pictures[20]->rows.end(), {0x00, 0x00, 0x0F});
    std::vector<uint8_t> file;
    std::string err;
    ASSERT_TRUE(build_data_file(c, file, err)) << err;
    std::vector<uint8_t> again = export_and_build(file);
    EXPECT_FALSE(again == file);
    std::string notes;
    for (const std::string& n : d.notes) notes += n + "\n";
    EXPECT_NE(notes.find("picture 20: has set bits beyond its width"), std::string::npos) << notes;
}

// Where export would write a source stands something that is no file: each
// is one error naming it, the rest is exported, and nothing waits on a pipe.
TEST_F(RoundTrip, ExportWritesNoFileWhereNoFileIs) {
    DataContents c;
    std::vector<uint8_t> file;
    std::string err;
    ASSERT_TRUE(build_data_file(c, file, err)) << err;
    namespace fs = std::filesystem;
    for (const char* sub : {"/pictures", "/screens", "/scripts", "/previews"}) fs::create_directory(dir + sub);
    const std::vector<std::pair<std::string, std::string>> odd = {
        {"/pictures/009.png", "it is a folder, not a file"},
        {"/screens/003.txt", "it is a named pipe, not a file"},
        {"/scripts/8-config.script", "it is a named pipe, not a file"},
        {"/previews/picture-004.png", "it is a device, not a file"},
    };
    fs::create_directory(dir + odd[0].first);
    ASSERT_EQ(mkfifo((dir + odd[1].first).c_str(), 0600), 0);
    ASSERT_EQ(mkfifo((dir + odd[2].first).c_str(), 0600), 0);
    fs::create_symlink("/dev/null", dir + odd[3].first);
    DataItems items;
    read_data_items(file, items);
    ExportOptions o;
    o.dir = dir;
    o.all = true;
    o.preview_scale = 1;
    ExportCounts n;
    EXPECT_FALSE(export_data(items, o, n, d));
    ASSERT_EQ(d.errors.size(), odd.size()) << all_messages(d);
    for (const auto& [path, why] : odd)
        EXPECT_NE(all_messages(d).find(dir + path + ": cannot be written: " + why), std::string::npos) << all_messages(d);
    EXPECT_EQ(n.pictures, PICTURE_COUNT - 1);
    EXPECT_EQ(n.screens, SCREEN_COUNT - 1);
    EXPECT_EQ(n.scripts, SCRIPT_COUNT - 1);
    EXPECT_EQ(n.previews, PICTURE_COUNT + SCREEN_COUNT - 1);
    EXPECT_TRUE(fs::is_fifo(dir + odd[1].first));
}

TEST_F(RoundTrip, ExportIntoAFileIsRefused) {
    const std::string path = dir + "/a-file";
    std::filesystem::resize_file((std::ofstream(path), path), 3);
    DataItems items;
    read_data_items(std::vector<uint8_t>(DATA_FILE_LENGTH), items);
    ExportOptions o;
    o.dir = path;
    ExportCounts n;
    EXPECT_FALSE(export_data(items, o, n, d));
    EXPECT_EQ(all_messages(d), path + ": not a folder\n");
    EXPECT_EQ(std::filesystem::file_size(path), 3u);
}

}  // namespace
