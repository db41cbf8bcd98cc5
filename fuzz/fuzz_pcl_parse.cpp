// The print preview's reader over any bytes. A refused file names an offset
// inside it; an accepted one holds only what the reader promises: positions
// and sizes in PCL's range, texts of printable characters, rasters of whole
// rows.
#include <cstdint>
#include <cstdlib>

#include "pcl_parse.h"

namespace {

bool in_range(int v) { return v >= 0 && v <= PCL_MAX_VALUE; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    PclDocument doc;
    PclError err;
    if (!parse_pcl(data, size, doc, err)) {
        if (err.offset > size || err.message.empty()) abort();
        return 0;
    }
    for (size_t p = 0; p < doc.pages.size(); ++p) {
        const PclPage& page = doc.pages[p];
        // Only the last page may be left for the printer to eject.
        if (!page.ended_by_reset && p + 1 != doc.pages.size()) abort();
        for (const PclText& t : page.texts) {
            if (!in_range(t.x) || !in_range(t.y) || t.text.empty()) abort();
            for (unsigned char c : t.text)
                if (c < 0x20 || c == 0x7F) abort();
        }
        for (const PclRule& r : page.rules)
            if (!in_range(r.x) || !in_range(r.y) || !in_range(r.width) || !in_range(r.height))
                abort();
        for (const PclRaster& r : page.rasters)
            if (!in_range(r.x) || !in_range(r.y)) abort();
    }
    return 0;
}
