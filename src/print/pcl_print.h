// The PCL print-out: every picture shown at a page marker or snapshot is
// appended to 47demo.pcl, ten captioned and framed pictures to a page.
//
// Use: pcl_print(PCL_OPEN, nullptr) once at start-up, pcl_start_print_out()
// when the print-out is confirmed, then
// pcl_print(section, screen) for each captured 240 by 128 screen.
// A write that fails (a full disk, a file size limit) stops all further
// writing; the demonstration goes on. The first failure is told at once on
// standard error, and at the process end one line tells that 47DEMO.PCL is
// incomplete.
// The captions' time (milliseconds since start) and the footers' date are the
// machine's, as mach_millis and mach_get_date report them.
#pragma once

#include <cstdint>

#include "data/bitmap.h"

constexpr int16_t PCL_OPEN = 11;

// code PCL_OPEN: open the print file, creating it when there is none; what it
// holds stays until pcl_start_print_out (picture not used). Opened again, the
// file open before is closed and a failed write forgotten.
// code 0 to 8: append picture (a 240 by 128 Bitmap) as one image of that section.
void pcl_print(int16_t code, const Bitmap* picture);
void draw_frame(uint16_t x, uint16_t y);
// The print-out is wanted: the print file is emptied for it.
void pcl_start_print_out();

// True once a write to the print file has failed.
bool pcl_write_failed();
