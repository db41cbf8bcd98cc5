// The terminal host (to be written): for now it falls back to headless.
#include "host/host.h"

std::unique_ptr<Host> make_terminal_host() { return make_headless_host(); }
