// The PC display's hot paths: expanding a full screen into the library's image
// record, putting it, reading it back; and the cost of one redraw in the
// window host (under a display, e.g. xvfb-run) and in the terminal host.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "data/bitmap.h"
#include "display/pc_display.h"
#include "host/common/host_look.h"
#include "host/headless/headless.h"
#include "host/terminal/terminal_draw.h"
#include "host/window/window_host.h"
#include "machine/machine_core.h"
#include "seam/host.h"
#include "seam/machine.h"

namespace {

std::vector<uint8_t> full_screen_bitmap() {
    std::vector<uint8_t> b(8 + 30 * 128);
    std::mt19937 rng(1);
    for (size_t i = 8; i < b.size(); ++i) b[i] = static_cast<uint8_t>(rng());
    set_bitmap_header(b.data(), 240, 128);
    return b;
}

void start_pc() {
    static bool started = false;
    if (started) return;
    started = true;
    MachineSettings s;
    s.machine = MachineSettings::Kind::pc;
    s.clock = MachineSettings::Clock::virtual_clock;
    static Machine machine(s, make_headless_host());
    machine.start();
    pc_init_display();
}

void BM_ExpandPixelsFullScreen(benchmark::State& state) {
    auto b = full_screen_bitmap();
    std::vector<uint8_t> out(IMAGE_BUFFER_SIZE);
    for (auto _ : state) {
        expand_pixels(out.data() + 4, bitmap_data(b.data()), 240, 128, screen_nibbles);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * 30 * 128);
}
BENCHMARK(BM_ExpandPixelsFullScreen);

void BM_PutBitmapFullScreen(benchmark::State& state) {
    start_pc();
    auto b = full_screen_bitmap();
    for (auto _ : state) pc_put_bitmap(0, 0, b.data());
}
BENCHMARK(BM_PutBitmapFullScreen);

void BM_ReadRegionFullScreen(benchmark::State& state) {
    start_pc();
    auto b = full_screen_bitmap();
    pc_put_bitmap(0, 0, b.data());
    std::vector<uint8_t> back(b.size());
    set_bitmap_header(back.data(), 240, 128);
    for (auto _ : state) {
        pc_read_region(back.data(), 0, 0, 240, 128);
        benchmark::DoNotOptimize(back.data());
    }
}
BENCHMARK(BM_ReadRegionFullScreen);

struct NoInput : HostInput {
    void host_key(uint16_t) override {}
    void host_ctrl(bool) override {}
    void host_interrupt() override {}
};

// One present in the window: the comparison with what is shown, then the
// scaling into the window's surface and the send of what changed, for every
// pixel changed (range 2), one 8 by 8 mark (range 1) or nothing (range 0, the
// comparison alone). Needs a display; skipped without one.
void BM_WindowPresent(benchmark::State& state) {
    start_pc();
    // One window for every case, open to the end.
    static std::unique_ptr<Host> host =
        window_host_available() ? make_window_host() : std::unique_ptr<Host>();
    static bool open = host && host->open_screen(the_machine().screen.frame());
    if (!open) {
        state.SkipWithError("no window could be opened (run under xvfb-run)");
        return;
    }
    HostFrame f = the_machine().screen.frame();
    uint8_t* cga_pixels = the_machine().screen.cga_pixels;
    NoInput input;
    const int64_t change = state.range(0);
    for (auto _ : state) {
        if (change == 2) {
            for (int i = 0; i < CGA_WIDTH * CGA_HEIGHT; ++i) cga_pixels[i] ^= 1;
        } else if (change == 1) {
            for (int y = 96; y < 104; ++y)
                for (int x = 156; x < 164; ++x) cga_pixels[y * CGA_WIDTH + x] ^= 1;
        }
        host->present(f);
        host->poll(input);
    }
}
BENCHMARK(BM_WindowPresent)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// The terminal's redraw: the frame into cells, then the output for what
// changed, all of it (range 1) or one cell (range 0).
void BM_TerminalRedraw(benchmark::State& state) {
    start_pc();
    HostFrame f = the_machine().screen.frame();
    uint8_t* cga_pixels = the_machine().screen.cga_pixels;
    TermPicture shown, next;
    term_picture(f, host_look(f), shown);
    bool all = state.range(0) != 0;
    std::string out;
    size_t bytes = 0;
    for (auto _ : state) {
        cga_pixels[33 * 320 + 40] ^= 1;  // one pixel changes each time
        term_picture(f, host_look(f), next);
        out.clear();
        term_diff(all ? TermPicture{} : shown, next, 1, 1, host_look(f), TermColours::palette256, out);
        bytes += out.size();
        std::swap(shown, next);
    }
    state.counters["bytes_per_redraw"] = static_cast<double>(bytes) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_TerminalRedraw)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
