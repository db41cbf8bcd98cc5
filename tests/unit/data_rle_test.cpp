// Run-length blocks: the decoder against the format's examples and against
// damaged blocks, and the encoder against an exhaustive model of every packet
// choice.
#include <gtest/gtest.h>

#include <bitset>
#include <cstring>
#include <random>
#include <set>
#include <vector>

#include "data/rl_decode.h"
#include "data/rl_encode.h"

namespace {

std::vector<uint8_t> decode(const std::vector<uint8_t>& block, size_t size, uint16_t* result,
                            bool* damaged) {
    std::vector<uint8_t> out(size, 0xEE);
    *result = rl_decode(out.data(), block.data(), static_cast<uint16_t>(block.size()), size, damaged);
    return out;
}

TEST(RlDecode, WorkedExample) {
    uint16_t result;
    bool damaged = true;
    auto out = decode({0x02, 0x41, 0x42, 0x43, 0x84, 0x00}, 8, &result, &damaged);
    EXPECT_EQ(out, (std::vector<uint8_t>{0x41, 0x42, 0x43, 0, 0, 0, 0, 0}));
    EXPECT_EQ(result, 8);
    EXPECT_FALSE(damaged);
}

TEST(RlDecode, PacketLimits) {
    std::vector<uint8_t> literal128 = {0x7F};
    for (int i = 0; i < 128; i++) literal128.push_back(static_cast<uint8_t>(i));
    std::vector<uint8_t> blanks;
    for (int i = 0; i < 5; i++) blanks.insert(blanks.end(), {0xFF, 0x20});

    const struct {
        const char* name;
        std::vector<uint8_t> block;
        std::vector<uint8_t> want;
    } cases[] = {
        {"run of one", {0x80, 0x5A}, std::vector<uint8_t>(1, 0x5A)},
        {"run of 128", {0xFF, 0x5A}, std::vector<uint8_t>(128, 0x5A)},
        {"literal of one", {0x00, 0x77}, {0x77}},
        {"literal of 128", literal128, std::vector<uint8_t>(literal128.begin() + 1, literal128.end())},
        {"plane of blanks from 10 bytes", blanks, std::vector<uint8_t>(640, 0x20)},
    };
    for (const auto& c : cases) {
        uint16_t result;
        bool damaged = true;
        auto out = decode(c.block, c.want.size(), &result, &damaged);
        EXPECT_EQ(out, c.want) << c.name;
        EXPECT_EQ(result, c.want.size()) << c.name;
        EXPECT_FALSE(damaged) << c.name;
    }
}

// Damaged blocks: the result still sums the packets' n, nothing is read past the
// block or written past the destination (the vectors are exactly sized, so the
// sanitizers see any stray access), and the block is reported.
TEST(RlDecode, DamagedBlocksStayInsideTheirBuffers) {
    const struct {
        const char* name;
        std::vector<uint8_t> block;
        size_t dest_size;
        uint16_t result;
        std::vector<uint8_t> want;  // what lands in dest
    } cases[] = {
        {"literal claims more than the block holds", {0x05, 1, 2}, 8, 6,
         {1, 2, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}},
        {"run without its value byte", {0x80, 9, 0x83}, 4, 5, {9, 0xEE, 0xEE, 0xEE}},
        {"runs beyond the destination", {0xFF, 7, 0xFF, 7}, 3, 256, {7, 7, 7}},
        {"literal beyond the destination", {0x03, 1, 2, 3, 4}, 2, 4, {1, 2}},
        {"empty block", {}, 2, 0, {0xEE, 0xEE}},
        {"nothing fits a zero-sized destination", {0x81, 1}, 0, 2, {}},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> block(c.block);  // exactly sized copy
        uint16_t result;
        bool damaged = false;
        auto out = decode(block, c.dest_size, &result, &damaged);
        EXPECT_EQ(result, c.result) << c.name;
        EXPECT_EQ(out, c.want) << c.name;
        EXPECT_TRUE(damaged) << c.name;
    }
}

// Every way of cutting small data into packets, and the block lengths they give.
void all_lengths(const std::vector<uint8_t>& d, size_t at, size_t len, std::set<size_t>& out) {
    if (at == d.size()) {
        out.insert(len);
        return;
    }
    for (size_t m = 1; m <= 128 && at + m <= d.size(); m++) {
        all_lengths(d, at + m, len + m + 1, out);  // literal
        bool same = true;
        for (size_t i = at; i < at + m; i++) same = same && d[i] == d[at];
        if (same) all_lengths(d, at + m, len + 2, out);  // run
    }
}

std::vector<uint8_t> roundtrip(const std::vector<uint8_t>& block, size_t size) {
    std::vector<uint8_t> out(size);
    bool damaged = true;
    uint16_t r = rl_decode(out.data(), block.data(), static_cast<uint16_t>(block.size()), size, &damaged);
    EXPECT_FALSE(damaged);
    EXPECT_EQ(r, size);
    return out;
}

TEST(RlEncode, ExactLengthsAreExactlyThePossibleOnes) {
    const std::vector<std::vector<uint8_t>> samples = {
        {1}, {4, 4}, {4, 4, 4}, {1, 2, 3}, {1, 1, 2, 2, 2}, {0, 0, 0, 0, 0, 0, 0, 0},
        {9, 1, 1, 1, 9, 9, 2}, {5, 5, 5, 6, 6, 6, 6},
    };
    for (const auto& d : samples) {
        std::set<size_t> possible;
        all_lengths(d, 0, 0, possible);
        std::vector<bool> reach = rl_reachable_lengths(d.data(), d.size(), 2 * d.size() + 3);
        EXPECT_EQ(rl_shortest_length(d.data(), d.size()), *possible.begin());
        for (size_t len = 0; len <= 2 * d.size() + 3; len++) {
            bool want = possible.count(len) > 0;
            EXPECT_EQ(reach[len], want) << "size " << d.size() << " length " << len;
            std::vector<uint8_t> block;
            ASSERT_EQ(rl_encode_exact(d.data(), d.size(), len, block), want) << len;
            if (!want) continue;
            EXPECT_EQ(block.size(), len);
            EXPECT_EQ(roundtrip(block, d.size()), d);
        }
    }
}

// Picture-sized data: long runs beyond 128, noise, and a mixture; every length
// from the shortest to twice the size that the sets call possible is produced.
TEST(RlEncode, PictureSizedDataRoundTripsAtEveryPossibleLength) {
    std::mt19937 rng(7);
    std::vector<uint8_t> mixed(3840, 0);
    for (size_t i = 0; i < mixed.size(); i++)
        if (i % 700 > 500) mixed[i] = static_cast<uint8_t>(rng() & 3);
    std::vector<uint8_t> noise(300);
    for (auto& b : noise) b = static_cast<uint8_t>(rng());
    const std::vector<std::vector<uint8_t>> samples = {std::vector<uint8_t>(3840, 0xFF), mixed, noise};

    for (const auto& d : samples) {
        std::vector<uint8_t> shortest = rl_encode(d.data(), d.size());
        EXPECT_EQ(roundtrip(shortest, d.size()), d);
        size_t top = 2 * d.size();
        std::vector<bool> reach = rl_reachable_lengths(d.data(), d.size(), top);
        EXPECT_TRUE(reach[shortest.size()]);
        for (size_t len = 0; len < shortest.size(); len++) ASSERT_FALSE(reach[len]) << len;
        EXPECT_TRUE(reach[top]);
        // The ends, the lengths just above the shortest, and a spread between.
        const size_t low = shortest.size();
        for (size_t len : {low, low + 1, low + 2, low + 3, (low + top) / 3, (low + top) / 2,
                           top - 1, top}) {
            std::vector<uint8_t> block;
            ASSERT_EQ(rl_encode_exact(d.data(), d.size(), len, block), bool(reach[len])) << len;
            if (reach[len]) {
                EXPECT_EQ(block.size(), len);
                EXPECT_EQ(roundtrip(block, d.size()), d) << len;
            }
        }
    }
}

// Long data, where literals and runs meet the 128-byte packet limit, against
// a plain model that tries every packet ending at every position.
TEST(RlEncode, ReachableLengthsMatchAPlainModelOnLongData) {
    std::vector<uint8_t> d(200, 0x11);                   // a run longer than one packet
    for (int i = 0; i < 150; i++) d.push_back(static_cast<uint8_t>(i * 31 + 5));  // a long literal
    d.insert(d.end(), 130, 0x00);
    d.insert(d.end(), {1, 1, 2, 2, 2, 3});
    const size_t n = d.size();
    std::vector<std::bitset<1024>> model(n + 1);
    model[0][0] = true;
    for (size_t j = 1; j <= n; j++)
        for (size_t m = 1; m <= 128 && m <= j; m++) {
            model[j] |= model[j - m] << (m + 1);
            bool same = true;
            for (size_t i = j - m; i < j; i++) same = same && d[i] == d[j - 1];
            if (same) model[j] |= model[j - m] << 2;
        }
    std::vector<bool> reach = rl_reachable_lengths(d.data(), n, 2 * n);
    for (size_t len = 0; len <= 2 * n; len++) ASSERT_EQ(reach[len], model[n][len]) << len;
}

TEST(RlEncode, ShortestUsesFullRuns) {
    std::vector<uint8_t> blanks(640, 0x20);
    EXPECT_EQ(rl_encode(blanks.data(), blanks.size()),
              (std::vector<uint8_t>{0xFF, 0x20, 0xFF, 0x20, 0xFF, 0x20, 0xFF, 0x20, 0xFF, 0x20}));
    std::vector<uint8_t> block;
    EXPECT_FALSE(rl_encode_exact(blanks.data(), blanks.size(), 11, block));  // 5 runs cannot grow by 1
    EXPECT_TRUE(rl_encode_exact(blanks.data(), blanks.size(), 12, block));
}

}  // namespace
