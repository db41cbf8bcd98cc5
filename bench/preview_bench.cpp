// The print preview's pages: drawing one page's dots, and writing it as a PNG
// at each zlib level, on a page of a real print-out (the file named by
// VIREO_BENCH_PCL, as bench/preview.sh makes it: its third page, ten pictures).
// The bytes counter is the size of the PNG file, to weigh against the time.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "pcl_parse.h"
#include "pcl_render.h"

namespace {

const PclPage* bench_page() {
    static PclDocument doc;
    static bool read = false;
    if (!read) {
        read = true;
        const char* path = std::getenv("VIREO_BENCH_PCL");
        if (!path) return nullptr;
        std::ifstream in(path, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
        PclError err;
        if (!parse_pcl(bytes.data(), bytes.size(), doc, err)) doc.pages.clear();
    }
    return doc.pages.size() > 2 ? &doc.pages[2] : nullptr;
}

void BM_PreviewPageDots(benchmark::State& state) {
    const PclPage* page = bench_page();
    if (!page) return state.SkipWithError("VIREO_BENCH_PCL names no print file of three pages");
    for (auto _ : state) {
        cairo_surface_t* s = render_page_dots(*page);
        benchmark::DoNotOptimize(s);
        cairo_surface_destroy(s);
    }
}
BENCHMARK(BM_PreviewPageDots)->Unit(benchmark::kMillisecond);

void BM_PreviewPagePng(benchmark::State& state) {
    const PclPage* page = bench_page();
    if (!page) return state.SkipWithError("VIREO_BENCH_PCL names no print file of three pages");
    const std::string path = "/tmp/vireo-bench-page.png";
    std::string err;
    for (auto _ : state)
        if (!write_page_png(*page, path, err, static_cast<int>(state.range(0))))
            return state.SkipWithError(err.c_str());
    struct stat st {};
    stat(path.c_str(), &st);
    state.counters["png_bytes"] = static_cast<double>(st.st_size);
    std::remove(path.c_str());
}
BENCHMARK(BM_PreviewPagePng)->DenseRange(0, 9)->Unit(benchmark::kMillisecond);

}  // namespace
