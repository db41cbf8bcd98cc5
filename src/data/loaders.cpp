// The three loaders of 47demo.dat and the buffers they fill. Every failure
// ends the program with the loader's own lines; the texts, their spacing and
// the odd "47DEMO.DAT file" of get_screen are those the program always printed.
#include "data/loaders.h"

#include "data/directory.h"
#include "data/fatal.h"
#include "data/item_reader.h"
#include "data/text_screen.h"

FILE* data_file = nullptr;
uint8_t script_buffer[SCRIPT_BUFFER_SIZE];
// A buffer of its own rather than the top of the pool: a load then never
// overwrites a live Bitmap, however full the pool is.
uint8_t staging_area[STAGING_AREA_SIZE];
uint8_t text_chars[TEXT_PLANE_SIZE];
uint8_t text_attrs[TEXT_PLANE_SIZE];
Bitmap* bitmap_slots[SLOT_COUNT];

uint8_t* get_script(int16_t n) {
    if (n < 0 || n >= SCRIPT_COUNT)
        data_fatal("\nGET_SCRIPT: Program exit.\nScript number is out of range:  %d", n);
    if (!data_file || fseek(data_file, static_cast<long>(script_item_offset(n)), SEEK_SET) != 0)
        data_fatal("\nGET_SCRIPT: Program exit.\nError with file 47DEMO.DAT");
    size_t size = script_sizes[n];
    if (fread(script_buffer, 1, size, data_file) != size)
        data_fatal("\nGET_SCRIPT: Program exit.\nMismatch in number of script bytes.");
    return script_buffer + size;
}

void get_screen(int16_t n) {
    if (n < 0 || n >= screen_count)
        data_fatal("\nGET_SCREEN: Program has stopped.\nScreen number is out of range:  %d", n);
    // A damaged item ends the program as a failed seek does: either way the
    // file is not the one the directory describes.
    if (read_screen_item(data_file, screen_item_offset(n), screen_item_length(n), text_chars,
                         text_attrs) != ItemStatus::ok)
        data_fatal("\nGET_SCREEN: Program exit.\nError with file 47DEMO.DAT file");
    render_text_screen();
}

Bitmap* fetch_bitmap(uint16_t n) {
    if (n >= PICTURE_COUNT)
        data_fatal("\n\nFETCH_BITMAP: Program exit.\nPicture number is out of range:  %d", n);
    Bitmap* b = nullptr;
    if (read_picture_item(data_file, picture_item_offset(n), picture_item_length(n), &b) !=
        ItemStatus::ok)
        data_fatal("\n\nFETCH_BITMAP: Program exit.\nError with file 47DEMO.DAT");
    return b;
}
