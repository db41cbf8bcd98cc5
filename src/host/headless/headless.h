// The headless host: no screen and no keyboard but the input events.
#pragma once

#include <memory>

#include "seam/host.h"

std::unique_ptr<Host> make_headless_host();
// The headless host whose screen cannot be opened: the graphics mode set fails
// on it, as on a display that cannot take the mode (for tests).
std::unique_ptr<Host> make_screenless_host();
