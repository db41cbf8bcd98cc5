// The machine's two screens and the grid of its text screens: the sizes that
// the system, the machine, the hosts and the tools all draw by.
#pragma once

// The handheld's LCD, and the whole screen every picture and print covers.
constexpr int LCD_WIDTH = 240, LCD_HEIGHT = 128;
// The PC's CGA screen in mode 4, and where the 240 by 128 picture sits in it
// (the frame around it is the PC display's own).
constexpr int CGA_WIDTH = 320, CGA_HEIGHT = 200;
constexpr int PC_AREA_X = 40, PC_AREA_Y = 33;
// A text screen: 40 columns by 16 rows of cells 6 by 8 pixels.
constexpr int TEXT_COLUMNS = 40, TEXT_ROWS = 16;
constexpr int CELL_WIDTH = 6, CELL_HEIGHT = 8;

static_assert(TEXT_COLUMNS * CELL_WIDTH == LCD_WIDTH && TEXT_ROWS * CELL_HEIGHT == LCD_HEIGHT);
static_assert(PC_AREA_X + LCD_WIDTH <= CGA_WIDTH && PC_AREA_Y + LCD_HEIGHT <= CGA_HEIGHT);
