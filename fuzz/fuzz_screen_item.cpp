// The text-screen item reader that get_screen uses, over any bytes, into
// exactly sized planes; a screen that loads is then rendered row by row into
// exactly sized rows, as get_screen does.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "data/item_reader.h"
#include "data/text_font.h"
#include "data/text_screen.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const size_t slack = data[0] % 16;
    const size_t file_size = size - 1;
    const uint32_t item_length = static_cast<uint32_t>(file_size > slack ? file_size - slack : 0);
    FILE* f = fmemopen(const_cast<uint8_t*>(data + 1), file_size, "rb");
    if (!f) return 0;
    std::vector<uint8_t> chars(640), attrs(640);
    ItemStatus s = read_screen_item(f, 0, item_length, chars.data(), attrs.data());
    fclose(f);
    if (s != ItemStatus::ok) return 0;
    uint32_t l1 = data[1] | data[2] << 8;
    if (l1 + 4 > item_length) abort();
    std::vector<uint8_t> row(240);
    for (int r = 0; r < 16; r++)
        render_text_row(row.data(), chars.data() + 40 * r, attrs.data() + 40 * r, 40, text_font);
    return 0;
}
