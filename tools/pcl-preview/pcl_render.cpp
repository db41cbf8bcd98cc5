// Rendering parsed pages with cairo, to image surfaces and to PDF.
#include "pcl_render.h"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace {

constexpr double FONT_SIZE_DOTS = 50.0;  // 12 point at 300 dpi
constexpr const char* FONT_FILE = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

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
        cairo_move_to(cr, LOGICAL_LEFT_DOTS + t.x + PCL_CHAR_PITCH * static_cast<double>(i),
                      TOP_MARGIN_DOTS + t.y);
        cairo_show_text(cr, one);
    }
}

}  // namespace

void render_page(cairo_t* cr, const PclPage& page) {
    cairo_save(cr);
    cairo_set_font_face(cr, caption_font());
    cairo_set_font_size(cr, FONT_SIZE_DOTS);
    cairo_set_source_rgb(cr, 0, 0, 0);
    for (const PclRule& r : page.rules) {
        cairo_rectangle(cr, LOGICAL_LEFT_DOTS + r.x, TOP_MARGIN_DOTS + r.y, r.width, r.height);
        cairo_fill(cr);
    }
    for (const PclRaster& r : page.rasters) draw_raster(cr, r);
    for (const PclText& t : page.texts) draw_text(cr, t);
    cairo_restore(cr);
}

bool write_page_png(const PclPage& page, const std::string& path, std::string& err) {
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, PAGE_WIDTH_DOTS, PAGE_HEIGHT_DOTS);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    render_page(cr, page);
    cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_write_to_png(surface, path.c_str());
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        err = path + ": " + cairo_status_to_string(status);
        return false;
    }
    return true;
}

bool write_pdf(const PclDocument& doc, const std::string& path, std::string& err) {
    // 72 points to the inch on paper of 612 by 792 points.
    cairo_surface_t* surface = cairo_pdf_surface_create(
        path.c_str(), PAGE_WIDTH_DOTS * 72.0 / 300, PAGE_HEIGHT_DOTS * 72.0 / 300);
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
    return true;
}
