// The window host (SDL2): the machine's screen in a resizable window, scaled by
// a whole factor (the CGA screen with its pixels 1.2 times as tall as wide),
// redrawn only when the screen changed or the window needs it. Keys become the
// key words of a PC keyboard; Ctrl held is reported; closing the window is the
// interrupt signal; Alt+Enter switches full screen on and off.
//
// The window exists only while the display is started, so the lines printed
// before and after it (the fatal messages, the farewell) are in the terminal.
#include <SDL.h>
#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/host.h"
#include "host/host_keys.h"
#include "host/host_look.h"
#include "platform/keywords.h"

namespace {

constexpr int LONGEST_WAIT_MS = 50;       // a signal is noticed at least this often
constexpr uint64_t POLL_INTERVAL_MS = 1;  // events are pumped at most this often outside waits
constexpr int LARGEST_SCALE = 4;

// False, with the cause noted, when no window can be opened here.
bool init_video() {
    // Without a display to talk to, SDL is not asked (its attempts print).
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("SDL_VIDEODRIVER")) {
        note_host_missing("no display is named (DISPLAY and WAYLAND_DISPLAY are unset)");
        return false;
    }
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // the machine catches the signals itself
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        note_host_missing(std::string("SDL cannot start its video (") + SDL_GetError() + ")");
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    bool real = driver && std::strcmp(driver, "dummy") != 0 && std::strcmp(driver, "offscreen") != 0;
    if (!real || SDL_GetNumVideoDisplays() < 1) {
        if (!real)
            note_host_missing(std::string("SDL's video driver \"") + (driver ? driver : "") +
                              "\" shows no window");
        else
            note_host_missing("SDL finds no display");
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    return true;
}

// The X connection lost (the server gone, or the window's client killed from
// outside): Xlib calls this, and ends the process when it returns. SDL must not
// tear the window down then (it would call into X on the dead connection and
// loop there), so neither the exit handlers nor SDL run: the line, and out.
// Says the one line and ends at once, running no exit handler.
[[noreturn]] void stop_at_once(const char* line, size_t length) {
    std::fflush(stdout);
    ssize_t ignored = write(STDOUT_FILENO, line, length);
    (void)ignored;
    _exit(1);
}

int on_display_lost(void*) {
    static const char line[] =
        "\nVIREO: the window's display was lost (its X server went away or closed the"
        " connection); stopped.\n";
    stop_at_once(line, sizeof line - 1);
}

// An X error outside SDL's own guarded calls: the window destroyed from
// outside, as a rule. Xlib's own handler would print the request and exit,
// running SDL's teardown on a window that is gone; this says it in one line.
int on_window_error(void*, void*) {
    static const char line[] =
        "\nVIREO: the window was destroyed from outside (its X server reports it gone);"
        " stopped.\n";
    stop_at_once(line, sizeof line - 1);
}

// Xlib is SDL's, loaded by SDL: its handlers are set through the library that
// is already there, after SDL has set up its own.
void catch_display_loss() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0) return;
    using IoHandler = int (*)(void*);
    using ErrorHandler = int (*)(void*, void*);
    for (const char* name : {"libX11.so.6", "libX11.so"}) {
        void* lib = dlopen(name, RTLD_LAZY | RTLD_NOLOAD);
        if (!lib) continue;
        auto set_io = reinterpret_cast<IoHandler (*)(IoHandler)>(dlsym(lib, "XSetIOErrorHandler"));
        if (set_io) set_io(on_display_lost);
        auto set_error =
            reinterpret_cast<ErrorHandler (*)(ErrorHandler)>(dlsym(lib, "XSetErrorHandler"));
        if (set_error) set_error(on_window_error);
        dlclose(lib);
        return;
    }
}

// A window that was to be had and still cannot be opened stops the program
// with its cause, as when there is no display at all.
[[noreturn]] void window_failed(const char* what) {
    std::printf("VIREO: the window cannot be opened: %s (%s).\n", what, SDL_GetError());
    std::fflush(stdout);
    std::exit(1);
}

unsigned host_mods(uint16_t mod) {
    unsigned m = 0;
    if (mod & KMOD_SHIFT) m |= HOST_SHIFT;
    if (mod & KMOD_CTRL) m |= HOST_CTRL;
    if (mod & KMOD_ALT) m |= HOST_ALT;
    return m;
}

// The key word of a key press that is not plain text (text comes with
// SDL_TEXTINPUT); 0 for none.
uint16_t key_word_for_sdl(const SDL_Keysym& k, bool handheld) {
    unsigned mods = host_mods(k.mod);
    SDL_Keycode sym = k.sym;
    if (sym >= SDLK_F1 && sym <= SDLK_F12) return host_function_key(sym - SDLK_F1 + 1, mods, handheld);
    if (sym >= SDLK_a && sym <= SDLK_z) return host_modified_letter(static_cast<char>(sym), mods);
    if (sym >= SDLK_0 && sym <= SDLK_9 && (mods & HOST_ALT))
        return host_alt_digit(static_cast<char>(sym), handheld);
    switch (sym) {
        case SDLK_ESCAPE: return host_key_word(HostKey::esc, mods);
        case SDLK_RETURN: case SDLK_KP_ENTER: return host_key_word(HostKey::enter, mods);
        case SDLK_BACKSPACE: return host_key_word(HostKey::backspace, mods);
        case SDLK_TAB: return host_key_word(HostKey::tab, mods);
        case SDLK_UP: return host_key_word(HostKey::up, mods);
        case SDLK_DOWN: return host_key_word(HostKey::down, mods);
        case SDLK_LEFT: return host_key_word(HostKey::left, mods);
        case SDLK_RIGHT: return host_key_word(HostKey::right, mods);
        case SDLK_HOME: return host_key_word(HostKey::home, mods);
        case SDLK_END: return host_key_word(HostKey::end, mods);
        case SDLK_PAGEUP: return host_key_word(HostKey::page_up, mods);
        case SDLK_PAGEDOWN: return host_key_word(HostKey::page_down, mods);
        case SDLK_INSERT: return host_key_word(HostKey::insert, mods);
        case SDLK_DELETE: return host_key_word(HostKey::del, mods);
        default: return 0;
    }
}

class WindowHost : public Host {
public:
    ~WindowHost() override { shutdown(); }

    bool open_screen(const HostFrame& frame) override {
        frame_ = frame;
        handheld_ = frame.kind == HostFrame::Kind::lcd;
        aspect_ = frame.kind == HostFrame::Kind::cga ? 1.2 : 1.0;
        if (!window_) {
            int scale = initial_scale();
            window_ = SDL_CreateWindow("QK Vireo", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                       frame.width * scale, shown_height(scale),
                                       SDL_WINDOW_RESIZABLE);
            if (!window_) window_failed("SDL cannot create it");
            renderer_ = SDL_CreateRenderer(window_, -1, 0);
            if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
            if (!renderer_) window_failed("SDL cannot draw in it");
            catch_display_loss();
        }
        if (texture_) SDL_DestroyTexture(texture_);
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                     SDL_TEXTUREACCESS_STREAMING, frame.width, frame.height);
        if (!texture_) window_failed("SDL cannot make its picture");
        ctrl_left_ = ctrl_right_ = false;
        present(frame);
        return true;
    }

    void close_screen() override {
        if (texture_) SDL_DestroyTexture(texture_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
        texture_ = nullptr;
        renderer_ = nullptr;
        window_ = nullptr;
        SDL_PumpEvents();  // lets the window go from the display at once
    }

    void present(const HostFrame& frame) override {
        frame_ = frame;
        if (!texture_) return;
        const uint8_t (*look)[3] = host_look(frame);
        uint32_t colour[256];
        for (int v = 0; v < 256; ++v) {
            const uint8_t* c = look[v & (handheld_ ? 1 : 3)];
            colour[v] = 0xFF000000u | c[0] << 16 | c[1] << 8 | c[2];
        }
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0) return;
        for (int y = 0; y < frame.height; ++y) {
            uint32_t* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + y * pitch);
            const uint8_t* in = frame.pixels + y * frame.width;
            for (int x = 0; x < frame.width; ++x) out[x] = colour[in[x]];
        }
        SDL_UnlockTexture(texture_);
        redraw();
    }

    void poll(HostInput& input) override {
        uint64_t now = SDL_GetTicks64();
        if (now - last_pump_ < POLL_INTERVAL_MS) return;
        last_pump_ = now;
        SDL_Event e;
        while (SDL_PollEvent(&e)) handle(e, input);
    }

    void wait(int64_t timeout_ns, HostInput& input) override {
        int ms = LONGEST_WAIT_MS;
        if (timeout_ns >= 0)
            ms = static_cast<int>(std::min<int64_t>(LONGEST_WAIT_MS, (timeout_ns + 999999) / 1000000));
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, ms)) {
            handle(e, input);
            while (SDL_PollEvent(&e)) handle(e, input);
        }
        last_pump_ = SDL_GetTicks64();
    }

    bool has_keyboard() const override { return true; }

    void shutdown() override {
        if (done_) return;
        done_ = true;
        close_screen();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

private:
    // The largest whole factor up to 4 whose window fits the display with room
    // to spare.
    int initial_scale() const {
        SDL_Rect r{0, 0, 1024, 768};
        SDL_GetDisplayUsableBounds(0, &r);
        int scale = LARGEST_SCALE;
        while (scale > 1 && (frame_.width * scale > r.w * 9 / 10 || shown_height(scale) > r.h * 9 / 10))
            --scale;
        return scale;
    }

    int shown_height(int scale) const {
        return static_cast<int>(std::lround(frame_.height * aspect_ * scale));
    }

    // The picture at the largest whole factor that fits, centred, on a dark
    // surround.
    void redraw() {
        if (!renderer_ || !texture_) return;
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        int scale = std::max(1, std::min(w / frame_.width,
                                         static_cast<int>(h / (frame_.height * aspect_))));
        SDL_Rect dest{0, 0, frame_.width * scale, shown_height(scale)};
        dest.x = (w - dest.w) / 2;
        dest.y = (h - dest.h) / 2;
        if (handheld_) SDL_SetRenderDrawColor(renderer_, 0x18, 0x1C, 0x1A, 0xFF);
        else SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0xFF);
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, texture_, nullptr, &dest);
        SDL_RenderPresent(renderer_);
    }

    void set_ctrl(HostInput& input, bool left, bool right) {
        bool before = ctrl_left_ || ctrl_right_;
        ctrl_left_ = left;
        ctrl_right_ = right;
        bool after = ctrl_left_ || ctrl_right_;
        if (before != after) input.host_ctrl(after);
    }

    void handle(const SDL_Event& e, HostInput& input) {
        switch (e.type) {
            case SDL_QUIT: input.host_interrupt(); break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_EXPOSED:
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                    case SDL_WINDOWEVENT_RESTORED:
                        redraw();
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST: set_ctrl(input, false, false); break;
                    default: break;
                }
                break;
            case SDL_KEYDOWN: key_down(e.key, input); break;
            case SDL_KEYUP:
                if (e.key.keysym.sym == SDLK_LCTRL) set_ctrl(input, false, ctrl_right_);
                if (e.key.keysym.sym == SDLK_RCTRL) set_ctrl(input, ctrl_left_, false);
                break;
            case SDL_TEXTINPUT: text(e.text.text, input); break;
            default: break;
        }
    }

    void key_down(const SDL_KeyboardEvent& k, HostInput& input) {
        SDL_Keycode sym = k.keysym.sym;
        if (sym == SDLK_LCTRL) return set_ctrl(input, true, ctrl_right_);
        if (sym == SDLK_RCTRL) return set_ctrl(input, ctrl_left_, true);
        if ((sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && (k.keysym.mod & KMOD_ALT)) {
            if (!k.repeat) toggle_full_screen();
            return;
        }
        // Ctrl+Break, as the keyboard reports it: the interrupt signal.
        if (sym == SDLK_CANCEL || (sym == SDLK_PAUSE && (k.keysym.mod & KMOD_CTRL))) {
            input.host_interrupt();
            return;
        }
        // Pause alone holds Ctrl until it is pressed again, as in the terminal.
        if (sym == SDLK_PAUSE) {
            if (!k.repeat) {
                pause_held_ = !pause_held_;
                input.host_ctrl(pause_held_);
            }
            return;
        }
        uint16_t word = key_word_for_sdl(k.keysym, handheld_);
        if (word) input.host_key(word);
    }

    // Printable characters as typed, in the keyboard's own layout. With Ctrl
    // or Alt held the key down has made its own key word.
    void text(const char* utf8, HostInput& input) {
        if (SDL_GetModState() & (KMOD_CTRL | KMOD_ALT)) return;
        for (const char* p = utf8; *p; ++p) {
            uint16_t word = key_word_for_char(*p);
            if (word) input.host_key(word);
        }
    }

    void toggle_full_screen() {
        if (!window_) return;
        bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
        SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        redraw();
    }

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    HostFrame frame_;
    bool handheld_ = false, done_ = false;
    bool ctrl_left_ = false, ctrl_right_ = false, pause_held_ = false;
    double aspect_ = 1.0;
    uint64_t last_pump_ = 0;
};

bool video_ready = false;

}  // namespace

std::unique_ptr<Host> make_window_host() {
    if (!video_ready && !init_video()) return nullptr;
    video_ready = false;  // the host owns this initialisation now
    return std::make_unique<WindowHost>();
}

bool window_host_available() {
    if (!video_ready) video_ready = init_video();
    return video_ready;
}
