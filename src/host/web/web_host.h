// The web host: the page's canvas and keys (the WebAssembly build only).
#pragma once

#include <memory>

#include "seam/host.h"

std::unique_ptr<Host> make_web_host();

// Called each time the page's canvas is drawn, with the screen drawn: the
// page's program reads it for the words the page gives a screen reader.
using WebScreenWatch = void (*)(const HostFrame& frame);
void set_web_screen_watch(WebScreenWatch watch);
