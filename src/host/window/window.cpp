// The window host (SDL2): the machine's screen in a resizable window, scaled by
// a whole factor (the CGA screen with its pixels 1.2 times as tall as wide),
// redrawn only when the screen changed or the window needs it. Keys become the
// key words of a PC keyboard; Ctrl held is reported; closing the window is the
// interrupt signal; Alt+Enter switches full screen on and off.
//
// The picture is scaled by the host itself straight into the window's own
// surface (on X11 a shared-memory image), and only the rectangle of the machine's
// pixels that changed since the last present is scaled and sent: no renderer,
// so no GL stack is loaded. Where SDL offers no window surface (Wayland), a
// renderer with a streaming texture of the machine's size does the same job.
//
// The window exists only while the display is started, so the lines printed
// before and after it (the fatal messages, the farewell) are in the terminal.
//
// Built as the module 47demo-window.so (window_module.h), which the program
// loads only when a window is asked for or tried.
#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/keywords.h"
#include "host/common/host_keys.h"
#include "host/common/host_look.h"
#include "host/window/window_geometry.h"
#include "host/window/window_module.h"
#include "seam/host.h"

namespace {

// A signal is noticed at least this often; longer than a tick (54.9 ms), so
// that a wait for the next tick is one sleep, not two.
constexpr int LONGEST_WAIT_MS = 100;
constexpr uint64_t POLL_INTERVAL_MS = 1;  // events are pumped at most this often outside waits
constexpr int LARGEST_SCALE = 4;

int on_window_error(void*, void*);

// Xlib's handler of errors is set before SDL starts: SDL keeps the handler it
// finds and puts it back when it quits, and Xlib's own would end the process
// with code 1 over an error the server still owed about a closed window.
void set_window_error_handler() {
    if (!std::getenv("DISPLAY")) return;
    void* lib = dlopen("libX11.so.6", RTLD_LAZY);
    if (!lib) return;  // SDL finds no X then either
    using ErrorHandler = int (*)(void*, void*);
    auto set_error = reinterpret_cast<ErrorHandler (*)(ErrorHandler)>(dlsym(lib, "XSetErrorHandler"));
    if (set_error) set_error(on_window_error);
}

// False, with the cause, when no window can be opened here. The program has
// looked for a display's name before it loaded this module.
bool init_video(std::string& cause) {
    set_window_error_handler();
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // the machine catches the signals itself
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    // The window's surface as the video driver offers it (X11's shared image),
    // not one that SDL would show through a GL renderer of its own.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        cause = std::string("SDL cannot start its video (") + SDL_GetError() + ")";
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    bool real = driver && std::strcmp(driver, "dummy") != 0 && std::strcmp(driver, "offscreen") != 0;
    if (!real || SDL_GetNumVideoDisplays() < 1) {
        if (!real)
            cause = std::string("SDL's video driver \"") + (driver ? driver : "") + "\" shows no window";
        else
            cause = "SDL finds no display";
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

// Set while the window is closed by the program itself: SDL's last requests
// about it may then come back as errors about a window that is gone, which
// are no fault and must not end the run that is just ending well.
bool window_closing = false;
int (*x_sync)(void*, int) = nullptr;  // Xlib's XSync, once the handlers are set

// An X error outside SDL's own guarded calls: the window destroyed from
// outside, as a rule. Xlib's own handler would print the request and exit,
// running SDL's teardown on a window that is gone; this says it in one line.
int on_window_error(void*, void*) {
    if (window_closing) return 0;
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
        x_sync = reinterpret_cast<int (*)(void*, int)>(dlsym(lib, "XSync"));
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
            window_closing = false;
            if (!SDL_GetWindowSurface(window_)) {
                renderer_ = SDL_CreateRenderer(window_, -1, 0);
                if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
                if (!renderer_) window_failed("SDL cannot draw in it");
            }
            catch_display_loss();
        }
        if (renderer_) {
            if (texture_) SDL_DestroyTexture(texture_);
            texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                         SDL_TEXTUREACCESS_STREAMING, frame.width, frame.height);
            if (!texture_) window_failed("SDL cannot make its picture");
        }
        shown_.assign(static_cast<size_t>(frame.width) * frame.height, 0);
        shown_look_valid_ = false;
        ctrl_left_ = ctrl_right_ = false;
        present(frame);
        return true;
    }

    void close_screen() override {
        void* display = nullptr;
        if (window_) {
            SDL_SysWMinfo info;
            SDL_VERSION(&info.version);
            if (SDL_GetWindowWMInfo(window_, &info) && info.subsystem == SDL_SYSWM_X11)
                display = info.info.x11.display;
            window_closing = true;
        }
        if (texture_) SDL_DestroyTexture(texture_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
        texture_ = nullptr;
        renderer_ = nullptr;
        window_ = nullptr;
        surface_ = nullptr;
        SDL_PumpEvents();  // lets the window go from the display at once
        // The errors the server still owes about the window are taken now,
        // while they are known to be harmless: SDL puts Xlib's own handler
        // back when it quits, and that one ends the process with code 1.
        if (display && x_sync) x_sync(display, 0);
    }

    // Only what changed since the last present is drawn and sent; a frame
    // equal to the one shown costs one comparison and nothing more.
    void present(const HostFrame& frame) override {
        frame_ = frame;
        if (!window_) return;
        bool new_look = take_look(frame);
        Area changed = new_look ? Area{0, 0, frame.width, frame.height} : changed_area(frame);
        if (changed.empty()) return;
        for (int y = changed.y0; y < changed.y1; ++y)
            std::memcpy(&shown_[static_cast<size_t>(y) * frame.width],
                        frame.pixels + static_cast<size_t>(y) * frame.width,
                        static_cast<size_t>(frame.width));
        if (renderer_) render_all();
        else draw(changed, false);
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

    int shown_height(int scale) const { return picture_height(frame_.height, aspect_, scale); }

    Placement place(int w, int h) const {
        return place_picture(frame_.width, frame_.height, aspect_, w, h);
    }

    // The colours of the frame's values in the window's pixel format; true
    // when they differ from those shown (the palette changed), so that the
    // whole picture is drawn again.
    bool take_look(const HostFrame& frame) {
        const uint8_t (*look)[3] = host_look(frame);
        int values = handheld_ ? 2 : 4;
        bool same = shown_look_valid_;
        for (int v = 0; v < values; ++v)
            for (int c = 0; c < 3; ++c) {
                same = same && shown_look_[v][c] == look[v][c];
                shown_look_[v][c] = look[v][c];
            }
        shown_look_valid_ = true;
        return !same;
    }

    // The smallest rectangle holding every pixel that differs from the one shown.
    Area changed_area(const HostFrame& frame) const {
        Area a{frame.width, frame.height, 0, 0};
        for (int y = 0; y < frame.height; ++y) {
            const uint8_t* now = frame.pixels + static_cast<size_t>(y) * frame.width;
            const uint8_t* was = &shown_[static_cast<size_t>(y) * frame.width];
            if (std::memcmp(now, was, static_cast<size_t>(frame.width)) == 0) continue;
            int x0 = 0, x1 = frame.width;
            while (now[x0] == was[x0]) ++x0;
            while (now[x1 - 1] == was[x1 - 1]) --x1;
            a.y0 = std::min(a.y0, y);
            a.y1 = y + 1;
            a.x0 = std::min(a.x0, x0);
            a.x1 = std::max(a.x1, x1);
        }
        return a;
    }

    // The area of the shown pixels scaled into the window's surface, clipped
    // to it, and that rectangle sent to the display; all: the whole window,
    // its surround too (after a resize, or when the surface is new).
    void draw(Area area, bool all) {
        SDL_Surface* s = SDL_GetWindowSurface(window_);
        if (!s) return;
        if (s != surface_ || s->w != surface_w_ || s->h != surface_h_) {
            surface_ = s;
            surface_w_ = s->w;
            surface_h_ = s->h;
            all = true;
        }
        if (all) area = Area{0, 0, frame_.width, frame_.height};
        const SDL_PixelFormat* f = s->format;
        uint32_t colour[4];
        for (int v = 0; v < 4; ++v) {
            const uint8_t* c = shown_look_[v & (handheld_ ? 1 : 3)];
            colour[v] = SDL_MapRGB(f, c[0], c[1], c[2]);
        }
        if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return;
        if (all) {
            uint32_t surround = handheld_ ? SDL_MapRGB(f, 0x18, 0x1C, 0x1A) : SDL_MapRGB(f, 0, 0, 0);
            SDL_FillRect(s, nullptr, surround);
        }
        const Placement p = place(s->w, s->h);
        const Area span = picture_span(p, area, frame_.height, s->w, s->h);
        const int dx0 = span.x0, dx1 = span.x1, dy0 = span.y0, dy1 = span.y1;
        const int bpp = f->BytesPerPixel;
        if (dx0 < dx1 && dy0 < dy1) {
            row_.resize(static_cast<size_t>(p.width) * bpp);
            int built = -1;
            for (int dy = dy0; dy < dy1; ++dy) {
                int sy = picture_source_row(dy, frame_.height, p.height);
                if (sy != built) {
                    build_row(sy, dx0, dx1, p.scale, colour, bpp);
                    built = sy;
                }
                uint8_t* out = static_cast<uint8_t*>(s->pixels) +
                               static_cast<size_t>(p.y + dy) * s->pitch +
                               static_cast<size_t>(p.x + dx0) * bpp;
                std::memcpy(out, &row_[static_cast<size_t>(dx0) * bpp],
                            static_cast<size_t>(dx1 - dx0) * bpp);
            }
        }
        if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
        if (all) {
            SDL_UpdateWindowSurface(window_);
        } else if (dx0 < dx1 && dy0 < dy1) {
            SDL_Rect r{p.x + dx0, p.y + dy0, dx1 - dx0, dy1 - dy0};
            SDL_UpdateWindowSurfaceRects(window_, &r, 1);
        }
    }

    // Source row sy, scaled by a whole factor, into the row buffer's pixels
    // [dx0, dx1).
    void build_row(int sy, int dx0, int dx1, int scale, const uint32_t* colour, int bpp) {
        const uint8_t* in = &shown_[static_cast<size_t>(sy) * frame_.width];
        const int mask = handheld_ ? 1 : 3;
        uint8_t* row = row_.data();
        for (int sx = dx0 / scale; sx * scale < dx1; ++sx) {
            uint32_t c = colour[in[sx] & mask];
            int d0 = std::max(sx * scale, dx0), d1 = std::min(sx * scale + scale, dx1);
            if (bpp == 4) {
                for (int d = d0; d < d1; ++d) std::memcpy(row + static_cast<size_t>(d) * 4, &c, 4);
            } else {
                for (int d = d0; d < d1; ++d)
                    std::memcpy(row + static_cast<size_t>(d) * bpp, &c, static_cast<size_t>(bpp));
            }
        }
    }

    // Where SDL gives no surface: the shown pixels into the texture of the
    // machine's size, scaled by the renderer.
    void render_all() {
        uint32_t colour[4];
        for (int v = 0; v < 4; ++v) {
            const uint8_t* c = shown_look_[v & (handheld_ ? 1 : 3)];
            colour[v] = 0xFF000000u | c[0] << 16 | c[1] << 8 | c[2];
        }
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0) return;
        for (int y = 0; y < frame_.height; ++y) {
            uint32_t* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + y * pitch);
            const uint8_t* in = &shown_[static_cast<size_t>(y) * frame_.width];
            for (int x = 0; x < frame_.width; ++x) out[x] = colour[in[x] & (handheld_ ? 1 : 3)];
        }
        SDL_UnlockTexture(texture_);
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        const Placement p = place(w, h);
        SDL_Rect dest{p.x, p.y, p.width, p.height};
        if (handheld_) SDL_SetRenderDrawColor(renderer_, 0x18, 0x1C, 0x1A, 0xFF);
        else SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0xFF);
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, texture_, nullptr, &dest);
        SDL_RenderPresent(renderer_);
    }

    // The window uncovered: what the surface holds is sent again. Resized:
    // drawn again at the new size.
    void show_again(bool resized) {
        if (!window_ || !shown_look_valid_) return;
        if (renderer_) render_all();
        else if (resized) draw(Area{}, true);
        else if (surface_) SDL_UpdateWindowSurface(window_);
        else draw(Area{}, true);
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
                    case SDL_WINDOWEVENT_RESTORED: show_again(false); break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED: show_again(true); break;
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
        show_again(true);
    }

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    SDL_Surface* surface_ = nullptr;  // the window's surface last drawn in, and its size
    int surface_w_ = 0, surface_h_ = 0;
    std::vector<uint8_t> shown_;      // the machine's pixels as the window shows them
    uint8_t shown_look_[4][3] = {};   // and their colours
    bool shown_look_valid_ = false;
    std::vector<uint8_t> row_;        // one scaled row in the surface's format
    HostFrame frame_;
    bool handheld_ = false, done_ = false;
    bool ctrl_left_ = false, ctrl_right_ = false, pause_held_ = false;
    double aspect_ = 1.0;
    uint64_t last_pump_ = 0;
};

bool video_ready = false;

void give_cause(const std::string& cause, char* out, size_t size) {
    if (size) std::snprintf(out, size, "%s", cause.c_str());
}

Host* make_host(char* cause, size_t cause_size) {
    std::string why;
    if (!video_ready && !init_video(why)) {
        give_cause(why, cause, cause_size);
        return nullptr;
    }
    video_ready = false;  // the host owns this initialisation now
    return new WindowHost();
}

bool available(char* cause, size_t cause_size) {
    std::string why;
    if (!video_ready) video_ready = init_video(why);
    if (!video_ready) give_cause(why, cause, cause_size);
    return video_ready;
}

}  // namespace

const WindowModule* window_module_entry() {
    static const WindowModule module{WINDOW_MODULE_VERSION, make_host, available};
    return &module;
}
