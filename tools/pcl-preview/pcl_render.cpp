// Rendering parsed pages: the PNG pages as one-bit dots, set directly where
// they are whole (rules, rasters) and through cairo for the text, several pages
// at once; the PDF through cairo alone.
#include "pcl_render.h"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <png.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <thread>

#include "input_file.h"

namespace {

constexpr const char* FONT_FILE = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

// The printer's 12-point caption font at 10 characters to the inch sets its
// digits and capitals 33 dots high on the baseline (the date under a full
// page's last frame keeps three rows of paper free below its bottom rule),
// each glyph in the middle of its 30-dot cell. The preview's font is sized
// so that its own digits are as high, and each glyph set in the middle of
// the cell, whatever the font's proportions.
constexpr double PRINTER_FIGURE_HEIGHT_DOTS = 33.0;

// The font is read straight from its file rather than looked up, so that every
// machine draws the same captions; loaded once and kept for the process.
cairo_font_face_t* caption_font() {
    static cairo_font_face_t* face = [] {
        FT_Library library = nullptr;
        FT_Face ft_face = nullptr;
        if (FT_Init_FreeType(&library) == 0 && FT_New_Face(library, FONT_FILE, 0, &ft_face) == 0)
            return cairo_ft_font_face_create_for_ft_face(ft_face, 0);
        return cairo_toy_font_face_create("monospace", CAIRO_FONT_SLANT_NORMAL,
                                          CAIRO_FONT_WEIGHT_NORMAL);
    }();
    return face;
}

// The caption font's size in dots, and how far right of a cell's left edge
// each glyph's pen goes to stand in the middle of the cell: measured once
// from the font itself.
struct CaptionMetrics {
    double size = 50.0;
    double pen_offset = 0.0;
};

const CaptionMetrics& caption_metrics() {
    static const CaptionMetrics metrics = [] {
        CaptionMetrics m;
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A1, 1, 1);
        cairo_t* cr = cairo_create(s);
        cairo_set_font_face(cr, caption_font());
        constexpr double REFERENCE = 100.0;
        cairo_set_font_size(cr, REFERENCE);
        cairo_text_extents_t figures, cell;
        cairo_text_extents(cr, "0123456789", &figures);
        cairo_text_extents(cr, "0", &cell);
        if (cairo_status(cr) == CAIRO_STATUS_SUCCESS && figures.y_bearing < 0) {
            m.size = REFERENCE * PRINTER_FIGURE_HEIGHT_DOTS / -figures.y_bearing;
            m.pen_offset = (PCL_CHAR_PITCH - cell.x_advance * m.size / REFERENCE) / 2;
        }
        cairo_destroy(cr);
        cairo_surface_destroy(s);
        return m;
    }();
    return metrics;
}

// A raster becomes a one-bit mask painted black, so that its squares stay sharp
// at any scale (a stencil mask in the PDF, not a cloud of rectangles).
void draw_raster(cairo_t* cr, const PclRaster& r) {
    size_t widest = 0;
    for (const auto& row : r.rows) widest = std::max(widest, row.size());
    if (widest == 0) return;
    const int width = static_cast<int>(widest * 8);
    const int height = static_cast<int>(r.rows.size());
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A1, width, height);
    if (cairo_surface_status(mask) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(mask);
        return;
    }
    cairo_surface_flush(mask);
    uint8_t* pixels = cairo_image_surface_get_data(mask);
    const int stride = cairo_image_surface_get_stride(mask);
    memset(pixels, 0, static_cast<size_t>(stride) * static_cast<size_t>(height));
    // A1 packs pixels into 32-bit words whose first pixel is the low bit on a
    // little-endian machine and the high bit on a big-endian one.
    for (int y = 0; y < height; y++) {
        auto* words = reinterpret_cast<uint32_t*>(pixels + y * stride);
        const auto& row = r.rows[static_cast<size_t>(y)];
        for (size_t i = 0; i < row.size(); i++)
            for (int bit = 0; bit < 8; bit++) {
                if (!(row[i] & (0x80 >> bit))) continue;
                const size_t x = i * 8 + static_cast<size_t>(bit);
                const int shift = std::endian::native == std::endian::little
                                      ? static_cast<int>(x % 32) : 31 - static_cast<int>(x % 32);
                words[x / 32] |= uint32_t{1} << shift;
            }
    }
    cairo_surface_mark_dirty(mask);

    cairo_save(cr);
    cairo_translate(cr, LOGICAL_LEFT_DOTS + r.x, TOP_MARGIN_DOTS + r.y);
    cairo_scale(cr, PCL_RASTER_DOT, PCL_RASTER_DOT);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(mask);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_mask(cr, pattern);
    cairo_pattern_destroy(pattern);
    cairo_restore(cr);
    cairo_surface_destroy(mask);
}

void draw_text(cairo_t* cr, const PclText& t) {
    cairo_set_source_rgb(cr, 0, 0, 0);
    // Each character at its own pitch position, so that the font's advance
    // width cannot drift the columns away from the printer's.
    for (size_t i = 0; i < t.text.size(); i++) {
        if (t.text[i] == ' ') continue;
        const char one[2] = {t.text[i], 0};
        cairo_move_to(cr, LOGICAL_LEFT_DOTS + t.x + PCL_CHAR_PITCH * static_cast<double>(i) +
                              caption_metrics().pen_offset,
                      TOP_MARGIN_DOTS + t.y);
        cairo_show_text(cr, one);
    }
}

}  // namespace

void render_page(cairo_t* cr, const PclPage& page) {
    cairo_save(cr);
    cairo_set_font_face(cr, caption_font());
    cairo_set_font_size(cr, caption_metrics().size);
    cairo_set_source_rgb(cr, 0, 0, 0);
    for (const PclRule& r : page.rules) {
        cairo_rectangle(cr, LOGICAL_LEFT_DOTS + r.x, TOP_MARGIN_DOTS + r.y, r.width, r.height);
        cairo_fill(cr);
    }
    for (const PclRaster& r : page.rasters) draw_raster(cr, r);
    for (const PclText& t : page.texts) draw_text(cr, t);
    cairo_restore(cr);
}

namespace {

// A1 packs dots into 32-bit words whose first dot is the low bit on a
// little-endian machine and the high bit on a big-endian one.
constexpr bool LOW_BIT_FIRST = std::endian::native == std::endian::little;

// Bits from <= b < to of a word, 0 <= from < to <= 32.
uint32_t bits(int from, int to) {
    const uint32_t below_to = to == 32 ? ~uint32_t{0} : (uint32_t{1} << to) - 1;
    return below_to & ~((uint32_t{1} << from) - 1);
}

// The bits of dots from <= d < to of one word: dot d is bit d, or bit 31 - d.
uint32_t word_bits(int from, int to) { return LOW_BIT_FIRST ? bits(from, to) : bits(32 - to, 32 - from); }

// The page's dots in an A1 surface, set where black.
class PageDots {
public:
    explicit PageDots(cairo_surface_t* s)
        : words_(reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s))),
          row_words_(cairo_image_surface_get_stride(s) / 4) {}

    // Blackens the dots x0 <= x < x1, y0 <= y < y1, as far as they lie on the paper.
    void fill(int x0, int y0, int x1, int y1) {
        x0 = std::max(x0, 0), y0 = std::max(y0, 0);
        x1 = std::min(x1, PAGE_WIDTH_DOTS), y1 = std::min(y1, PAGE_HEIGHT_DOTS);
        if (x0 >= x1 || y0 >= y1) return;
        const int first = x0 / 32, last = (x1 - 1) / 32;
        const uint32_t head = word_bits(x0 % 32, first == last ? (x1 - 1) % 32 + 1 : 32);
        const uint32_t tail = word_bits(0, (x1 - 1) % 32 + 1);
        for (int y = y0; y < y1; y++) {
            uint32_t* row = words_ + static_cast<ptrdiff_t>(y) * row_words_;
            row[first] |= head;
            if (first == last) continue;
            for (int w = first + 1; w < last; w++) row[w] = ~uint32_t{0};
            row[last] |= tail;
        }
    }

private:
    uint32_t* words_;
    int row_words_;
};

// Each run of black pixels in a raster row becomes one block of dots.
void set_raster(PageDots& dots, const PclRaster& r) {
    const int left = LOGICAL_LEFT_DOTS + r.x, top = TOP_MARGIN_DOTS + r.y;
    for (size_t y = 0; y < r.rows.size(); y++) {
        const std::vector<uint8_t>& row = r.rows[y];
        const int dot_y = top + PCL_RASTER_DOT * static_cast<int>(y);
        if (dot_y >= PAGE_HEIGHT_DOTS) break;  // the rest runs off the paper's foot
        // The pixels that can reach the paper, at most.
        const int pixels = static_cast<int>(
            std::min<size_t>(row.size() * 8, PAGE_WIDTH_DOTS / PCL_RASTER_DOT + 1));
        int run = -1;  // where the current run of black pixels began
        for (int x = 0; x <= pixels; x++) {
            const bool black = x < pixels && (row[static_cast<size_t>(x / 8)] & (0x80 >> (x % 8)));
            if (black && run < 0) run = x;
            if (!black && run >= 0) {
                dots.fill(left + PCL_RASTER_DOT * run, dot_y, left + PCL_RASTER_DOT * x,
                          dot_y + PCL_RASTER_DOT);
                run = -1;
            }
        }
    }
}

// libpng reports an error by calling this, which must not return.
struct PngFailure {
    char message[200] = "";
};

[[noreturn]] void png_failed(png_structp png, png_const_charp message) {
    auto* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
    snprintf(failure->message, sizeof failure->message, "%s", message);
    png_longjmp(png, 1);
}

void png_warned(png_structp, png_const_charp) {}

void append_png_bytes(png_structp png, png_bytep data, png_size_t n) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}

void no_flush(png_structp) {}

// The dots of an A1 surface as a one-bit grey PNG file's bytes, made in
// memory: libpng turns the set bits black (0) and takes the dots in the
// surface's bit order.
bool encode_dots_png(cairo_surface_t* surface, std::vector<uint8_t>& out, int zlib_level, PngFailure& failure) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, png_failed, png_warned);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &out, append_png_bytes, no_flush);
    png_set_compression_level(png, zlib_level);
    png_set_IHDR(png, info, PAGE_WIDTH_DOTS, PAGE_HEIGHT_DOTS, 1, PNG_COLOR_TYPE_GRAY,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_set_invert_mono(png);
    if (LOW_BIT_FIRST) png_set_packswap(png);
    const uint8_t* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < PAGE_HEIGHT_DOTS; y++) png_write_row(png, data + static_cast<ptrdiff_t>(y) * stride);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// A caption character's dots as cairo draws it alone on a one-bit page with
// the pen at a whole dot: the runs of each of its rows, from the pen. Drawn
// once for every printable character, so that the pages, drawn in several
// threads at once, need no cairo and no lock of its font cache.
struct GlyphRun {
    int dy, x0, x1;  // the dots x0 <= dx < x1 of row dy, from the pen
};

const std::vector<GlyphRun>& glyph_runs(char c) {
    // Room enough around the pen for a glyph of 50 dots.
    constexpr int BOX = 200, PEN_X = 60, PEN_Y = 140;
    static const std::vector<std::vector<GlyphRun>> glyphs = [] {
        std::vector<std::vector<GlyphRun>> all(128);
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A1, BOX, BOX);
        for (int ch = 0x21; ch <= 0x7E; ch++) {
            cairo_t* cr = cairo_create(s);
            cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
            cairo_paint(cr);
            cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
            cairo_set_font_face(cr, caption_font());
            cairo_set_font_size(cr, caption_metrics().size);
            draw_text(cr, PclText{PEN_X - LOGICAL_LEFT_DOTS, PEN_Y - TOP_MARGIN_DOTS,
                                  std::string(1, static_cast<char>(ch))});
            cairo_destroy(cr);
            cairo_surface_flush(s);
            const uint8_t* data = cairo_image_surface_get_data(s);
            const int stride = cairo_image_surface_get_stride(s);
            for (int y = 0; y < BOX; y++) {
                const auto* words = reinterpret_cast<const uint32_t*>(data + y * stride);
                if (std::all_of(words, words + (BOX + 31) / 32, [](uint32_t w) { return w == 0; }))
                    continue;
                int run = -1;
                for (int x = 0; x <= BOX; x++) {
                    const bool set = x < BOX && (words[x / 32] & word_bits(x % 32, x % 32 + 1));
                    if (set && run < 0) run = x;
                    if (!set && run >= 0) {
                        all[static_cast<size_t>(ch)].push_back({y - PEN_Y, run - PEN_X, x - PEN_X});
                        run = -1;
                    }
                }
            }
        }
        cairo_surface_destroy(s);
        return all;
    }();
    return glyphs[static_cast<unsigned char>(c) & 0x7F];
}

// The text's characters at their pitch positions, as draw_text puts them.
void set_text(PageDots& dots, const PclText& t) {
    for (size_t i = 0; i < t.text.size(); i++) {
        const int pen_x = LOGICAL_LEFT_DOTS + t.x + PCL_CHAR_PITCH * static_cast<int>(i);
        const int pen_y = TOP_MARGIN_DOTS + t.y;
        for (const GlyphRun& r : glyph_runs(t.text[i]))
            dots.fill(pen_x + r.x0, pen_y + r.dy, pen_x + r.x1, pen_y + r.dy + 1);
    }
}

}  // namespace

cairo_surface_t* render_page_dots(const PclPage& page) {
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_A1, PAGE_WIDTH_DOTS, PAGE_HEIGHT_DOTS);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    cairo_surface_flush(surface);  // a new surface is all clear: white paper
    PageDots dots(surface);
    for (const PclRule& r : page.rules)
        dots.fill(LOGICAL_LEFT_DOTS + r.x, TOP_MARGIN_DOTS + r.y, LOGICAL_LEFT_DOTS + r.x + r.width,
                  TOP_MARGIN_DOTS + r.y + r.height);
    for (const PclRaster& r : page.rasters) set_raster(dots, r);
    for (const PclText& t : page.texts) set_text(dots, t);
    cairo_surface_mark_dirty(surface);
    return surface;
}

bool write_page_png(const PclPage& page, const std::string& path, std::string& err, int zlib_level) {
    cairo_surface_t* surface = render_page_dots(page);
    if (!surface) {
        err = path + ": the page cannot be drawn (out of memory)";
        return false;
    }
    PngFailure failure;
    std::vector<uint8_t> png;
    const bool made = encode_dots_png(surface, png, zlib_level, failure);
    cairo_surface_destroy(surface);
    if (!made) {
        err = path + ": the PNG cannot be made: " + (failure.message[0] ? failure.message : "libpng failed");
        return false;
    }
    // The whole file or none: a write that fails takes away what it wrote.
    return write_whole_file(path, png.data(), png.size(), err);
}

std::vector<std::string> write_pages_png(const PclDocument& doc,
                                         const std::vector<std::string>& paths, unsigned workers) {
    const size_t pages = std::min(doc.pages.size(), paths.size());
    std::vector<std::string> errors(pages);
    if (workers == 0) workers = std::max(1u, std::thread::hardware_concurrency());
    // Each worker takes the next page not yet taken, until a page fails.
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    auto work = [&] {
        for (size_t i; !failed && (i = next++) < pages;)
            if (!write_page_png(doc.pages[i], paths[i], errors[i])) failed = true;
    };
    std::vector<std::thread> helpers;
    for (unsigned k = 1; k < workers && k < pages; k++) {
        try {
            helpers.emplace_back(work);
        } catch (const std::system_error&) {
            break;  // no more threads to be had: fewer workers do it
        }
    }
    work();
    for (std::thread& t : helpers) t.join();
    // The pages not taken once one failed, all of them after it.
    for (size_t i = std::min(next.load(), pages); i < pages; i++)
        errors[i] = paths[i] + ": not written, as an earlier page failed";
    return errors;
}

namespace {

cairo_status_t append_pdf_bytes(void* closure, const unsigned char* data, unsigned int n) {
    auto* out = static_cast<std::vector<uint8_t>*>(closure);
    out->insert(out->end(), data, data + n);
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

bool write_pdf(const PclDocument& doc, const std::string& path, std::string& err) {
    // A folder, a pipe or a device is said at once, before the pages are drawn.
    err = output_target_problem(path);
    if (!err.empty()) return false;
    // Made in memory, then written whole or not at all. 72 points to the inch
    // on paper of 612 by 792 points.
    std::vector<uint8_t> pdf;
    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(
        append_pdf_bytes, &pdf, PAGE_WIDTH_DOTS * 72.0 / 300, PAGE_HEIGHT_DOTS * 72.0 / 300);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, 72.0 / 300, 72.0 / 300);
    for (const PclPage& page : doc.pages) {
        render_page(cr, page);
        cairo_show_page(cr);
    }
    cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        err = path + ": " + cairo_status_to_string(status);
        return false;
    }
    return write_whole_file(path, pdf.data(), pdf.size(), err);
}
