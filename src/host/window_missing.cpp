// Built when SDL2 is not found: no window host.
#include "host/host.h"

std::unique_ptr<Host> make_window_host() { return nullptr; }
bool window_host_available() { return false; }
