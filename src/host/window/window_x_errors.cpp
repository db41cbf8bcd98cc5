// The window's guard against X errors: Xlib reached through dlopen, so that
// the module needs no X headers and a Wayland session loads no Xlib.
#include "host/window/window_x_errors.h"

#include <SDL.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {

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

}  // namespace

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

void set_window_closing(bool closing) { window_closing = closing; }

// SDL puts Xlib's own handler back when it quits, and that one ends the
// process with code 1.
void take_owed_errors(void* display) {
    if (display && x_sync) x_sync(display, 0);
}
