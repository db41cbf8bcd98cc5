// How the interactive hosts colour the machine's screen: the CGA palette as it
// is, the handheld's LCD as greenish-grey glass with dark pixels.
#pragma once

#include <cstdint>

#include "seam/host.h"

inline constexpr uint8_t lcd_look[2][3] = {{0xB0, 0xBC, 0x9C}, {0x28, 0x30, 0x2C}};

// The colours a host shows for each pixel value of the frame.
inline const uint8_t (*host_look(const HostFrame& f))[3] {
    return f.kind == HostFrame::Kind::lcd ? lcd_look : f.palette;
}
