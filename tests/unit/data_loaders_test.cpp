// The three loaders over data files made by the writer: where each item is
// read from, the range and file failures with their exact lines, and damaged
// files that must end the program cleanly instead of reading or writing out of
// bounds.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "data/bitmap.h"
#include "data/directory.h"
#include "data/loaders.h"
#include "data/rl_encode.h"
#include "data_test_file.h"
#include "support/exit_capture.h"
#include "support/machine_fixture.h"

namespace {

// Runs the loaders over a sample data file that is built once, kept in memory as the reference and
// written to disk. The loaders read through the global data_file, which the fixture opens before
// each test, after resetting the pool that receives the Bitmaps. Damage tests change a copy of the
// bytes, write it to a second file and point data_file at that. A load that must fail goes through
// run_to_exit, and its exit code and exact text are compared.
const char* const SCRIPT_FILE_ERROR = "\nGET_SCRIPT: Program exit.\nError with file 47DEMO.DAT";
// The three texts differ in small ways that have to be kept: this one repeats the word file at its
// end, and the picture's starts with two newlines.
const char* const SCREEN_FILE_ERROR = "\nGET_SCREEN: Program exit.\nError with file 47DEMO.DAT file";
const char* const PICTURE_FILE_ERROR = "\n\nFETCH_BITMAP: Program exit.\nError with file 47DEMO.DAT";

class Loaders : public ::testing::Test {
protected:
    // Shared by the whole suite, which works because the tests only read these bytes; open_changed
    // alters a copy.
    static void SetUpTestSuite() {
        file_ = new std::vector<uint8_t>(sample_file());
        path_ = new std::string(data_test_path("loaders.dat"));
        write_test_bytes(*path_, *file_);
    }
    static void TearDownTestSuite() {
        remove(path_->c_str());
        delete file_;
        delete path_;
    }
    void SetUp() override {
        start_test_machine();
        reset_bitmap_pool();
        open_data(*path_);
    }
    void TearDown() override {
        if (data_file) fclose(data_file);
        // Set to null after closing, or the next open_data would close the same file twice.
        data_file = nullptr;
    }
    void open_data(const std::string& path) {
        // Closes the file already open, so a test can switch files after SetUp has opened the
        // sample.
        if (data_file) fclose(data_file);
        data_file = fopen(path.c_str(), "rb");
        // A failed ASSERT leaves only this helper; the test that called it goes on.
        ASSERT_NE(data_file, nullptr);
    }
    // The sample file with some bytes changed (or cut short), opened as data_file.
    void open_changed(const std::function<void(std::vector<uint8_t>&)>& change) {
        std::vector<uint8_t> f = *file_;
        change(f);
        std::string p = data_test_path("changed.dat");
        write_test_bytes(p, f);
        open_data(p);
        remove(p.c_str());  // the open handle keeps it readable
    }
    // Copies n bytes of the sample for comparison. There is no range check, so offset + n must
    // stay within the file.
    static std::vector<uint8_t> at(uint32_t offset, size_t n) {
        return std::vector<uint8_t>(file_->begin() + offset, file_->begin() + offset + n);
    }
    // Replaces the block at 'at' (its length in the two bytes before it) by a
    // block of the same length that stands for 'size' blanks.
    static void reencode(std::vector<uint8_t>& f, size_t at, size_t size) {
        std::vector<uint8_t> data(size, 0x20), block;
        // Keeping the block's length means nothing after it moves and the length word stays true,
        // so the decoded size is the one thing wrong. The assertion fails if no packing of the
        // blanks has that length.
        ASSERT_TRUE(rl_encode_exact(data.data(), size, get16(f, at - 2), block));
        std::copy(block.begin(), block.end(), f.begin() + at);
    }
    // Words are stored low byte first: 4001 (0x0FA1) becomes 0xA1, 0x0F.
    static void put16(std::vector<uint8_t>& f, size_t at, uint16_t v) {
        f[at] = static_cast<uint8_t>(v), f[at + 1] = static_cast<uint8_t>(v >> 8);
    }
    static uint16_t get16(const std::vector<uint8_t>& f, size_t at) {
        return static_cast<uint16_t>(f[at] | f[at + 1] << 8);
    }

    static std::vector<uint8_t>* file_;
    static std::string* path_;
};
std::vector<uint8_t>* Loaders::file_;
std::string* Loaders::path_;

TEST_F(Loaders, ItemsLieAtTheirFileOffsets) {
    ASSERT_EQ(file_->size(), 146611u);
    EXPECT_EQ(at(137267, 2541), sample_script(0));
    // Script 8 is the last item: 145476 + 1135 = 146611, the length of the file.
    EXPECT_EQ(at(145476, 1135), sample_script(8));
    // Picture 0 at 0 and picture 105 at 119552, 503 bytes: header then block.
    EXPECT_EQ(at(0, 4), (std::vector<uint8_t>{240, 0, 128, 0}));
    EXPECT_EQ(at(119552, 4), (std::vector<uint8_t>{100, 0, 50, 0}));
    // Six bytes come before the block: width, height and the block's own length, which leaves 497
    // of the 503.
    EXPECT_EQ(get16(*file_, 119552 + 4), 503 - 6);
    // Screen 48 at 136966: its two blocks fill the 301 bytes to the section's end.
    uint16_t l1 = get16(*file_, 136966);
    // Each block has a length word before it, so the second word lies 2 + l1 bytes into the item,
    // and the sum must be 301.
    EXPECT_EQ(2 + l1 + 2 + get16(*file_, 136966 + 2 + l1), 137267 - 136966);
}

TEST_F(Loaders, GetScriptFillsTheBufferAndReturnsItsEnd) {
    for (int16_t n : {0, 4, 8}) {
        // Cleared each time, so bytes left by the script before cannot pass for newly loaded ones.
        memset(script_buffer, 0, sizeof script_buffer);
        // The result points just past the last byte loaded, not at the start of the buffer.
        EXPECT_EQ(get_script(n), script_buffer + script_sizes[n]);
        EXPECT_EQ(std::vector<uint8_t>(script_buffer, script_buffer + script_sizes[n]),
                  sample_script(n));
    }
    EXPECT_EQ(script_sizes[0], 2541);
    EXPECT_EQ(script_sizes[8], 1135);
}

TEST_F(Loaders, NumbersOutOfRangeEndTheProgram) {
    const struct {
        // The picture number 65535 has to be shown as it is, not as -1, so it must not pass
        // through a signed 16-bit value on its way to the message.
        std::function<void()> load;
        std::string out;
    } cases[] = {
        {[] { get_script(9); }, "\nGET_SCRIPT: Program exit.\nScript number is out of range:  9"},
        {[] { get_script(-1); }, "\nGET_SCRIPT: Program exit.\nScript number is out of range:  -1"},
        {[] { get_screen(49); }, "\nGET_SCREEN: Program has stopped.\nScreen number is out of range:  49"},
        {[] { get_screen(-1); }, "\nGET_SCREEN: Program has stopped.\nScreen number is out of range:  -1"},
        {[] { fetch_bitmap(106); },
         "\n\nFETCH_BITMAP: Program exit.\nPicture number is out of range:  106"},
        {[] { fetch_bitmap(65535); },
         "\n\nFETCH_BITMAP: Program exit.\nPicture number is out of range:  65535"},
    };
    for (const auto& c : cases) {
        ExitResult r = run_to_exit(c.load);
        EXPECT_EQ(r.exit_code, 1) << c.out;
        EXPECT_EQ(r.out, c.out);
    }
}

TEST_F(Loaders, AFileEndingInsideAScriptIsAMismatch) {
    // Script 8 starts at 145476, so this cut leaves it 524 of its 1135 bytes.
    open_changed([](std::vector<uint8_t>& f) { f.resize(146000); });
    EXPECT_EQ(get_script(7), script_buffer + 1354);  // ends at 145476, before the cut
    ExitResult r = run_to_exit([] { get_script(8); });
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, "\nGET_SCRIPT: Program exit.\nMismatch in number of script bytes.");
}

TEST_F(Loaders, AFileThatCannotSeekEndsEveryLoader) {
    // A pipe cannot seek, so the loaders fail at that step. The write end stays open until the end
    // of the test; a loader that ignored the failure and read on would block instead of meeting
    // the end of the file.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    fclose(data_file);
    // data_file now owns the read end, which TearDown closes with it. The write end is a bare
    // descriptor and is closed by hand below.
    data_file = fdopen(fds[0], "rb");
    const struct {
        std::function<void()> load;
        const char* out;
    } cases[] = {
        {[] { get_script(0); }, SCRIPT_FILE_ERROR},
        {[] { get_screen(0); }, SCREEN_FILE_ERROR},
        {[] { fetch_bitmap(0); }, PICTURE_FILE_ERROR},
    };
    for (const auto& c : cases) {
        ExitResult r = run_to_exit(c.load);
        EXPECT_EQ(r.exit_code, 1) << c.out;
        EXPECT_EQ(r.out, c.out);
    }
    close(fds[1]);
}

TEST_F(Loaders, FetchBitmapDecodesIntoANewBitmap) {
    DataContents c = sample_contents();
    // Puts the first picture above the pool's start, so its place shows that fetch_bitmap takes
    // space at the cursor. Later rounds start from an emptied pool.
    new_bitmap(8, 1);  // something in the pool first
    for (uint16_t n : {0, 10, 105}) {
        uint8_t* before = pool_cursor;
        Bitmap* b = fetch_bitmap(n);
        EXPECT_EQ(b, before);
        EXPECT_EQ(bitmap_width(b), c.pictures[n]->width);
        EXPECT_EQ(bitmap_height(b), c.pictures[n]->height);
        EXPECT_EQ(std::vector<uint8_t>(bitmap_data(b), bitmap_data(b) + c.pictures[n]->rows.size()),
                  c.pictures[n]->rows);
        // Bitmap pointers count in bytes, so the new cursor is 8 bytes of header plus the rows
        // beyond b. The staged block must not have used up pool space as well.
        EXPECT_EQ(pool_cursor, b + 8 + c.pictures[n]->rows.size());
        reset_bitmap_pool();
    }
}

// The staging area is not the top of the pool: a load leaves a Bitmap there alone.
TEST_F(Loaders, ALoadNeverOverwritesALiveBitmap) {
    for (int i = 0; i < 4; i++) new_bitmap(240, 128);
    // Four screens take 4 * 3848 = 15392 bytes and this one 8 + 30 * 80 = 2408, which leaves too
    // little above it for a block to be staged there unnoticed.
    Bitmap* top = new_bitmap(240, 80);  // from 15392 to 17800
    memset(bitmap_data(top), 0x5A, 2400);
    fetch_bitmap(10);
    EXPECT_EQ(std::vector<uint8_t>(bitmap_data(top), bitmap_data(top) + 2400),
              std::vector<uint8_t>(2400, 0x5A));
    // A picture that does not fit what is left ends the program as the pool says.
    ExitResult r = run_to_exit([] { fetch_bitmap(0); });
    // Picture 0 is 240 by 128 and needs 3848 more bytes. Its data is sound, so the pool's own
    // message is expected and not the loader's file error.
    EXPECT_EQ(r.out, "\nBITMAP MEMORY:  Program exit.\nOut of memory.");
}

TEST_F(Loaders, GetScreenFillsThePlanesAndSixteenRowsFromThePoolStart) {
    // Moves the cursor first. The rows below are still expected from the pool's first byte, so
    // get_screen starts the pool over and Bitmaps made earlier do not survive it.
    fetch_bitmap(105);
    get_screen(48);
    DataScreen s = sample_screen("SCREEN 48");
    EXPECT_EQ(std::vector<uint8_t>(text_chars, text_chars + 640), s.chars);
    EXPECT_EQ(std::vector<uint8_t>(text_attrs, text_attrs + 640), s.attrs);
    for (int i = 0; i < 16; i++) {
        // A row of text is a Bitmap of 240 by 8: 8 + 30 * 8 = 248 bytes. Sixteen of them end at
        // 3968.
        EXPECT_EQ(bitmap_slots[i], bitmap_pool + 248 * i) << i;
        EXPECT_EQ(bitmap_width(bitmap_slots[i]), 240);
        EXPECT_EQ(bitmap_height(bitmap_slots[i]), 8);
    }
    EXPECT_EQ(pool_cursor, bitmap_pool + 3968);
}

// Damaged pictures: each is refused with the loader's file lines, whatever its
// header claims; none may read or write out of bounds on the way.
TEST_F(Loaders, DamagedPicturesEndTheProgramCleanly) {
    // The item's full length; less the 6 header bytes, its block can be at most 2117 bytes long.
    const uint32_t p0_len = 2123;
    const struct {
        const char* name;
        // Picture 0 starts the file, so offsets 0, 2 and 4 are its width, height and block length.
        // 0xFFF8 reads as -8. The block stands for 3840 bytes, while heights 127 and 129 ask for
        // 3810 and 3870. A block of 2 bytes can hold one run, at most 128 bytes.
        std::function<void(std::vector<uint8_t>&)> change;
    } cases[] = {
        {"negative width", [](auto& f) { put16(f, 0, 0xFFF8); }},
        {"negative height", [](auto& f) { put16(f, 2, 0x8000); }},
        {"larger than the pool", [](auto& f) { put16(f, 0, 32767), put16(f, 2, 32767); }},
        {"block longer than the item", [=](auto& f) { put16(f, 4, p0_len - 6 + 1); }},
        {"block longer than the staging area", [](auto& f) { put16(f, 4, 4001); }},
        {"empty block", [](auto& f) { put16(f, 4, 0); }},
        {"decodes to more than the picture", [](auto& f) { put16(f, 2, 127); }},
        {"decodes to less than the picture", [](auto& f) { put16(f, 2, 129); }},
        {"block shorter than it stands for", [](auto& f) { put16(f, 4, get16(f, 4) - 1); }},
        {"size beyond what the block can hold", [](auto& f) { put16(f, 4, 2); }},
        {"file ends inside the block", [](auto& f) { f.resize(1000); }},
        {"file ends inside the header", [](auto& f) { f.resize(3); }},
    };
    for (const auto& c : cases) {
        // Starts again from the undamaged sample, so the changes of one case do not carry over to
        // the next.
        open_changed(c.change);
        reset_bitmap_pool();
        ExitResult r = run_to_exit([] { fetch_bitmap(0); });
        EXPECT_EQ(r.exit_code, 1) << c.name;
        // A header of 32767 by 32767 must give this text too, not the pool's out of memory, so the
        // loader has to refuse it before asking for the space.
        EXPECT_EQ(r.out, PICTURE_FILE_ERROR) << c.name;
    }
}

TEST_F(Loaders, DamagedScreensEndTheProgramCleanly) {
    // The last screen ends at 137267, where the scripts begin. A block one byte too long would
    // still find bytes in the file, so only a check against the item's length can catch it.
    const size_t s48 = 136966, len = 301;
    const struct {
        const char* name;
        // The first length word is at s48 and the second at s48 + 2 + the first length. The two
        // words leave 297 bytes for blocks, so a first length of 298 already overruns. A plane is
        // 640 bytes, which makes 639 and 641 the nearest wrong sizes.
        std::function<void(std::vector<uint8_t>&)> change;
    } cases[] = {
        {"first block empty", [=](auto& f) { put16(f, s48, 0); }},
        {"first block past the item", [=](auto& f) { put16(f, s48, len - 4 + 1); }},
        {"first block larger than the staging area", [=](auto& f) { put16(f, s48, 4001); }},
        {"second block past the item",
         [=](auto& f) { put16(f, s48 + 2 + get16(f, s48), get16(f, s48 + 2 + get16(f, s48)) + 1); }},
        {"first plane stands for 639 bytes", [=](auto& f) { reencode(f, s48 + 2, 639); }},
        {"second plane stands for 641 bytes",
         [=](auto& f) { reencode(f, s48 + 4 + get16(f, s48), 641); }},
        {"file ends inside the screen", [=](auto& f) { f.resize(s48 + 100); }},
    };
    for (const auto& c : cases) {
        open_changed(c.change);
        ExitResult r = run_to_exit([] { get_screen(48); });
        EXPECT_EQ(r.exit_code, 1) << c.name;
        EXPECT_EQ(r.out, SCREEN_FILE_ERROR) << c.name;
    }
}

}  // namespace
