// The two pictures of the PC's frame around the 240 by 128 picture, and where
// the frame shows them on the 320 by 200 screen.
#pragma once

#include "data/bitmap.h"

extern const Bitmap logo_picture[];  // 141 by 12
extern const Bitmap key_picture[];   // 25 by 24

// Their places, on the whole CGA screen.
constexpr int LOGO_PICTURE_X = 12, LOGO_PICTURE_Y = 8;
constexpr int KEY_PICTURE_X = 288, KEY_PICTURE_Y = 137;
