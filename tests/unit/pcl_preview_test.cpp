// The print preview against the print-out itself: a print file made by
// pcl_print reads back as the pages and pictures that went in, renders them
// where the printer puts them, and any damage is refused at its byte offset.
#include <gtest/gtest.h>

#include <png.h>

#include <bit>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/png_file.h"
#include "pcl_parse.h"
#include "pcl_render.h"
#include "print/pcl_print.h"
#include "support/machine_fixture.h"
#include "support/run_program.h"

namespace {

// Distinct pictures: a checkerboard of 8-pixel squares shifted by seed, with
// a diagonal so that a picture upside down or mirrored shows.
std::vector<uint8_t> screen(int seed) {
    std::vector<uint8_t> b(8 + 30 * 128);
    set_bitmap_header(b.data(), 240, 128);
    for (int y = 0; y < 128; y++)
        for (int x = 0; x < 240; x++)
            if ((((x + seed) / 8 + y / 8) % 2 == 0) != (x == y))
                b[8 + y * 30 + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    return b;
}

bool pixel(const std::vector<uint8_t>& b, int x, int y) {
    return b[8 + y * 30 + x / 8] & (0x80 >> (x % 8));
}

// A page the print-out never makes: rules and rasters that cross the words of
// a row of dots at every offset, every printable character, and rules, rasters
// and text that run off the paper's right edge and its foot.
PclPage edge_page() {
    PclPage page;
    for (int x : {21, 22, 24, 51, 52, 53, 84, 85}) page.rules.push_back({x, 10 + 3 * x, 1 + x % 40, 2});
    page.rules.push_back({2400, 100, 500, 8});   // off the right edge
    page.rules.push_back({600, 3100, 40, 200});  // off the foot
    page.rules.push_back({700, 50, 0, 30});      // no width: nothing
    PclRaster r;
    r.x = 2000, r.y = 3000;  // its lower right part off the paper
    for (int y = 0; y < 100; y++) {
        std::vector<uint8_t> row(static_cast<size_t>(y % 7 == 0 ? 0 : 30 + y % 3));
        for (size_t i = 0; i < row.size(); i++) row[i] = static_cast<uint8_t>(0xA5 ^ (i * 37 + y));
        r.rows.push_back(row);
    }
    page.rasters.push_back(r);
    r.x = 13, r.y = 7;
    page.rasters.push_back(r);
    std::string every;  // every printable character, in two lines of the paper's width
    for (char c = 0x20; c <= 0x7E; c++) every += c;
    page.texts.push_back({40, 1500, every.substr(0, 48)});
    page.texts.push_back({40, 1560, every.substr(48)});
    page.texts.push_back({2350, 400, "Config 123"});
    page.texts.push_back({10, 3130, "Sheet 007 {}|~"});
    return page;
}

// A page as the cairo renderer draws it on white paper: dark below mid grey.
std::vector<bool> cairo_dark_dots(const PclPage& page) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, PAGE_WIDTH_DOTS, PAGE_HEIGHT_DOTS);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    render_page(cr, page);
    cairo_destroy(cr);
    cairo_surface_flush(s);
    const uint8_t* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    std::vector<bool> dark(static_cast<size_t>(PAGE_WIDTH_DOTS) * PAGE_HEIGHT_DOTS);
    for (int y = 0; y < PAGE_HEIGHT_DOTS; y++)
        for (int x = 0; x < PAGE_WIDTH_DOTS; x++)
            dark[static_cast<size_t>(y) * PAGE_WIDTH_DOTS + x] =
                (reinterpret_cast<const uint32_t*>(data + y * stride)[x] & 0xFF) < 128;
    cairo_surface_destroy(s);
    return dark;
}

// The dots of an A1 surface, set where black.
std::vector<bool> surface_dots(cairo_surface_t* s) {
    const uint8_t* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    std::vector<bool> dots(static_cast<size_t>(PAGE_WIDTH_DOTS) * PAGE_HEIGHT_DOTS);
    const bool low_first = std::endian::native == std::endian::little;
    for (int y = 0; y < PAGE_HEIGHT_DOTS; y++)
        for (int x = 0; x < PAGE_WIDTH_DOTS; x++) {
            const uint32_t w = reinterpret_cast<const uint32_t*>(data + y * stride)[x / 32];
            dots[static_cast<size_t>(y) * PAGE_WIDTH_DOTS + x] = (w >> (low_first ? x % 32 : 31 - x % 32)) & 1;
        }
    return dots;
}

// The first dot where two pages differ, as "x,y", or "" when none does.
std::string first_difference(const std::vector<bool>& a, const std::vector<bool>& b) {
    for (size_t i = 0; i < a.size(); i++)
        if (a[i] != b[i])
            return std::to_string(i % PAGE_WIDTH_DOTS) + "," + std::to_string(i / PAGE_WIDTH_DOTS);
    return "";
}

// A PNG page read back: its bit depth and colour type, and its dots, black
// where the pixel is black; any other pixel than black or white fails.
struct PngPage {
    int bit_depth = 0, color_type = -1;
    std::vector<bool> dots;
};

PngPage read_png_page(const std::string& path) {
    PngPage page;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return page;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, f);
        png_read_info(png, info);
        page.bit_depth = png_get_bit_depth(png, info);
        page.color_type = png_get_color_type(png, info);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    fclose(f);
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;
    std::string err;
    if (!read_png_rgb(path, w, h, rgb, err) || w != PAGE_WIDTH_DOTS || h != PAGE_HEIGHT_DOTS) return page;
    page.dots.resize(static_cast<size_t>(w) * h);
    for (size_t i = 0; i < page.dots.size(); i++) {
        if (rgb[3 * i] != 0 && rgb[3 * i] != 255) return PngPage{};
        page.dots[i] = rgb[3 * i] == 0;
    }
    return page;
}

class PclPreview : public ::testing::Test {
protected:
    void SetUp() override {
        old_cwd_ = std::filesystem::current_path();
        dir_ = make_temp_dir("pcl_preview");
        std::filesystem::current_path(dir_);
        // its clock stays at 0
        start_test_machine(MachineSettings::Kind::pc, "", make_headless_host(), {11, 5, 2024});
    }
    void TearDown() override {
        std::filesystem::current_path(old_cwd_);
        remove_tree(dir_);
    }

    // Twelve pictures of section 2, then one of section 3.
    std::string print_run() {
        pcl_print(PCL_OPEN, nullptr);
        for (int k = 0; k < 12; k++) pcl_print(2, screen(k).data());
        pcl_print(3, screen(12).data());
        return read_file("47demo.pcl");
    }

    static bool parse(const std::string& f, PclDocument& doc, PclError& err) {
        return parse_pcl(reinterpret_cast<const uint8_t*>(f.data()), f.size(), doc, err);
    }

    std::filesystem::path old_cwd_;
    std::string dir_;
};

TEST_F(PclPreview, PrintRunReadsBackAsItsPagesAndPictures) {
    PclDocument doc;
    PclError err;
    ASSERT_TRUE(parse(print_run(), doc, err)) << err.offset << ": " << err.message;
    ASSERT_EQ(doc.pages.size(), 4u);

    const PclPage& first = doc.pages[0];
    ASSERT_EQ(first.texts.size(), 1u);
    EXPECT_EQ(first.texts[0].text, "11/05/24");
    EXPECT_EQ(first.texts[0].x, 1800);
    EXPECT_EQ(first.texts[0].y, 2985);
    EXPECT_TRUE(first.rules.empty() && first.rasters.empty());

    const size_t pictures_on[] = {0, 10, 2, 1};
    int seed = 0;
    for (size_t p = 1; p < 4; p++) {
        const PclPage& page = doc.pages[p];
        ASSERT_EQ(page.rasters.size(), pictures_on[p]) << "page " << p;
        EXPECT_EQ(page.rules.size(), 4 * pictures_on[p]);
        EXPECT_EQ(page.ended_by_reset, p < 3);
        for (size_t i = 0; i < page.rasters.size(); i++, seed++) {
            const PclRaster& r = page.rasters[i];
            EXPECT_EQ(r.x, i < 5 ? 100 : 1200);
            EXPECT_EQ(r.y, 35 + 600 * static_cast<int>(i % 5));
            const std::vector<uint8_t> b = screen(seed);
            ASSERT_EQ(r.rows.size(), 128u);
            for (int y = 0; y < 128; y++)
                ASSERT_EQ(r.rows[y], std::vector<uint8_t>(b.begin() + 8 + y * 30,
                                                          b.begin() + 8 + (y + 1) * 30))
                    << "picture " << seed << " row " << y;
        }
    }
    EXPECT_EQ(doc.pages[3].texts[0].text, "Plan 000          00:00");
    // The last page had no date: it is the open page the job ends on.
    EXPECT_EQ(doc.pages[3].texts.size(), 1u);
}

// The rendered page: every pixel a 4 by 4 square of its colour at the
// printer's origin, the frame's right rule one dot clear of the picture.
TEST_F(PclPreview, RenderedPagePutsEachPixelWhereThePrinterWould) {
    PclDocument doc;
    PclError err;
    ASSERT_TRUE(parse(print_run(), doc, err));
    cairo_surface_t* s =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, PAGE_WIDTH_DOTS, PAGE_HEIGHT_DOTS);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    render_page(cr, doc.pages[1]);
    cairo_destroy(cr);
    cairo_surface_flush(s);
    const uint8_t* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    auto dark = [&](int x, int y) {
        return (reinterpret_cast<const uint32_t*>(data + y * stride)[x] & 0xFF) < 128;
    };

    // Picture 6 (right column, second slot): top left at (1200, 635) in printer dots.
    const std::vector<uint8_t> b = screen(6);
    const int left = LOGICAL_LEFT_DOTS + 1200, top = TOP_MARGIN_DOTS + 635;
    for (int y = 0; y < 128; y++)
        for (int x = 0; x < 240; x++)
            for (auto [dx, dy] : {std::pair{0, 0}, {3, 3}, {0, 3}, {3, 0}})
                ASSERT_EQ(dark(left + 4 * x + dx, top + 4 * y + dy), pixel(b, x, y))
                    << "pixel " << x << "," << y;
    const int mid = top + 256;
    EXPECT_TRUE(dark(left - 1, mid));     // left rule touches the picture
    EXPECT_FALSE(dark(left + 960, mid));  // a clear dot column
    EXPECT_TRUE(dark(left + 961, mid));   // right rule
    EXPECT_FALSE(dark(left + 962, mid));
    EXPECT_TRUE(dark(left + 480, top - 1));
    EXPECT_FALSE(dark(left + 480, top + 512));
    EXPECT_TRUE(dark(left + 480, top + 513));
    cairo_surface_destroy(s);
}

// The date at a full page's foot stands under the bottom rule of the last
// picture's frame, with three rows of paper between them, as a printer's
// 12-point font at 10 characters to the inch sets it: its digits are no
// taller than a printer's.
TEST_F(PclPreview, DateStandsThreeRowsClearOfTheFrameAbove) {
    PclDocument doc;
    PclError err;
    ASSERT_TRUE(parse(print_run(), doc, err));
    const PclPage& full = doc.pages[1];
    ASSERT_EQ(full.rasters.size(), 10u);
    const PclText& date = full.texts.back();
    ASSERT_EQ(date.text, "11/05/24");
    cairo_surface_t* s = render_page_dots(full);
    ASSERT_NE(s, nullptr);
    const std::vector<bool> dots = surface_dots(s);
    cairo_surface_destroy(s);
    const int left = LOGICAL_LEFT_DOTS + date.x, right = left + PCL_CHAR_PITCH * 8;
    const int rule = TOP_MARGIN_DOTS + full.rasters.back().y + 4 * 128 + 1;  // the frame's bottom rule
    auto row_dark = [&](int y) {
        for (int x = left; x < right; x++)
            if (dots[static_cast<size_t>(y) * PAGE_WIDTH_DOTS + x]) return true;
        return false;
    };
    ASSERT_TRUE(row_dark(rule));
    int top = rule + 1;
    while (top < TOP_MARGIN_DOTS + date.y && !row_dark(top)) top++;
    EXPECT_EQ(top - rule - 1, 3) << "rows of paper between the rule and the date";
}

// The dots of the PNG pages, set straight into the page's bits, are the
// cairo render's cut at mid grey: every page of a print run, and a page of
// rules, rasters and text that cross words and run off the paper.
TEST_F(PclPreview, PageDotsAreTheCairoRenderCutAtMidGrey) {
    PclDocument doc;
    PclError err;
    ASSERT_TRUE(parse(print_run(), doc, err));
    doc.pages.push_back(edge_page());
    for (size_t p = 0; p < doc.pages.size(); p++) {
        cairo_surface_t* s = render_page_dots(doc.pages[p]);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(first_difference(surface_dots(s), cairo_dark_dots(doc.pages[p])), "") << "page " << p;
        cairo_surface_destroy(s);
    }
}

// The pages' PNG files are one bit a pixel, black and white, the page's dots;
// written several at once or one by one, byte for byte the same files.
TEST_F(PclPreview, PngPagesAreOneBitAndTheSameHoweverManyWorkers) {
    PclDocument doc;
    PclError err;
    ASSERT_TRUE(parse(print_run(), doc, err));
    doc.pages.push_back(edge_page());
    std::vector<std::string> one, many;
    for (size_t p = 0; p < doc.pages.size(); p++) {
        one.push_back(dir_ + "/one-" + std::to_string(p) + ".png");
        many.push_back(dir_ + "/many-" + std::to_string(p) + ".png");
    }
    EXPECT_EQ(write_pages_png(doc, one, 1), std::vector<std::string>(doc.pages.size()));
    EXPECT_EQ(write_pages_png(doc, many, 4), std::vector<std::string>(doc.pages.size()));
    for (size_t p = 0; p < doc.pages.size(); p++) {
        EXPECT_EQ(read_file(one[p]), read_file(many[p])) << "page " << p;
        const PngPage png = read_png_page(many[p]);
        EXPECT_EQ(png.bit_depth, 1);
        EXPECT_EQ(png.color_type, PNG_COLOR_TYPE_GRAY);
        cairo_surface_t* s = render_page_dots(doc.pages[p]);
        ASSERT_NE(s, nullptr);
        ASSERT_EQ(png.dots.size(), static_cast<size_t>(PAGE_WIDTH_DOTS) * PAGE_HEIGHT_DOTS);
        EXPECT_EQ(first_difference(png.dots, surface_dots(s)), "") << "page " << p;
        cairo_surface_destroy(s);
    }
}

// A page that cannot be written says so with its path; pages after it that no
// worker took say they were not written; the pages before it are written.
TEST_F(PclPreview, APageThatCannotBeWrittenIsReportedInItsPlace) {
    PclDocument doc;
    PclError err;
    ASSERT_TRUE(parse(print_run(), doc, err));
    std::vector<std::string> paths;
    for (size_t p = 0; p < doc.pages.size(); p++)
        paths.push_back(dir_ + (p == 1 ? "/missing/p" : "/p") + std::to_string(p) + ".png");
    for (unsigned workers : {1u, 3u}) {
        const std::vector<std::string> errors = write_pages_png(doc, paths, workers);
        ASSERT_EQ(errors.size(), doc.pages.size());
        EXPECT_EQ(errors[0], "") << workers;
        EXPECT_TRUE(std::filesystem::exists(paths[0]));
        EXPECT_EQ(errors[1], paths[1] + ": cannot be written: No such file or directory") << workers;
        for (size_t p = 2; p < errors.size(); p++) {
            if (!errors[p].empty()) {
                EXPECT_EQ(errors[p], paths[p] + ": not written, as an earlier page failed");
            }
        }
        if (workers == 1) {
            EXPECT_NE(errors[2], "");
        }
    }
}

TEST_F(PclPreview, DamageIsRefusedAtItsOffset) {
    const std::string e = "\x1b";
    const std::string run = print_run();
    const size_t last_raster = run.rfind(e + "*r1A");
    const struct {
        std::string bytes;
        size_t offset;
        const char* says;
    } cases[] = {
        {run.substr(0, run.size() - 10), run.size() - 4 - 30 - 6, "run past the end"},
        {run.substr(0, run.size() - 4), last_raster, "ends inside the raster"},
        {e + "*p100x5Y" + e + "&l0O", 9, "unknown command \\e&"},
        {e + "*p100x5YAB\nC", 11, "byte 0x0A"},
        {e + "*p0100x5Y", 0, "leading zero"},
        {e + "*p+100x5Y", 0, "byte 0x2B"},
        {e + "*p99999x5Y", 0, "out of range"},
        {e + "*p100xY", 0, "number missing"},
        {"Intro", 0, "before the cursor"},
        {e + "*p1x1Y" + e + "*b2Wab", 7, "outside raster"},
        {e + "*p1x1Y" + e + "*c0P", 7, "before its size"},
        {e + "*p1x1Y" + e + "*c1a1b1P", 7, "solid black"},
        {e + "*t150R", 0, "75 dpi"},
        {e + "*p1x1Y" + e + "*r0A", 7, "at the cursor"},
        {e + "*p1x1Y" + e + "*r1A" + e + "*p2x2Y", 12, "inside raster"},
        {e + "*p1x1Y" + e + "*r1A" + e + "E", 12, "reset inside raster"},
        {e + "*rB", 0, "without a raster start"},
        {e + "*p1x1Y" + e + "*r1A" + e + "*b2w", 12, "must end its command"},
        {e + "*p1x1Y" + e + "*z1X", 7, "unknown command group"},
        {e + "*p1x1Y" + e + "*c5q", 7, "unknown command"},
        {e + "*p32730x1YAB", 12, "'B' at x 32760 runs off the page"},
        {e + "*p1x32760Y" + e + "*r1A" + e + "*b0W" + e + "*b0W", 21, "row 2 of the raster at y 32760 runs off"},
        {e + "*p100", 0, "ends inside"},
        {e, 0, "ends inside a command"},
    };
    for (const auto& c : cases) {
        PclDocument doc;
        PclError err;
        EXPECT_FALSE(parse(c.bytes, doc, err)) << c.says;
        EXPECT_EQ(err.offset, c.offset) << c.says << ": " << err.message;
        EXPECT_NE(err.message.find(c.says), std::string::npos) << err.message;
    }
}

TEST_F(PclPreview, DeclinedPrintRunHasNoPages) {
    PclDocument doc;
    PclError err;
    EXPECT_TRUE(parse("", doc, err));
    EXPECT_TRUE(doc.pages.empty());
}

}  // namespace
