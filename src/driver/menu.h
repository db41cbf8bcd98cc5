// The menu, the help picture and the speed screen.
#pragma once

#include <cstdint>

#include "data/bitmap.h"

extern const int16_t menu_row_y[5];
extern const Bitmap menu_arrow[];
extern const Bitmap speed_track[];
extern const Bitmap speed_track_center[];
extern const Bitmap speed_knob[];
extern const Bitmap speed_knob_center[];

int16_t menu(int16_t item);
void show_help(int16_t from_section);
void speed_screen();
