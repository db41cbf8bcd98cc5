// The terminal host: the screen in Unicode block characters, keys from the
// terminal.
#pragma once

#include <memory>

#include "seam/host.h"

// nullptr when standard output is not a terminal.
std::unique_ptr<Host> make_terminal_host();
