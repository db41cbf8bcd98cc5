// The window's picture, scaled by the host itself.
#include "host/window/window_draw.h"

#include <algorithm>
#include <cstring>

#include "host/common/host_look.h"

namespace {

// Caps only the factor the window opens with; drawing takes its factor from place().
constexpr int LARGEST_SCALE = 4;

}  // namespace

// Must come before initial_scale(), shown_height() and forget_shown(), which read what it stores.
// present() later replaces frame_ alone, so a frame of another kind has to pass through here
// first.
void WindowPicture::set_frame(const HostFrame& frame) {
    frame_ = frame;
    handheld_ = frame.kind == HostFrame::Kind::lcd;
    aspect_ = frame.kind == HostFrame::Kind::cga ? 1.2 : 1.0;
}

void WindowPicture::draw_in(SDL_Window* window, SDL_Renderer* renderer, SDL_Texture* texture) {
    // A surface belongs to its window. Forgetting it makes the next draw() count the surface as
    // new and paint the surround too.
    if (window != window_) surface_ = nullptr;
    window_ = window;
    renderer_ = renderer;
    texture_ = texture;
}

void WindowPicture::forget_shown() {
    // The buffer gets its size only here, so a frame of another size needs this call before
    // present(). The zeros are no picture yet: the cleared flag makes take_look() report a change,
    // and the whole frame is copied.
    shown_.assign(static_cast<size_t>(frame_.width) * frame_.height, 0);
    shown_look_valid_ = false;
}

int WindowPicture::initial_scale() const {
    // Stands in when SDL gives no bounds, as the call's result is not checked.
    SDL_Rect r{0, 0, 1024, 768};
    SDL_GetDisplayUsableBounds(0, &r);
    int scale = LARGEST_SCALE;
    // On a 1024-wide display the limit is 921: a 320-wide frame fails at 4 (1280) and 3 (960) and
    // passes at 2 (640), if its height fits too. Factor 1 is taken even when it does not fit.
    while (scale > 1 && (frame_.width * scale > r.w * 9 / 10 || shown_height(scale) > r.h * 9 / 10))
        --scale;
    return scale;
}

int WindowPicture::shown_height(int scale) const {
    return picture_height(frame_.height, aspect_, scale);
}

Placement WindowPicture::place(int w, int h) const {
    return place_picture(frame_.width, frame_.height, aspect_, w, h);
}

void WindowPicture::present(const HostFrame& frame) {
    frame_ = frame;
    if (!window_) return;
    // Equal pixel values look different under new colours, so comparing pixels is not enough then.
    bool new_look = take_look(frame);
    Area changed = new_look ? Area{0, 0, frame.width, frame.height} : changed_area(frame);
    if (changed.empty()) return;
    // Whole rows are copied even for a narrower area, since the columns outside it are equal
    // already. This comes before drawing, which reads shown_ and not the frame's pixels.
    for (int y = changed.y0; y < changed.y1; ++y)
        std::memcpy(&shown_[static_cast<size_t>(y) * frame.width],
                    frame.pixels + static_cast<size_t>(y) * frame.width,
                    static_cast<size_t>(frame.width));
    if (renderer_) render_all();
    else draw(changed, false);
}

// The colours of the frame's values in the window's pixel format; true
// when they differ from those shown (the palette changed), so that the
// whole picture is drawn again.
bool WindowPicture::take_look(const HostFrame& frame) {
    const uint8_t (*look)[3] = host_look(frame);
    int values = handheld_ ? 2 : 4;
    bool same = shown_look_valid_;
    for (int v = 0; v < values; ++v)
        for (int c = 0; c < 3; ++c) {
            // Only the comparison stops at the first difference; the colours are still stored to
            // the last one.
            same = same && shown_look_[v][c] == look[v][c];
            shown_look_[v][c] = look[v][c];
        }
    shown_look_valid_ = true;
    return !same;
}

// The smallest rectangle holding every pixel that differs from the one shown.
Area WindowPicture::changed_area(const HostFrame& frame) const {
    // Starts inverted so that the first differing row sets all four edges. Differences at column 5
    // of row 10 and column 9 of row 12 give columns [5, 10) and rows [10, 13).
    Area a{frame.width, frame.height, 0, 0};
    for (int y = 0; y < frame.height; ++y) {
        const uint8_t* now = frame.pixels + static_cast<size_t>(y) * frame.width;
        const uint8_t* was = &shown_[static_cast<size_t>(y) * frame.width];
        if (std::memcmp(now, was, static_cast<size_t>(frame.width)) == 0) continue;
        // The two scans below need no bounds check: memcmp has found a difference, and both stop
        // there at the latest.
        int x0 = 0, x1 = frame.width;
        while (now[x0] == was[x0]) ++x0;
        while (now[x1 - 1] == was[x1 - 1]) --x1;
        a.y0 = std::min(a.y0, y);
        a.y1 = y + 1;
        a.x0 = std::min(a.x0, x0);
        a.x1 = std::max(a.x1, x1);
    }
    return a;
}

// The area of the shown pixels scaled into the window's surface, clipped
// to it, and that rectangle sent to the display; all: the whole window,
// its surround too (after a resize, or when the surface is new).
void WindowPicture::draw(Area area, bool all) {
    // Asked for at each draw, because SDL replaces the surface when the window is resized.
    SDL_Surface* s = SDL_GetWindowSurface(window_);
    if (!s) return;
    if (s != surface_ || s->w != surface_w_ || s->h != surface_h_) {
        surface_ = s;
        surface_w_ = s->w;
        surface_h_ = s->h;
        all = true;
    }
    if (all) area = Area{0, 0, frame_.width, frame_.height};
    const SDL_PixelFormat* f = s->format;
    uint32_t colour[4];
    for (int v = 0; v < 4; ++v) {
        const uint8_t* c = shown_look_[v & (handheld_ ? 1 : 3)];
        colour[v] = SDL_MapRGB(f, c[0], c[1], c[2]);
    }
    if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return;
    if (all) {
        uint32_t surround = handheld_ ? SDL_MapRGB(f, 0x18, 0x1C, 0x1A) : SDL_MapRGB(f, 0, 0, 0);
        SDL_FillRect(s, nullptr, surround);
    }
    const Placement p = place(s->w, s->h);
    // The span counts from the picture's top left corner, so p.x and p.y are added wherever the
    // surface or window is addressed.
    const Area span = picture_span(p, area, frame_.height, s->w, s->h);
    const int dx0 = span.x0, dx1 = span.x1, dy0 = span.y0, dy1 = span.y1;
    const int bpp = f->BytesPerPixel;
    if (dx0 < dx1 && dy0 < dy1) {
        row_.resize(static_cast<size_t>(p.width) * bpp);
        int built = -1;
        for (int dy = dy0; dy < dy1; ++dy) {
            // Neighbouring window rows often share a source row, which is scaled once and then
            // copied. 200 rows shown 480 high average 2.4 copies each.
            int sy = picture_source_row(dy, frame_.height, p.height);
            if (sy != built) {
                build_row(sy, dx0, dx1, p.scale, colour, bpp);
                built = sy;
            }
            uint8_t* out = static_cast<uint8_t*>(s->pixels) +
                           static_cast<size_t>(p.y + dy) * s->pitch +
                           static_cast<size_t>(p.x + dx0) * bpp;
            std::memcpy(out, &row_[static_cast<size_t>(dx0) * bpp],
                        static_cast<size_t>(dx1 - dx0) * bpp);
        }
    }
    // SDL wants the surface unlocked before it is sent to the window.
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    if (all) {
        SDL_UpdateWindowSurface(window_);
    } else if (dx0 < dx1 && dy0 < dy1) {
        SDL_Rect r{p.x + dx0, p.y + dy0, dx1 - dx0, dy1 - dy0};
        SDL_UpdateWindowSurfaceRects(window_, &r, 1);
    }
}

// Source row sy, scaled by a whole factor, into the row buffer's pixels
// [dx0, dx1).
void WindowPicture::build_row(int sy, int dx0, int dx1, int scale, const uint32_t* colour, int bpp) {
    const uint8_t* in = &shown_[static_cast<size_t>(sy) * frame_.width];
    const int mask = handheld_ ? 1 : 3;
    uint8_t* row = row_.data();
    // With scale 3 and the range [4, 8), source pixel 1 fills 4 and 5, pixel 2 fills 6 and 7, and
    // pixel 3 would start at 9, so the loop ends. The scale must be at least 1.
    for (int sx = dx0 / scale; sx * scale < dx1; ++sx) {
        uint32_t c = colour[in[sx] & mask];
        int d0 = std::max(sx * scale, dx0), d1 = std::min(sx * scale + scale, dx1);
        if (bpp == 4) {
            for (int d = d0; d < d1; ++d) std::memcpy(row + static_cast<size_t>(d) * 4, &c, 4);
        } else {
            for (int d = d0; d < d1; ++d)
                std::memcpy(row + static_cast<size_t>(d) * bpp, &c, static_cast<size_t>(bpp));
        }
    }
}

// Where SDL gives no surface: the shown pixels into the texture of the
// machine's size, scaled by the renderer.
void WindowPicture::render_all() {
    uint32_t colour[4];
    for (int v = 0; v < 4; ++v) {
        const uint8_t* c = shown_look_[v & (handheld_ ? 1 : 3)];
        // Matches the ARGB8888 texture made in open_screen(), fully opaque: 0x55, 0xFF, 0xFF
        // becomes 0xFF55FFFF.
        colour[v] = 0xFF000000u | c[0] << 16 | c[1] << 8 | c[2];
    }
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0) return;
    for (int y = 0; y < frame_.height; ++y) {
        // Rows are stepped by pitch in bytes, as a locked texture's rows may be longer than its
        // width.
        uint32_t* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + y * pitch);
        const uint8_t* in = &shown_[static_cast<size_t>(y) * frame_.width];
        for (int x = 0; x < frame_.width; ++x) out[x] = colour[in[x] & (handheld_ ? 1 : 3)];
    }
    SDL_UnlockTexture(texture_);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    const Placement p = place(w, h);
    SDL_Rect dest{p.x, p.y, p.width, p.height};
    if (handheld_) SDL_SetRenderDrawColor(renderer_, 0x18, 0x1C, 0x1A, 0xFF);
    else SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0xFF);
    // The whole output is painted each time, because SDL does not keep the back buffer's contents
    // after a present.
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, &dest);
    SDL_RenderPresent(renderer_);
}

// Window events can arrive before the first present(), when there are no colours to draw with.
// Without a resize the surface is only sent again, unless none has been drawn in yet; then
// everything is drawn.
void WindowPicture::show_again(bool resized) {
    if (!window_ || !shown_look_valid_) return;
    if (renderer_) render_all();
    else if (resized) draw(Area{}, true);
    else if (surface_) SDL_UpdateWindowSurface(window_);
    else draw(Area{}, true);
}
