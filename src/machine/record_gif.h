// The machine's screen recorded as an animated GIF, beside the shots: one frame
// per change of what the viewer sees, each held for as long as the screen stayed.
//
// Use:
//   std::string err;
//   auto rec = start_gif_recording(path, screen.frame(), scale, err);
//   if (!rec) { ... say err, run on without it ... }
//   rec->show(screen.frame(), tick);   // each time the host is handed the screen
//   rec->finish(screen.frame(), tick); // at the end of the run: the file is complete
//
// Time is in ticks of the timer (65536 periods of 1193182 Hz), counted from the
// machine's start; a frame's delay is the difference of its start and end
// turned into hundredths of a second from tick 0, so the roundings never add
// up: the recording's length is right to within a hundredth. Frames shown
// within one tick are one frame: the last of them. Each frame stores only the
// rectangle that changed and leaves the rest of the picture in place.
//
// A write that fails stops the recording for good (error() says why); the
// machine goes on as if nothing had been asked.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "seam/host.h"

// The longest delay one GIF frame can hold, in hundredths of a second; a screen
// that stays longer is held by repeats of its frame.
constexpr uint32_t GIF_LONGEST_DELAY = 65535;

// The hundredths of a second from tick 0 to tick, rounded to the nearest.
inline uint64_t gif_centiseconds_at(uint64_t tick) {
    constexpr unsigned __int128 periods_per_tick = 65536, hz = 1193182;
    return static_cast<uint64_t>((tick * periods_per_tick * 200 + hz) / (2 * hz));
}

class ScreenRecording {
public:
    virtual ~ScreenRecording() = default;
    // The screen as the host is handed it from tick on.
    virtual void show(const HostFrame& frame, uint64_t tick) = 0;
    // The run ends at tick: the last frame is held until then and the file
    // closed. The screen given is recorded when nothing was shown at all, so
    // that even then the file holds a picture. Later calls do nothing.
    virtual void finish(const HostFrame& frame, uint64_t tick) = 0;
    // Empty while every write has succeeded; else the cause of the first
    // failure ("No space left on device").
    virtual const std::string& error() const = 0;
};

// Creates the file for screens like frame, each pixel scale by scale (1 to 8).
// nullptr with err holding the cause when the file cannot be created, or when
// this build has no recording at all.
std::unique_ptr<ScreenRecording> start_gif_recording(const std::string& path,
                                                     const HostFrame& frame, int scale,
                                                     std::string& err);
