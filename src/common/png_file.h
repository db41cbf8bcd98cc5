// PNG files through libpng: the machine's shots, and the pictures that the
// tools write and read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes width x height RGB pixels (3 bytes each, rows top first) as a PNG
// file, made whole in memory and then written as the machine's files are
// (common/output_file.h: a pipe that nobody reads refused, a file size limit a
// failed write). False on failure, with why (the system's words). The page's
// build has its own, which hands the shot to the page (src/host/web/web.cpp).
bool write_png_rgb(const std::string& path, int width, int height, const uint8_t* rgb,
                   std::string& why);
// The same, for a writer that needs no cause.
bool write_png_rgb(const std::string& path, int width, int height, const uint8_t* rgb);

// The same PNG file's bytes, made in memory, for a writer that handles its
// own file. False (nothing in png) when libpng fails.
bool encode_png_rgb(int width, int height, const uint8_t* rgb, std::vector<uint8_t>& png);

// Reads any PNG as 8-bit RGB. False (with err) on failure.
bool read_png_rgb(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgb,
                  std::string& err);
