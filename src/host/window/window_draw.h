// The window's picture: the machine's screen scaled by a whole factor straight
// into the window's own surface (on X11 a shared-memory image), and only the
// rectangle of the machine's pixels that changed since the last present scaled
// and sent: no renderer, so no GL stack is loaded. Where SDL offers no window
// surface (Wayland), a renderer with a streaming texture of the machine's size
// does the same job.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "host/window/window_geometry.h"
#include "seam/host.h"

class WindowPicture {
public:
    // A screen of this kind is to be shown (its size and aspect).
    void set_frame(const HostFrame& frame);
    // Where to draw: the window and, where it has no surface, the renderer
    // and its texture (nullptr for none, as once the window is closed).
    void draw_in(SDL_Window* window, SDL_Renderer* renderer, SDL_Texture* texture);
    // Nothing is shown yet: the next present draws the whole picture.
    void forget_shown();

    bool handheld() const { return handheld_; }
    // The largest whole factor up to 4 whose window fits the display with room
    // to spare, and the window's height at a factor.
    int initial_scale() const;
    int shown_height(int scale) const;

    // Only what changed since the last present is drawn and sent; a frame
    // equal to the one shown costs one comparison and nothing more.
    void present(const HostFrame& frame);
    // The window uncovered: what the surface holds is sent again. Resized:
    // drawn again at the new size.
    void show_again(bool resized);

private:
    Placement place(int w, int h) const;
    bool take_look(const HostFrame& frame);
    Area changed_area(const HostFrame& frame) const;
    void draw(Area area, bool all);
    void build_row(int sy, int dx0, int dx1, int scale, const uint32_t* colour, int bpp);
    void render_all();

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    SDL_Surface* surface_ = nullptr;  // the window's surface last drawn in, and its size
    int surface_w_ = 0, surface_h_ = 0;
    std::vector<uint8_t> shown_;      // the machine's pixels as the window shows them
    uint8_t shown_look_[4][3] = {};   // and their colours
    bool shown_look_valid_ = false;
    std::vector<uint8_t> row_;        // one scaled row in the surface's format
    HostFrame frame_;
    bool handheld_ = false;
    double aspect_ = 1.0;
};
