// The handheld's system software: its system-services interrupt (15h), its
// graphics service (5Fh) and its status port.
#pragma once

#include <cstdint>

#include "data/bitmap.h"

extern int16_t on_handheld;  // 1 on the handheld, 0 on a PC; set once at start-up

constexpr uint16_t HH_ID_CALL = 0x4DD4;       // identification, AX
constexpr uint16_t HH_ID_BX = 0x514B;         // BX after the call on the handheld
constexpr uint16_t HH_ID_CX = 0x0101;         // CX after the call on the handheld
constexpr uint16_t HH_STARTUP_CALL = 0x4503;
constexpr uint16_t HH_SHUTDOWN_CALL = 0x0000;
constexpr uint16_t HH_POWER_OFF_CALL = 0x4200;
constexpr uint16_t HH_STATUS_PORT = 0xE300;
constexpr uint8_t HH_GRAPHICS_MODE = 0xA0;
constexpr uint8_t HH_TEXT_MODE = 0x87;

// INT 15h with AX alone; what comes back is not looked at.
void hh_system_call(uint16_t ax);

// The graphics service's three functions, one far wrapper each.
void gfx_set_mode(uint8_t mode);
void gfx_get_image(int16_t left, int16_t top, int16_t right, int16_t bottom, Bitmap* record);
void gfx_put_image(int16_t left, int16_t top, const Bitmap* record, uint8_t mode);
