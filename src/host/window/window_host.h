// The window host, loaded on demand from its module beside the program
// (window_loader.cpp), or missing from a build without SDL2.
#pragma once

#include <memory>

#include "seam/host.h"

// nullptr when the window cannot be opened (no display, or not built).
std::unique_ptr<Host> make_window_host();
bool window_host_available();
