// Built when SDL2 is not found: no window host.
#include "host/common/host_missing.h"
#include "host/window/window_host.h"

std::unique_ptr<Host> make_window_host() {
    note_host_missing("the program was built without SDL2");
    return nullptr;
}
bool window_host_available() { return false; }
