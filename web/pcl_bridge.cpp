// The print preview's reader for the page: web/print.js hands a print file to
// the parser of tools/pcl-preview and draws what comes back, so that the page
// shows exactly what the preview tool reads, refusals included.
//
// Use from JavaScript (m: a module instance; its memory is m.HEAPU8):
//   m.HEAPU8.set(bytes, m._vireo_pcl_buffer(bytes.length));
//   const pages = m._vireo_pcl_parse();
//   if (pages < 0) show(the NUL-terminated text at m._vireo_pcl_error());
//   for each page p and kind k (0 rules, 1 rasters, 2 texts):
//     n = m._vireo_pcl_count(p, k); item i: int32 fields at m._vireo_pcl_item(p, k, i)
//   rules:   x, y, width, height
//   rasters: x, y, bytes a row, rows; the bits at m._vireo_pcl_raster_bits(p, i)
//   texts:   x, y, characters;        the characters at m._vireo_pcl_text(p, i)
// Positions are the parser's: dots from the logical page's left edge and the
// top margin. Every text handed back is printable ASCII: the parser takes no
// other text, and its messages name other bytes as 0xHH. The document stays
// until the next parse.
#include "pcl_bridge.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#else
#define EMSCRIPTEN_KEEPALIVE  // the native build of the unit tests
#endif

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "pcl_parse.h"

namespace {

struct Raster {
    int32_t fields[4] = {};     // x, y, bytes a row, rows
    std::vector<uint8_t> bits;  // rows of equal length, short rows padded with white
};

struct Page {
    std::vector<std::vector<int32_t>> rules, texts;
    std::vector<Raster> rasters;
    std::vector<std::string> strings;
    bool ended_by_reset = false;
};

struct Preview {
    std::vector<uint8_t> file;  // the bytes to parse, filled by JavaScript
    std::vector<Page> pages;
    int pictures = 0;
    std::string error;
};

Preview preview;

Page convert(const PclPage& in) {
    Page out;
    out.ended_by_reset = in.ended_by_reset;
    for (const PclRule& r : in.rules) out.rules.push_back({r.x, r.y, r.width, r.height});
    for (const PclText& t : in.texts) {
        out.texts.push_back({t.x, t.y, static_cast<int32_t>(t.text.size())});
        out.strings.push_back(t.text);
    }
    for (const PclRaster& r : in.rasters) {
        size_t widest = 0;
        for (const auto& row : r.rows) widest = std::max(widest, row.size());
        Raster packed;
        packed.fields[0] = r.x;
        packed.fields[1] = r.y;
        packed.fields[2] = static_cast<int32_t>(widest);
        packed.fields[3] = static_cast<int32_t>(r.rows.size());
        packed.bits.assign(widest * r.rows.size(), 0);
        for (size_t y = 0; y < r.rows.size(); y++)
            std::copy(r.rows[y].begin(), r.rows[y].end(), packed.bits.begin() + static_cast<long>(y * widest));
        out.rasters.push_back(std::move(packed));
    }
    return out;
}

const Page* page_at(int page) {
    if (page < 0 || static_cast<size_t>(page) >= preview.pages.size()) return nullptr;
    return &preview.pages[static_cast<size_t>(page)];
}

template <typename T>
const T* element(const std::vector<T>& v, int i) {
    return i >= 0 && static_cast<size_t>(i) < v.size() ? &v[static_cast<size_t>(i)] : nullptr;
}

}  // namespace

extern "C" {

// Room for a print file of size bytes, for JavaScript to fill before
// vireo_pcl_parse; null for a negative size.
EMSCRIPTEN_KEEPALIVE uint8_t* vireo_pcl_buffer(int size) {
    preview = Preview{};
    if (size < 0) return nullptr;
    preview.file.assign(static_cast<size_t>(size) + 1, 0);  // never empty, so never null
    preview.file.pop_back();
    return preview.file.data();
}

// Reads the buffer's bytes: the number of pages, or -1 when the file is
// refused (vireo_pcl_error says why).
EMSCRIPTEN_KEEPALIVE int vireo_pcl_parse() {
    PclDocument doc;
    PclError err;
    const bool ok = parse_pcl(preview.file.data(), preview.file.size(), doc, err);
    std::vector<uint8_t>().swap(preview.file);
    preview.pages.clear();
    preview.pictures = 0;
    if (!ok) {
        preview.error = "byte " + std::to_string(err.offset) + ": " + err.message;
        return -1;
    }
    preview.error.clear();
    for (const PclPage& p : doc.pages) {
        preview.pages.push_back(convert(p));
        preview.pictures += static_cast<int>(p.rasters.size());
    }
    return static_cast<int>(preview.pages.size());
}

// Why the last parse refused the file, as the preview tool says it after the
// file's name ("byte N: what"); empty after a parse that succeeded.
EMSCRIPTEN_KEEPALIVE const char* vireo_pcl_error() { return preview.error.c_str(); }

EMSCRIPTEN_KEEPALIVE int vireo_pcl_picture_count() { return preview.pictures; }

// 1 when the page ends with a reset, 0 for a last page left for the printer to eject.
EMSCRIPTEN_KEEPALIVE int vireo_pcl_page_ended(int page) {
    const Page* p = page_at(page);
    return p != nullptr && p->ended_by_reset ? 1 : 0;
}

// How many rules (kind 0), rasters (1) or texts (2) the page holds; 0 for a
// page or kind that is not there.
EMSCRIPTEN_KEEPALIVE int vireo_pcl_count(int page, int kind) {
    const Page* p = page_at(page);
    if (p == nullptr) return 0;
    switch (kind) {
    case 0: return static_cast<int>(p->rules.size());
    case 1: return static_cast<int>(p->rasters.size());
    case 2: return static_cast<int>(p->texts.size());
    default: return 0;
    }
}

// The item's four (rules, rasters) or three (texts) int32 fields; null when
// it is not there.
EMSCRIPTEN_KEEPALIVE const int32_t* vireo_pcl_item(int page, int kind, int i) {
    const Page* p = page_at(page);
    if (p == nullptr) return nullptr;
    switch (kind) {
    case 0: {
        const auto* r = element(p->rules, i);
        return r ? r->data() : nullptr;
    }
    case 1: {
        const Raster* r = element(p->rasters, i);
        return r ? r->fields : nullptr;
    }
    case 2: {
        const auto* t = element(p->texts, i);
        return t ? t->data() : nullptr;
    }
    default: return nullptr;
    }
}

// The raster's rows, each its "bytes a row" long, most significant bit
// leftmost, set = black.
EMSCRIPTEN_KEEPALIVE const uint8_t* vireo_pcl_raster_bits(int page, int i) {
    const Page* p = page_at(page);
    const Raster* r = p ? element(p->rasters, i) : nullptr;
    return r ? r->bits.data() : nullptr;
}

// The text as a NUL-terminated string (the parser takes printable bytes only).
EMSCRIPTEN_KEEPALIVE const char* vireo_pcl_text(int page, int i) {
    const Page* p = page_at(page);
    const std::string* s = p ? element(p->strings, i) : nullptr;
    return s ? s->c_str() : nullptr;
}

}  // extern "C"
