// The window host lives in a module of its own, 47demo-window.so, beside the
// program, so that only a program that opens a window maps SDL and the X or
// Wayland libraries under it: the headless and terminal hosts load none of
// them. The program loads the module when the window is asked for or tried
// (window_loader.cpp); this is everything that crosses between the two: a
// table of plain functions, a Host object, and causes as bytes, so that no
// object of the C++ library is handed from one to the other.
#pragma once

#include <cstddef>

#include "seam/host.h"

#define WINDOW_MODULE_FILE "47demo-window.so"
#define WINDOW_MODULE_ENTRY "window_module_entry"

// Raised whenever the table below or what crosses it (seam/host.h: HostFrame,
// Host) changes, so that a module of another build is refused instead of
// called wrongly. 2: HostFrame::full_screen.
constexpr int WINDOW_MODULE_VERSION = 2;

struct WindowModule {
    int version;
    // The window host, or nullptr with the cause written to cause (a short
    // phrase, no full stop, at most cause_size bytes with its end).
    Host* (*make_host)(char* cause, size_t cause_size);
    // Whether a window can be opened here, with the cause when not.
    bool (*available)(char* cause, size_t cause_size);
};

// The module's only exported symbol.
extern "C" __attribute__((visibility("default"))) const WindowModule* window_module_entry();
using WindowModuleEntry = const WindowModule* (*)();
