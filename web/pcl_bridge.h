// The print preview's reader as plain C functions for the page's script
// (web/print.js); web/pcl_bridge.cpp says how they are used. Built into the
// page's module, and natively into the unit tests.
#pragma once

#include <cstdint>

extern "C" {
uint8_t* vireo_pcl_buffer(int size);
int vireo_pcl_parse();
const char* vireo_pcl_error();
int vireo_pcl_picture_count();
int vireo_pcl_page_ended(int page);
int vireo_pcl_count(int page, int kind);
const int32_t* vireo_pcl_item(int page, int kind, int i);
const uint8_t* vireo_pcl_raster_bits(int page, int i);
const char* vireo_pcl_text(int page, int i);
}
