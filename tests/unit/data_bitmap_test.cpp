// The bitmap pool and the Bitmap operations: pool edges, the fatal lines,
// cutting, inverting, blanking, and the check for a reference into the pool.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "data/bitmap.h"
#include "display/display.h"
#include "support/exit_capture.h"
#include "support/machine_fixture.h"

namespace {

// Exercises a pool that hands out bytes in order from a fixed array: bitmap_alloc returns the
// place at pool_cursor and moves the cursor up, new_bitmap puts an 8-byte header before the rows,
// and reset_bitmap_pool goes back to the first byte. The fixture resets the pool before each test,
// so expected offsets count from 0. Requests that must fail end the program, so they go through
// run_to_exit, which reports the exit code and the output.
class BitmapPool : public ::testing::Test {
protected:
    void SetUp() override {
        start_test_machine();
        reset_bitmap_pool();
    }
    static int used() { return static_cast<int>(pool_cursor - bitmap_pool); }
};

TEST_F(BitmapPool, FiveScreensFitAndTheSixthEndsTheProgram) {
    // A screen takes 8 + 30 * 128 = 3848 bytes, so five take 19240; a sixth would reach 23088,
    // more than the pool has.
    for (int i = 0; i < 5; i++) new_bitmap(240, 128);
    EXPECT_EQ(used(), 19240);
    ExitResult r = run_to_exit([] { new_bitmap(240, 128); });
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, "\nBITMAP MEMORY:  Program exit.\nOut of memory.");
}

TEST_F(BitmapPool, ExactlyFullIsAllowedOneMoreByteIsNot) {
    bitmap_alloc(BITMAP_POOL_SIZE - 1);
    EXPECT_EQ(bitmap_alloc(1), bitmap_pool + BITMAP_POOL_SIZE - 1);
    EXPECT_EQ(used(), BITMAP_POOL_SIZE);
    // A request for 0 bytes succeeds even on a full pool. The pointer it gives is one past the end
    // and must not be written through.
    EXPECT_EQ(bitmap_alloc(0), bitmap_pool + BITMAP_POOL_SIZE);
    EXPECT_EQ(run_to_exit([] { bitmap_alloc(1); }).exit_code, 1);
}

TEST_F(BitmapPool, ResetStartsOverAtTheFirstByte) {
    new_bitmap(13, 10);
    new_bitmap(240, 128);
    reset_bitmap_pool();
    EXPECT_EQ(new_bitmap(8, 8), bitmap_pool);
}

TEST_F(BitmapPool, SizesAndHeader) {
    const struct {
        int16_t w, h;
        // The size is 8 + (width rounded up to whole bytes) * height: 13 by 10 gives 8 + 2 * 10 =
        // 28, and a height of 0 leaves the header alone.
        int bytes;
    } cases[] = {{13, 10, 28}, {1, 5, 13}, {240, 8, 248}, {240, 128, 3848}, {0, 0, 8}, {9, 0, 8}};
    for (const auto& c : cases) {
        reset_bitmap_pool();
        Bitmap* b = new_bitmap(c.w, c.h);
        EXPECT_EQ(used(), c.bytes) << c.w << "x" << c.h;
        // Four words, low byte first: 1, 1, width, height. The high bytes can be written as 0
        // because the sizes in the table stay below 256.
        const uint8_t header[8] = {1, 0, 1, 0, static_cast<uint8_t>(c.w), 0,
                                   static_cast<uint8_t>(c.h), 0};
        EXPECT_EQ(memcmp(b, header, 8), 0);
    }
}

TEST_F(BitmapPool, NegativeSizeIsRefusedNotCarvedBackwards) {
    new_bitmap(240, 128);
    // In the last pair both sizes are negative, so their product is positive. The expected message
    // therefore needs the sizes themselves tested, not just the byte count.
    for (auto wh : {std::pair<int16_t, int16_t>{-1, 8}, {8, -1}, {-32768, -32768}}) {
        ExitResult r = run_to_exit([wh] { new_bitmap(wh.first, wh.second); });
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_EQ(r.out, "\nBITMAP MEMORY:  Program exit.\nBad bitmap size, " +
                             std::to_string(wh.first) + " by " + std::to_string(wh.second) + ".");
    }
    EXPECT_EQ(run_to_exit([] { bitmap_alloc(-8); }).exit_code, 1);
}

TEST_F(BitmapPool, InvertTouchesTheDataOnlyAndTwiceRestores) {
    // Painted before the Bitmap is made, so the byte after it has a known value. Header and data
    // take 8 + 2 * 3 = 14 bytes, which makes that byte number 14.
    memset(bitmap_pool, 0x55, 64);
    Bitmap* b = new_bitmap(13, 3);  // 6 data bytes, padding bits included
    for (int i = 0; i < 6; i++) bitmap_data(b)[i] = static_cast<uint8_t>(i * 37);
    invert_bitmap(b);
    // The ~ works on an int, so the cast is needed to compare bytes: for i = 1, 37 (0x25) becomes
    // 0xDA.
    for (int i = 0; i < 6; i++) EXPECT_EQ(bitmap_data(b)[i], static_cast<uint8_t>(~(i * 37)));
    EXPECT_EQ(bitmap_pool[14], 0x55);  // the byte after the data
    EXPECT_EQ(bitmap_width(b), 13);
    invert_bitmap(b);
    for (int i = 0; i < 6; i++) EXPECT_EQ(bitmap_data(b)[i], static_cast<uint8_t>(i * 37));
}

// A source Bitmap in exactly sized storage, so a read past its data is caught.
std::vector<uint8_t> source_bitmap(int16_t w, int16_t h, const std::vector<uint8_t>& rows) {
    std::vector<uint8_t> s(8 + rows.size());
    set_bitmap_header(s.data(), w, h);
    std::copy(rows.begin(), rows.end(), s.begin() + 8);
    return s;
}

TEST_F(BitmapPool, CutShiftsBytesAndReadsNothingBeyondTheSource) {
    std::vector<uint8_t> row(30);
    for (int i = 0; i < 30; i++) row[i] = static_cast<uint8_t>(0xAB + 0x22 * i);
    // Fixed bytes for the cases below: 0xAB, 0xCD for the shifted cut, and 0x01 so that only the
    // last pixel of the row is set.
    row[0] = 0xAB, row[1] = 0xCD, row[29] = 0x01;
    std::vector<uint8_t> rows = row;
    rows.insert(rows.end(), row.begin(), row.end());
    std::vector<uint8_t> src = source_bitmap(240, 2, rows);

    const struct {
        int16_t x, w;
        // From x 4, the low half of 0xAB and the high half of 0xCD join to 0xBC. From x 236, the
        // low half of 0x01 moves up to give 0x10; from x 239 its single set bit becomes 0x80.
        std::vector<uint8_t> want;  // the destination's bytes in each row
    } cases[] = {
        {4, 8, {0xBC}},                        // the worked example
        {8, 16, {row[1], row[2]}},             // whole bytes
        {239, 1, {0x80}},                      // the last pixel of the row
        {236, 4, {0x10}},                      // bits beyond the row come in as 0
        {0, 240, row},
    };
    for (const auto& c : cases) {
        reset_bitmap_pool();
        Bitmap* d = new_bitmap(c.w, 2);
        cut_bitmap(d, c.x, 0, c.w, 2, src.data());
        EXPECT_EQ(bitmap_width(d), c.w);
        EXPECT_EQ(bitmap_height(d), 2);
        size_t r = c.want.size();
        EXPECT_EQ(std::vector<uint8_t>(bitmap_data(d), bitmap_data(d) + r), c.want) << "x " << c.x;
        // The second row starts r bytes on, with no gap between rows. Both source rows are alike,
        // so the same bytes are wanted.
        EXPECT_EQ(std::vector<uint8_t>(bitmap_data(d) + r, bitmap_data(d) + 2 * r), c.want);
    }
    // A rectangle that strays below and right of the source reads zeros there.
    reset_bitmap_pool();
    Bitmap* d = new_bitmap(16, 3);
    // Column 232 is the start of byte 29 and row 1 is the last row, so just the first of the six
    // destination bytes has a source.
    cut_bitmap(d, 232, 1, 16, 3, src.data());
    const uint8_t want[6] = {row[29], 0, 0, 0, 0, 0};
    EXPECT_EQ(memcmp(bitmap_data(d), want, 6), 0);
}

TEST_F(BitmapPool, BlankAreaShowsALightRectangle) {
    Bitmap* dark = new_bitmap(240, 128);
    memset(bitmap_data(dark), 0xFF, 3840);
    // The display is made dark first, so the zeros read back later can come only from blank_area.
    put_bitmap(0, 0, dark);
    int before = used();
    blank_area(0, 0, 240, 128);
    // blank_area leaves a Bitmap of 8 + 3840 bytes in the pool, so a call costs that space until
    // the next reset.
    EXPECT_EQ(used() - before, 3848);
    Bitmap* back = new_bitmap(240, 128);
    read_region(back, 0, 0, 240, 128);
    EXPECT_EQ(std::vector<uint8_t>(bitmap_data(back), bitmap_data(back) + 3840),
              std::vector<uint8_t>(3840, 0));

    ExitResult r = run_to_exit([] { blank_area(1, 0, 240, 128); });
    EXPECT_EQ(r.exit_code, 1);
    // The message names PUT_BITMAP: the refusal comes from putting the blank Bitmap on the
    // display, not from a check of blank_area's own.
    EXPECT_EQ(r.out, "\nPUT_BITMAP: Program exit.\nBitmap won't fit.\nx = 1  y = 0  w = 240  h = 128");
}

TEST_F(BitmapPool, InPoolOnlyForWholeWellFormedRecords) {
    Bitmap* ok = new_bitmap(240, 8);
    uint8_t outside[16] = {1, 0, 1, 0, 8, 0, 1, 0};
    // An 8 by 1 record takes exactly these 9 bytes. With height 2 it needs 10 and runs one past
    // the end.
    uint8_t* last = bitmap_pool + BITMAP_POOL_SIZE - 9;  // room for 8 + 1 bytes
    const struct {
        const char* name;
        uint8_t* at;
        int16_t w, h;
        uint16_t first = 1;
        bool want;
    } cases[] = {
        {"a made Bitmap", ok, 240, 8, 1, true},
        {"outside the pool", outside, 8, 1, 1, false},
        {"record ends on the pool's last byte", last, 8, 1, 1, true},
        {"record one byte past the end", last, 8, 2, 1, false},
        {"header past the end", bitmap_pool + BITMAP_POOL_SIZE - 4, 0, 0, 1, false},
        {"negative width", ok, -8, 1, 1, false},
        {"negative height", ok, 8, -1, 1, false},
        {"huge size", ok, 32767, 32767, 1, false},
        {"first word not 1", ok, 8, 1, 0, false},
    };
    for (const auto& c : cases) {
        // The header of the record past the end cannot be written; its place alone refuses it.
        if (c.at != outside && c.at - bitmap_pool <= BITMAP_POOL_SIZE - 8) {
            // Several cases reuse one place, so the header is written anew before each check. The
            // low byte of the first word goes in last, over what the header call put there.
            set_bitmap_header(c.at, c.w, c.h);
            c.at[0] = static_cast<uint8_t>(c.first);
        }
        EXPECT_EQ(bitmap_in_pool(c.at), c.want) << c.name;
    }
    EXPECT_FALSE(bitmap_in_pool(nullptr));
}

}  // namespace
