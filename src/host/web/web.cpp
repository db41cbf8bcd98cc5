// The web host: the machine's screen on a canvas of the page, its keys from the
// page's key events, mapped as the window host maps them. The program runs as
// it does everywhere; its waits yield to the browser (Asyncify) and come back
// when the time is up or a key came, so a wait is one timer of the browser and
// a waiting page costs next to nothing. A program that computes without waiting
// (the virtual clock runs flat out) still lets the page run every few
// milliseconds. The JavaScript half is web/library_vireo.js.
//
// A hidden page stops the machine as a stop signal would (SIGTSTP, the
// machine's suspend and resume): nothing runs until the page is shown again,
// and the page's monotonic clock (web/library_vireo.js) does not count the time
// it was hidden, so the demonstration goes on from the moment it stopped.
//
// The page build has no PNG code: a shot is handed to the page, read back from
// the canvas as drawn, in the colours a PNG shot would have.
#include <emscripten.h>

#include <cmath>
#include <csignal>
#include <cstdint>
#include <string>
#include <vector>

#include "common/png_file.h"
#include "host/common/host_look.h"
#include "host/web/web_host.h"
#include "host/web/web_keys.h"

extern "C" {
// The canvas takes a screen of this size; lcd: the handheld's. look: the RGB
// colours the canvas shows for the count pixel values, shot: those a shot has.
void vireo_open(int lcd, int width, int height, int count, const uint8_t* look, const uint8_t* shot);
void vireo_draw(const uint8_t* rgba, int width, int height);
void vireo_close();
// Comes back after ms (negative: no limit) or as soon as input is queued.
void vireo_wait(double ms);
// Lets the page run its own business, and comes back at once.
void vireo_yield();
// The next queued input (a WebInput, 0 for none); key and code get its names.
int vireo_next_input(char* key, char* code, int size, int* mods);
// Whether a person can press keys: the run has a canvas on the page.
int vireo_has_keyboard();
// Whether the page is hidden (and this run is one that stops then).
int vireo_hidden();
// Comes back once the page is shown again; the page is told of the stop.
void vireo_wait_shown();
// The shot: from_canvas, read back from the canvas as drawn; else rgb.
void vireo_shot(const char* path, int width, int height, const uint8_t* rgb, int from_canvas);
}

namespace {

constexpr double YIELD_EVERY_MS = 10;

class WebHost;
WebHost* current = nullptr;  // the one the shots draw on
WebScreenWatch watch = nullptr;

// The machine takes the stop at its next look at its signals, right after
// this call, and so hands the host its suspend.
void stop_when_hidden() {
    if (vireo_hidden()) std::raise(SIGTSTP);
}

class WebHost : public Host {
public:
    WebHost() { current = this; }
    ~WebHost() override {
        if (current == this) current = nullptr;
    }

    bool open_screen(const HostFrame& frame) override {
        handheld_ = frame.kind == HostFrame::Kind::lcd;
        keyboard_.handheld = handheld_;
        const uint8_t (*look)[3] = host_look(frame);
        vireo_open(handheld_, frame.width, frame.height, handheld_ ? 2 : 4, look[0], frame.palette[0]);
        // Each pixel value's colour as the canvas takes it: R, G, B, A in memory.
        for (int v = 0; v < 256; ++v) {
            const uint8_t* c = look[v & (handheld_ ? 1 : 3)];
            colour_[v] = 0xFF000000u | uint32_t{c[2]} << 16 | uint32_t{c[1]} << 8 | c[0];
        }
        open_ = true;
        present(frame);
        draw();
        return true;
    }

    void close_screen() override {
        if (open_) vireo_close();
        open_ = false;
    }

    // The canvas is drawn only when the page gets its turn (a wait, a yield)
    // or a shot reads it: what the program draws in between nobody sees.
    void present(const HostFrame& frame) override {
        frame_ = frame;
        stale_ = true;
    }

    void poll(HostInput& input) override {
        take_input(input);
        double now = emscripten_get_now();
        if (now - last_yield_ < YIELD_EVERY_MS) return;
        if (stale_ && open_) draw();
        vireo_yield();
        last_yield_ = emscripten_get_now();
        stop_when_hidden();
        take_input(input);
    }

    void wait(int64_t timeout_ns, HostInput& input) override {
        double ms = timeout_ns < 0 ? -1 : std::ceil(static_cast<double>(timeout_ns) / 1e6);
        if (stale_ && open_) draw();
        vireo_wait(ms);
        last_yield_ = emscripten_get_now();
        stop_when_hidden();
        take_input(input);
    }

    bool has_keyboard() const override { return vireo_has_keyboard() != 0; }

    void shutdown() override { close_screen(); }

    // The page is hidden: nothing goes on until it is shown again.
    void suspend() override { vireo_wait_shown(); }
    // Shown again: the whole screen drawn afresh.
    void resume() override {
        if (open_) draw();
        last_yield_ = emscripten_get_now();
    }

    // The screen as it is now, drawn, so that a shot reads what is there.
    bool shows_screen() {
        if (!open_) return false;
        draw();
        return true;
    }

private:
    void draw() {
        stale_ = false;
        const int count = frame_.width * frame_.height;
        rgba_.resize(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) rgba_[i] = colour_[frame_.pixels[i]];
        vireo_draw(reinterpret_cast<const uint8_t*>(rgba_.data()), frame_.width, frame_.height);
        if (watch) watch(frame_);
    }

    void take_input(HostInput& input) {
        char key[32], code[32];
        int mods = 0;
        while (int kind = vireo_next_input(key, code, sizeof key, &mods))
            keyboard_.take(static_cast<WebInput>(kind), key, code, static_cast<unsigned>(mods), input);
    }

    HostFrame frame_;
    uint32_t colour_[256] = {};
    std::vector<uint32_t> rgba_;
    bool open_ = false, handheld_ = false, stale_ = false;
    WebKeyboard keyboard_;
    double last_yield_ = 0;
};

}  // namespace

std::unique_ptr<Host> make_web_host() { return std::make_unique<WebHost>(); }

void set_web_screen_watch(WebScreenWatch w) { watch = w; }

// The machine's shots end here in the page build (only the tools read PNG).
bool write_png_rgb(const std::string& path, int width, int height, const uint8_t* rgb, std::string&) {
    bool drawn = current && current->shows_screen();
    vireo_shot(path.c_str(), width, height, rgb, drawn);
    return true;
}
