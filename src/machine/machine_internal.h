// The machine's own devices, shared by its parts (the graphics library, the
// handheld's services, the shots). The system never includes this.
#pragma once

#include <cstdint>

#include "common/screen_geometry.h"
#include "seam/host.h"

// The CGA frame buffer: one byte per pixel, colour 0 to 3.
extern uint8_t cga_pixels[CGA_WIDTH * CGA_HEIGHT];
// The handheld's LCD: one byte per pixel, 1 dark, 0 light.
extern uint8_t lcd_pixels[LCD_WIDTH * LCD_HEIGHT];

extern const uint8_t cga_palette3[4][3];  // black, light cyan, light magenta, white
extern const uint8_t lcd_palette[2][3];   // light, dark

// The frame of the machine's screen (CGA on the PC, LCD on the handheld).
HostFrame machine_frame();

// A graphics mode was set: the host shows the screen. False when it cannot.
bool machine_open_screen();
// The text mode is back: the final shot is written, the host's screen closed.
void machine_close_screen();
// Something was drawn.
void machine_screen_changed();

// The screen's recording: started with the machine, handed each screen the
// host is handed, with the tick, and finished on every way out, where a
// failure is told.
void machine_start_recording();
void machine_record_frame();
void machine_end_recording();
