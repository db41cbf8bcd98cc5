// The window host (SDL2): the machine's screen in a resizable window, scaled by
// a whole factor (the CGA screen with its pixels 1.2 times as tall as wide),
// redrawn only when the screen changed or the window needs it (window_draw.h).
// Keys become the key words of a PC keyboard (window_keys.h); Ctrl held is
// reported; closing the window is the interrupt signal; Alt+Enter switches
// full screen on and off. A frame that asks for the whole display (a kiosk,
// VIREO_FULLSCREEN) opens the window full screen, with the mouse pointer hidden
// and the screen saver held off until the window closes. X errors that would
// end the process are caught (window_x_errors.h).
//
// The window exists only while the display is started, so the lines printed
// before and after it (the fatal messages, the farewell) are in the terminal.
//
// Built as the module 47demo-window.so (window_module.h), which the program
// loads only when a window is asked for or tried.
#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/window/window_draw.h"
#include "host/window/window_keys.h"
#include "host/window/window_module.h"
#include "host/window/window_x_errors.h"
#include "seam/host.h"

namespace {

// A signal is noticed at least this often; longer than a tick (54.9 ms), so
// that a wait for the next tick is one sleep, not two.
constexpr int LONGEST_WAIT_MS = 100;
constexpr uint64_t POLL_INTERVAL_MS = 1;  // events are pumped at most this often outside waits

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

// A window that was to be had and still cannot be opened stops the program
// with its cause, as when there is no display at all.
[[noreturn]] void window_failed(const char* what) {
    std::printf("VIREO: the window cannot be opened: %s (%s).\n", what, SDL_GetError());
    std::fflush(stdout);
    std::exit(1);
}

class WindowHost : public Host {
public:
    ~WindowHost() override { shutdown(); }

    bool open_screen(const HostFrame& frame) override {
        picture_.set_frame(frame);
        if (!window_) {
            int scale = picture_.initial_scale();
            SDL_Rect place{static_cast<int>(SDL_WINDOWPOS_CENTERED), static_cast<int>(SDL_WINDOWPOS_CENTERED),
                           frame.width * scale, picture_.shown_height(scale)};
            Uint32 flags = SDL_WINDOW_RESIZABLE;
            // Full screen is the window manager's to give; a kiosk's X server
            // may run none, so the window is also made to cover the display
            // by itself, without a border.
            if (frame.full_screen && SDL_GetDisplayBounds(0, &place) == 0)
                flags |= SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS;
            window_ = SDL_CreateWindow("QK Vireo", place.x, place.y, place.w, place.h, flags);
            if (!window_) window_failed("SDL cannot create it");
            if (frame.full_screen) hold_for_kiosk(true);
            set_window_closing(false);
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
        picture_.draw_in(window_, renderer_, texture_);
        picture_.forget_shown();
        keys_.reset();
        picture_.present(frame);
        return true;
    }

    void close_screen() override {
        void* display = nullptr;
        if (window_) {
            SDL_SysWMinfo info;
            SDL_VERSION(&info.version);
            if (SDL_GetWindowWMInfo(window_, &info) && info.subsystem == SDL_SYSWM_X11)
                display = info.info.x11.display;
            set_window_closing(true);
        }
        if (texture_) SDL_DestroyTexture(texture_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
        if (kiosk_) hold_for_kiosk(false);
        texture_ = nullptr;
        renderer_ = nullptr;
        window_ = nullptr;
        picture_.draw_in(nullptr, nullptr, nullptr);
        SDL_PumpEvents();  // lets the window go from the display at once
        take_owed_errors(display);
    }

    void present(const HostFrame& frame) override { picture_.present(frame); }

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
    void handle(const SDL_Event& e, HostInput& input) {
        switch (e.type) {
            case SDL_QUIT: input.host_interrupt(); break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_EXPOSED:
                    case SDL_WINDOWEVENT_RESTORED: picture_.show_again(false); break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED: picture_.show_again(true); break;
                    case SDL_WINDOWEVENT_FOCUS_LOST: keys_.focus_lost(input); break;
                    default: break;
                }
                break;
            case SDL_KEYDOWN:
                if (keys_.key_down(e.key, picture_.handheld(), input)) toggle_full_screen();
                break;
            case SDL_KEYUP: keys_.key_up(e.key, input); break;
            case SDL_TEXTINPUT: keys_.text(e.text.text, input); break;
            default: break;
        }
    }

    // A kiosk's screen: no pointer over the picture, no screen saver (nor, on
    // X11, the display's power saving) while the window is open; both given
    // back when it closes.
    void hold_for_kiosk(bool hold) {
        kiosk_ = hold;
        SDL_ShowCursor(hold ? SDL_DISABLE : SDL_ENABLE);
        if (hold) SDL_DisableScreenSaver();
        else SDL_EnableScreenSaver();
    }

    void toggle_full_screen() {
        if (!window_) return;
        bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
        SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        picture_.show_again(true);
    }

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    WindowPicture picture_;
    WindowKeys keys_;
    bool done_ = false;
    bool kiosk_ = false;  // full screen asked for: pointer hidden, screen saver held off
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
