// An animated GIF read back with giflib's decoder, each frame composed onto
// the picture as a viewer shows it, for the tests of the screen's recording.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct GifMovie {
    struct Frame {
        int x = 0, y = 0, w = 0, h = 0;  // the rectangle the frame stores
        int delay = 0;                   // hundredths of a second
        int disposal = 0;                // giflib's DISPOSE_ value
        std::vector<uint8_t> rgb;        // the whole picture once it is drawn, 3 bytes a pixel
    };
    bool ok = false;
    std::string error;  // why it could not be read
    int width = 0, height = 0;
    int colours = 0;             // entries of the global colour map
    bool loops_forever = false;  // the NETSCAPE2.0 block with a count of 0
    std::vector<Frame> frames;

    int total_delay() const {
        int t = 0;
        for (const Frame& f : frames) t += f.delay;
        return t;
    }
};

GifMovie read_gif_movie(const std::string& path);
