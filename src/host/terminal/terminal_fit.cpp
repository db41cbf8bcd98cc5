/*
 * Decides how a frame is shown in a terminal of a given size and prepares the pixels for it.
 * term_fit tries the forms from the most demanding down and records the source area, the drawn
 * size and the cells; term_fit_frame follows that record, cutting out the area and calling
 * term_reduce if it must shrink. The fit has to be computed for the same frame size that is then
 * passed on, since the crop relies on its bounds.
 */
#include "host/terminal/terminal_fit.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>

namespace {

// The source pixels that one output pixel covers along one axis, with the length covered of each.
struct Span {
    int first = 0;                // the first source pixel
    std::vector<int64_t> weight;  // of it and the ones after, in 1/n_out of a source pixel
};

// Output pixel o of n_out covers [o * n_src, (o + 1) * n_src) and source pixel s
// [s * n_out, (s + 1) * n_out): whole numbers, the overlap is the weight.
std::vector<Span> spans(int n_src, int n_out) {
    // From 5 pixels to 2, output 0 covers [0, 5) and gets weights 2, 2, 1 from pixel 0; output 1
    // covers [5, 10) and gets 1, 2, 2 from pixel 2. Each span's weights add up to n_src.
    std::vector<Span> out(static_cast<size_t>(n_out));
    for (int o = 0; o < n_out; ++o) {
        int64_t a = static_cast<int64_t>(o) * n_src, b = a + n_src;
        Span& s = out[static_cast<size_t>(o)];
        s.first = static_cast<int>(a / n_out);
        for (int64_t p = s.first; p * n_out < b && p < n_src; ++p)
            s.weight.push_back(std::min(b, (p + 1) * n_out) - std::max(a, p * n_out));
    }
    return out;
}

}  // namespace

TermFit term_fit(HostFrame::Kind kind, int width, int height, int cols, int rows) {
    TermFit fit;
    fit.src_w = fit.px_w = width;
    fit.src_h = fit.px_h = height;
    fit.cols = (width + 1) / 2;
    // Quarter blocks and Braille need the same columns and differ only in rows: a frame 200 pixels
    // high takes 100 rows or 50.
    if (cols >= fit.cols && rows >= (height + 1) / 2) {
        fit.form = TermForm::quarter;
        fit.rows = (height + 1) / 2;
        return fit;
    }
    fit.rows = (height + 3) / 4;
    if (cols >= fit.cols && rows >= fit.rows) {
        fit.form = TermForm::braille;
        return fit;
    }
    // The size test makes sure the area lies inside the frame, as term_fit_frame copies it without
    // checking again.
    bool pc = kind == HostFrame::Kind::cga && width >= PC_AREA_X + LCD_WIDTH &&
              height >= PC_AREA_Y + LCD_HEIGHT;
    if (pc) {
        fit.src_x = PC_AREA_X;
        fit.src_y = PC_AREA_Y;
        fit.src_w = fit.px_w = LCD_WIDTH;
        fit.src_h = fit.px_h = LCD_HEIGHT;
        fit.cols = (LCD_WIDTH + 1) / 2;
        fit.rows = (LCD_HEIGHT + 3) / 4;
        if (cols >= fit.cols && rows >= fit.rows) {
            fit.form = TermForm::braille_area;
            return fit;
        }
    }
    // A source without width or height also ends here, which keeps the divisions below from
    // dividing by zero.
    if (cols < TERM_MIN_COLS || rows < TERM_MIN_ROWS || fit.src_w <= 0 || fit.src_h <= 0) {
        TermFit none;
        none.form = TermForm::too_small;
        return none;
    }
    // The largest picture of the source's proportions in the room left above
    // the status line.
    int room_w = 2 * cols, room_h = 4 * (rows - 1);
    // Compares the proportions by cross-multiplying, without fractions. A 200 by 64 source in 80
    // by 24 characters has room for 160 by 92 pixels; 200 * 92 is more than 64 * 160, so the width
    // limits and the picture becomes 160 by 51.
    if (static_cast<int64_t>(fit.src_w) * room_h >= static_cast<int64_t>(fit.src_h) * room_w) {
        fit.px_w = std::min(room_w, fit.src_w);
        fit.px_h = static_cast<int>(static_cast<int64_t>(fit.src_h) * fit.px_w / fit.src_w);
    } else {
        fit.px_h = std::min(room_h, fit.src_h);
        fit.px_w = static_cast<int>(static_cast<int64_t>(fit.src_w) * fit.px_h / fit.src_h);
    }
    // The division can round a very flat or narrow source down to 0, and spans divides by this
    // size.
    fit.px_w = std::max(fit.px_w, 1);
    fit.px_h = std::max(fit.px_h, 1);
    fit.form = TermForm::reduced;
    fit.cols = (fit.px_w + 1) / 2;
    fit.rows = (fit.px_h + 3) / 4;
    fit.status_rows = 1;
    return fit;
}

// The returned frame does not own its pixels: they are f's own when the whole frame is drawn
// unscaled, otherwise store's. Whichever it is must stay unchanged while the result is in use.
HostFrame term_fit_frame(const HostFrame& f, const TermFit& fit, std::vector<uint8_t>& store) {
    HostFrame part = f;
    if (fit.src_x == 0 && fit.src_y == 0 && fit.src_w == f.width && fit.src_h == f.height &&
        fit.px_w == f.width && fit.px_h == f.height)
        return part;
    std::vector<uint8_t> crop(static_cast<size_t>(fit.src_w) * fit.src_h);
    // Copied row by row, because source rows lie f.width apart and the crop's only src_w.
    for (int y = 0; y < fit.src_h; ++y)
        std::copy_n(f.pixels + static_cast<size_t>(fit.src_y + y) * f.width + fit.src_x, fit.src_w,
                    crop.begin() + static_cast<ptrdiff_t>(y) * fit.src_w);
    part.width = fit.src_w;
    part.height = fit.src_h;
    if (fit.px_w == fit.src_w && fit.px_h == fit.src_h) {
        store = std::move(crop);
    } else {
        // crop ends with this function, so it serves only as input here; the result goes to store.
        part.pixels = crop.data();
        term_reduce(part, fit.px_w, fit.px_h, store);
        part.width = fit.px_w;
        part.height = fit.px_h;
    }
    part.pixels = store.data();
    return part;
}

// Works in two passes, since the second compares each pixel with neighbours to the right and
// below, whose dark share must be known already.
void term_reduce(const HostFrame& f, int w, int h, std::vector<uint8_t>& out) {
    bool lcd = f.kind == HostFrame::Kind::lcd;
    std::vector<Span> xs = spans(f.width, w), ys = spans(f.height, h);
    // Each output pixel's area is f.width * f.height of these units.
    const int64_t whole = static_cast<int64_t>(f.width) * f.height;
    std::vector<int64_t> dark(static_cast<size_t>(w) * h);
    std::vector<uint8_t> lit(static_cast<size_t>(w) * h);
    for (int oy = 0; oy < h; ++oy) {
        const Span& sy = ys[static_cast<size_t>(oy)];
        for (int ox = 0; ox < w; ++ox) {
            const Span& sx = xs[static_cast<size_t>(ox)];
            int64_t share[4] = {};
            for (size_t j = 0; j < sy.weight.size(); ++j) {
                const uint8_t* row = f.pixels + static_cast<size_t>(sy.first + static_cast<int>(j)) * f.width;
                for (size_t i = 0; i < sx.weight.size(); ++i)
                    share[row[sx.first + static_cast<int>(i)] & 3] += sy.weight[j] * sx.weight[i];
            }
            size_t o = static_cast<size_t>(oy) * w + ox;
            dark[o] = lcd ? share[1] : share[0];
            // Strictly greater below, so a tie goes to the lower value.
            uint8_t best = 1;
            for (uint8_t v = 2; v < 4; ++v)
                if (share[v] > share[best]) best = v;
            lit[o] = best;
        }
    }
    out.assign(static_cast<size_t>(w) * h, 0);
    for (int oy = 0; oy < h; ++oy) {
        for (int ox = 0; ox < w; ++ox) {
            int64_t sum = 0, n = 0;
            // The window is clipped at the edges, so n is 9 inside, 6 along an edge and 4 in a
            // corner when the output is at least 2 by 2.
            for (int y = std::max(oy - 1, 0); y <= std::min(oy + 1, h - 1); ++y)
                for (int x = std::max(ox - 1, 0); x <= std::min(ox + 1, w - 1); ++x, ++n)
                    sum += dark[static_cast<size_t>(y) * w + x];
            size_t o = static_cast<size_t>(oy) * w + ox;
            int64_t d = dark[o], diff = n * d - sum;  // n times the share's lead over the mean
            // With whole = 100, a share of 40 among eight neighbours of 20 gives diff = 9 * 40 -
            // 200 = 160; 16000 exceeds 8 * 9 * 100 = 7200, so the pixel is dark although under
            // half. Among neighbours of 40 diff is 0, and the half rule makes it light.
            bool is_dark = 100 * std::llabs(diff) <= TERM_REDUCE_MARGIN * n * whole ? 2 * d > whole
                                                                                    : diff > 0;
            out[o] = lcd ? (is_dark ? 1 : 0) : (is_dark ? 0 : lit[o]);
        }
    }
}
