// The display as the fuzz targets see it: nothing is drawn, and a fatal
// ending, which no item reader may reach, aborts so the fuzzer reports it.
#include <cstdio>
#include <cstdlib>

#include "display/display.h"

void put_bitmap(int16_t, int16_t, const Bitmap*) {}

void fatal_exit(const char* format, ...) {
    fprintf(stderr, "fatal ending reached: %s\n", format);
    abort();
}
