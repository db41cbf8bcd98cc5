// The pictures the program shows by itself, outside the scripts, and where:
// the menu, the four help pictures, the speed screen's scale and the menu's
// hint. Pure data, so that the toolkit checks a data file's pictures against
// the places the program gives them.
#pragma once

#include <cstdint>

constexpr uint16_t MENU_PICTURE = 0;
constexpr uint16_t HELP_MENU_HANDHELD = 1;
constexpr uint16_t HELP_MENU_PC = 2;
constexpr uint16_t HELP_SECTION_HANDHELD = 3;
constexpr uint16_t HELP_SECTION_PC = 4;
constexpr uint16_t SPEED_SCALE = 5;
constexpr uint16_t MENU_HINT = 6;
constexpr int16_t MENU_HINT_X = 20, MENU_HINT_Y = 30;

struct FixedPicture {
    uint16_t picture;
    int16_t x, y;
    const char* use;
};

inline constexpr FixedPicture fixed_pictures[] = {
    {MENU_PICTURE, 0, 0, "the menu"},
    {HELP_MENU_HANDHELD, 0, 0, "the menu's help picture on the handheld"},
    {HELP_MENU_PC, 0, 0, "the menu's help picture on the PC"},
    {HELP_SECTION_HANDHELD, 0, 0, "a section's help picture on the handheld"},
    {HELP_SECTION_PC, 0, 0, "a section's help picture on the PC"},
    {SPEED_SCALE, 0, 0, "the speed screen's scale"},
    {MENU_HINT, MENU_HINT_X, MENU_HINT_Y, "the menu's hint"},
};
