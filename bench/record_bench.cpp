// The screen's recording: what one screen handed to it costs, when it changed a
// line of text (the common case), the whole screen, or nothing at all.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "machine/machine_screen.h"
#include "machine/record_gif.h"

namespace {

void BM_RecordScreen(benchmark::State& state) {
    const int rows_changed = static_cast<int>(state.range(0));  // of the 200
    std::vector<uint8_t> px(CGA_WIDTH * CGA_HEIGHT, 1);
    HostFrame f;
    f.kind = HostFrame::Kind::cga;
    f.width = CGA_WIDTH;
    f.height = CGA_HEIGHT;
    f.pixels = px.data();
    f.palette = cga_palette3;
    const std::string path = "/tmp/vireo-record-bench-" + std::to_string(getpid()) + ".gif";
    std::string err;
    auto rec = start_gif_recording(path, f, 1, err);
    if (!rec) {
        state.SkipWithError(err.c_str());
        return;
    }
    uint64_t tick = 0;
    for (auto _ : state) {
        // Text-like stripes in the changed rows, another pattern each time.
        for (int y = 0; y < rows_changed; ++y)
            for (int x = 0; x < CGA_WIDTH; ++x)
                px[y * CGA_WIDTH + x] = static_cast<uint8_t>(((x / 3 + y + tick) % 5 == 0) ? 0 : 3);
        rec->show(f, ++tick);
    }
    rec->finish(f, tick + 1);
    unlink(path.c_str());
}
BENCHMARK(BM_RecordScreen)->Arg(0)->Arg(8)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace
