// The web host: the machine's screen on a canvas of the page, its keys from the
// page's key events, mapped as the window host maps them. The program runs as
// it does everywhere; its waits yield to the browser (Asyncify) and come back
// when the time is up or a key came, so a wait is one timer of the browser and
// a waiting page costs next to nothing. A program that computes without waiting
// (the virtual clock runs flat out) still lets the page run every few
// milliseconds. The JavaScript half is web/library_vireo.js.
//
// The page build has no PNG code: a shot is handed to the page, read back from
// the canvas as drawn, in the colours a PNG shot would have.
#include <emscripten.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "host/host.h"
#include "host/host_keys.h"
#include "host/host_look.h"
#include "host/web_keys.h"
#include "platform/png_file.h"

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
// The next queued input, its kind as below; key and code get its names.
int vireo_next_input(char* key, char* code, int size, int* mods);
// Whether a person can press keys: the run has a canvas on the page.
int vireo_has_keyboard();
// The shot: from_canvas, read back from the canvas as drawn; else rgb.
void vireo_shot(const char* path, int width, int height, const uint8_t* rgb, int from_canvas);
}

namespace {

enum Input { NONE, KEY_DOWN, KEY_UP, FOCUS_LOST, APP_KEY, INTERRUPT };
constexpr unsigned MOD_REPEAT = 8;  // a key held down, repeating
constexpr double YIELD_EVERY_MS = 10;

class WebHost;
WebHost* current = nullptr;  // the one the shots draw on

class WebHost : public Host {
public:
    WebHost() { current = this; }
    ~WebHost() override {
        if (current == this) current = nullptr;
    }

    bool open_screen(const HostFrame& frame) override {
        handheld_ = frame.kind == HostFrame::Kind::lcd;
        vireo_open(handheld_, frame.width, frame.height, handheld_ ? 2 : 4, host_look(frame)[0],
                   frame.palette[0]);
        // Each pixel value's colour as the canvas takes it: R, G, B, A in memory.
        const uint8_t (*look)[3] = host_look(frame);
        for (int v = 0; v < 256; ++v) {
            const uint8_t* c = look[v & (handheld_ ? 1 : 3)];
            colour_[v] = 0xFF000000u | uint32_t{c[2]} << 16 | uint32_t{c[1]} << 8 | c[0];
        }
        open_ = true;
        ctrl_left_ = ctrl_right_ = false;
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
        take_input(input);
    }

    void wait(int64_t timeout_ns, HostInput& input) override {
        double ms = timeout_ns < 0 ? -1 : std::ceil(static_cast<double>(timeout_ns) / 1e6);
        if (stale_ && open_) draw();
        vireo_wait(ms);
        last_yield_ = emscripten_get_now();
        take_input(input);
    }

    bool has_keyboard() const override { return vireo_has_keyboard() != 0; }

    void shutdown() override { close_screen(); }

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
    }

    void set_ctrl(HostInput& input, bool left, bool right) {
        bool before = ctrl_left_ || ctrl_right_;
        ctrl_left_ = left;
        ctrl_right_ = right;
        bool after = ctrl_left_ || ctrl_right_;
        if (before != after) input.host_ctrl(after);
    }

    void take_input(HostInput& input) {
        char key[32], code[32];
        int mods = 0;
        for (;;) {
            int kind = vireo_next_input(key, code, sizeof key, &mods);
            if (kind == NONE) return;
            std::string_view k = key, c = code;
            unsigned m = static_cast<unsigned>(mods);
            switch (kind) {
                case KEY_DOWN: key_down(k, c, m, input); break;
                case KEY_UP:
                    if (c == "ControlLeft") set_ctrl(input, false, ctrl_right_);
                    else if (c == "ControlRight") set_ctrl(input, ctrl_left_, false);
                    else if (k == "Control") set_ctrl(input, false, false);
                    break;
                case FOCUS_LOST: set_ctrl(input, false, false); break;
                case APP_KEY:
                    if (uint16_t word = host_app_key(mods)) input.host_key(word);
                    break;
                case INTERRUPT: input.host_interrupt(); break;
                default: break;
            }
        }
    }

    void key_down(std::string_view key, std::string_view code, unsigned mods, HostInput& input) {
        if (key == "Control") {
            if (code == "ControlRight") set_ctrl(input, ctrl_left_, true);
            else set_ctrl(input, true, ctrl_right_);
            return;
        }
        // Ctrl+Break, as the browser reports it: the interrupt signal.
        if (key == "Cancel" || (key == "Pause" && (mods & HOST_CTRL))) {
            input.host_interrupt();
            return;
        }
        // Pause alone holds Ctrl until it is pressed again, as in the window.
        if (key == "Pause") {
            if (!(mods & MOD_REPEAT)) {
                pause_held_ = !pause_held_;
                input.host_ctrl(pause_held_);
            }
            return;
        }
        uint16_t word = web_key_word(key, code, mods & (HOST_SHIFT | HOST_CTRL | HOST_ALT), handheld_);
        if (word) input.host_key(word);
    }

    HostFrame frame_;
    uint32_t colour_[256] = {};
    std::vector<uint32_t> rgba_;
    bool open_ = false, handheld_ = false, stale_ = false;
    bool ctrl_left_ = false, ctrl_right_ = false, pause_held_ = false;
    double last_yield_ = 0;
};

}  // namespace

std::unique_ptr<Host> make_web_host() { return std::make_unique<WebHost>(); }

bool write_png_rgb(const std::string& path, int width, int height, const uint8_t* rgb) {
    bool drawn = current && current->shows_screen();
    vireo_shot(path.c_str(), width, height, rgb, drawn);
    return true;
}

bool read_png_rgb(const std::string&, int&, int&, std::vector<uint8_t>&, std::string& err) {
    err = "the page reads no PNG files";
    return false;
}
