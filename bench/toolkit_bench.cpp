// The data toolkit's build: the placeholder demonstration in content/ from
// its sources to the checked file, and a file whose every item is as full as
// its directory entry, the worst case for the exact-length encoder.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "builder.h"
#include "checker.h"
#include "data/data_writer.h"
#include "data/directory.h"
#include "data_items.h"

namespace {

const std::string kContent = [] {
    std::string here = __FILE__;
    return here.substr(0, here.rfind("/bench/")) + "/content";
}();

void BM_BuildContent(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<uint8_t> file;
        Diagnostics d;
        if (!build_data(kContent, file, d)) state.SkipWithError("content/ does not build");
        benchmark::DoNotOptimize(file.data());
    }
}
BENCHMARK(BM_BuildContent)->Unit(benchmark::kMillisecond);

// Pictures of random pixels with half as many data bytes as their block has,
// and text screens with as many random characters as their entry holds: no
// item is a filler, every block is packed to length.
DataContents full_contents() {
    std::mt19937 rng(3);
    DataContents c;
    for (int n = 0; n < PICTURE_COUNT; n++) {
        const int half = static_cast<int>(picture_item_length(n) - 6) / 2 + 1;
        int w = 240, h = (half + 29) / 30;
        if (h < 1) h = 1;
        if (half < 30) w = 8 * half, h = 1;
        DataPicture p{static_cast<int16_t>(w), static_cast<int16_t>(h), {}};
        p.rows.resize(static_cast<size_t>((w + 7) / 8) * h);
        // A 2-byte block is a single run: those pictures stay light.
        if (picture_item_length(n) - 6 > 2)
            for (uint8_t& b : p.rows) b = static_cast<uint8_t>(rng());
        c.pictures[n] = p;
    }
    for (int n = 0; n < SCREEN_COUNT; n++) {
        DataScreen s = blank_screen();
        const int k = static_cast<int>((screen_item_length(n) - 30) * 9 / 10);
        for (int i = 0; i < k; i++) s.chars[i] = static_cast<uint8_t>(rng());
        c.screens[n] = s;
    }
    return c;
}

void BM_BuildFullFile(benchmark::State& state) {
    const DataContents c = full_contents();
    for (auto _ : state) {
        std::vector<uint8_t> file;
        std::string err;
        if (!build_data_file(c, file, err)) state.SkipWithError(err.c_str());
        DataItems items;
        read_data_items(file, items);
        Diagnostics d;
        check_data_items(items, d);
        benchmark::DoNotOptimize(file.data());
    }
}
BENCHMARK(BM_BuildFullFile)->Unit(benchmark::kMillisecond);

}  // namespace
