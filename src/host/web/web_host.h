// The web host: the page's canvas and keys (the WebAssembly build only).
#pragma once

#include <memory>

#include "seam/host.h"

std::unique_ptr<Host> make_web_host();
