// The data code's per-frame work: decoding a full-screen picture, rendering a
// whole text screen, cutting the one-pixel column of a wipe step; and, for the
// data toolkit, encoding a picture to an exact length.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "data/bitmap.h"
#include "data/rl_decode.h"
#include "data/rl_encode.h"
#include "data/text_font.h"
#include "data/text_screen.h"

namespace {

// A screen-sized picture of mixed runs and detail, as the stored pictures are.
std::vector<uint8_t> sample_rows() {
    // The fixed seed gives the same picture on every call, so timings from separate runs can be
    // compared.
    std::mt19937 rng(11);
    std::vector<uint8_t> rows(3840, 0);
    // 240 bytes are eight rows of 30, so in each such band the first three rows (90 bytes) are
    // random and the other five stay zero.
    for (size_t i = 0; i < rows.size(); i++)
        if (i % 240 < 90) rows[i] = static_cast<uint8_t>(rng());
    return rows;
}

void BM_RlDecodeFullScreen(benchmark::State& state) {
    std::vector<uint8_t> rows = sample_rows();
    // Encoded before the loop, so that only the decoding is timed.
    std::vector<uint8_t> block = rl_encode(rows.data(), rows.size());
    std::vector<uint8_t> out(rows.size());
    for (auto _ : state) {
        rl_decode(out.data(), block.data(), static_cast<uint16_t>(block.size()), out.size());
        benchmark::DoNotOptimize(out.data());
    }
    // Throughput counts the decoded bytes, 3840 an iteration, not the shorter or longer block
    // read.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(out.size()));
}
BENCHMARK(BM_RlDecodeFullScreen);

void BM_RenderTextScreen(benchmark::State& state) {
    std::vector<uint8_t> chars(640), attrs(640, 0x07), rows(16 * 240);
    // Codes run from 32 to 126 and start over, so the cells go through all of printable ASCII.
    for (size_t i = 0; i < chars.size(); i++) chars[i] = static_cast<uint8_t>(32 + i % 95);
    // The first text row alone gets the nibbles of 0x07 swapped, so both attributes are rendered.
    for (size_t i = 0; i < 40; i++) attrs[i] = 0x70;
    for (auto _ : state) {
        for (int r = 0; r < 16; r++)
            render_text_row(rows.data() + 240 * r, chars.data() + 40 * r, attrs.data() + 40 * r, 40,
                            text_font);
        benchmark::DoNotOptimize(rows.data());
    }
}
BENCHMARK(BM_RenderTextScreen);

void BM_CutColumn(benchmark::State& state) {
    // The library may call this function several times while it settles the iteration count;
    // without the reset each call would take two more bitmaps from the pool.
    reset_bitmap_pool();
    Bitmap* source = new_bitmap(240, 128);
    std::vector<uint8_t> rows = sample_rows();
    std::copy(rows.begin(), rows.end(), bitmap_data(source));
    Bitmap* column = new_bitmap(1, 128);
    int16_t x = 0;
    for (auto _ : state) {
        cut_bitmap(column, x, 0, 1, 128, source);
        benchmark::DoNotOptimize(column);
        // Going from 239 back to 0 keeps the column inside the source and times every bit position
        // within a byte.
        x = static_cast<int16_t>((x + 1) % 240);
    }
}
BENCHMARK(BM_CutColumn);

void BM_RlEncodeExactFullScreen(benchmark::State& state) {
    std::vector<uint8_t> rows = sample_rows();
    // The target is 200 bytes more than the plain encoding takes, so the encoder has to stretch
    // the block to reach it.
    size_t length = rl_encode(rows.data(), rows.size()).size() + 200;
    std::vector<uint8_t> block;
    for (auto _ : state) {
        rl_encode_exact(rows.data(), rows.size(), length, block);
        benchmark::DoNotOptimize(block.data());
    }
}
BENCHMARK(BM_RlEncodeExactFullScreen)->Unit(benchmark::kMillisecond);

}  // namespace
