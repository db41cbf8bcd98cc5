// The window host, loaded on demand: its module (window_module.h) is looked
// for only beside the program itself, as /proc/self/exe names it, never in
// the current folder or a search path, and only once a display is named, so
// that a run without a window maps no SDL, X or GPU library.
#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/printable.h"
#include "host/common/host_missing.h"
#include "host/window/window_host.h"
#include "host/window/window_module.h"

namespace {

// The module's folder: the program's own.
std::string program_folder() {
    char path[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return {};
    std::string p(path, static_cast<size_t>(n));
    size_t slash = p.rfind('/');
    return slash == std::string::npos ? std::string() : p.substr(0, slash + 1);
}

// The module's table, loaded once; nullptr with the cause noted when it cannot
// be had (the cause is noted again at every later ask).
const WindowModule* load_module() {
    static const WindowModule* module = nullptr;
    static std::string cause;
    static bool tried = false;
    if (!tried) {
        tried = true;
        std::string folder = program_folder();
        std::string path = folder + WINDOW_MODULE_FILE;
        void* lib = nullptr;
        if (folder.empty()) {
            cause = "the program's own folder cannot be found (/proc/self/exe)";
        } else if (access(path.c_str(), F_OK) != 0) {
            cause = "its module " WINDOW_MODULE_FILE " is not beside the program";
        } else if (!(lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL))) {
            const char* why = dlerror();
            cause = "its module " WINDOW_MODULE_FILE " cannot be loaded (" +
                    printable(why ? why : "no reason given", HexCase::upper) + ")";
        } else {
            auto entry = reinterpret_cast<WindowModuleEntry>(dlsym(lib, WINDOW_MODULE_ENTRY));
            const WindowModule* m = entry ? entry() : nullptr;
            if (!m || m->version != WINDOW_MODULE_VERSION || !m->make_host || !m->available) {
                cause = "its module " WINDOW_MODULE_FILE " is not this program's";
                dlclose(lib);
            } else {
                module = m;  // stays loaded to the end: the host's code is in it
            }
        }
    }
    if (!module) note_host_missing(cause);
    return module;
}

// Without a display to talk to, the module is not even loaded.
bool display_named() {
    if (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") || std::getenv("SDL_VIDEODRIVER"))
        return true;
    note_host_missing("no display is named (DISPLAY and WAYLAND_DISPLAY are unset)");
    return false;
}

}  // namespace

std::unique_ptr<Host> make_window_host() {
    if (!display_named()) return nullptr;
    const WindowModule* m = load_module();
    if (!m) return nullptr;
    char cause[256] = "";
    Host* h = m->make_host(cause, sizeof cause);
    if (!h) note_host_missing(printable(cause, HexCase::upper));
    return std::unique_ptr<Host>(h);
}

bool window_host_available() {
    if (!display_named()) return false;
    const WindowModule* m = load_module();
    if (!m) return false;
    char cause[256] = "";
    if (m->available(cause, sizeof cause)) return true;
    note_host_missing(printable(cause, HexCase::upper));
    return false;
}
