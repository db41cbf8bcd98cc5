// The machine's screen: the CGA frame buffer of the PC or the handheld's LCD,
// whether a host shows it and whether it changed since the host was last handed
// it, the shots, and its recording as an animated GIF (VIREO_RECORD).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "common/output_file.h"
#include "common/screen_geometry.h"
#include "machine/record_gif.h"
#include "seam/host.h"

extern const uint8_t cga_palette3[4][3];  // black, light cyan, light magenta, white
extern const uint8_t lcd_palette[2][3];   // light, dark

// The PC graphics library's own state: its view origin, palette and colour.
struct CgaState {
    int16_t origin_x = 0, origin_y = 0;
    int16_t palette = 0;
    int16_t color = 3;  // the mode set makes the highest colour current
    bool graphics = false;
};

struct MachineScreen {
    bool handheld = false;  // the LCD is the screen, else the CGA frame
    // The CGA frame buffer: one byte per pixel, colour 0 to 3.
    uint8_t cga_pixels[CGA_WIDTH * CGA_HEIGHT] = {};
    // The handheld's LCD: one byte per pixel, 1 dark, 0 light.
    uint8_t lcd_pixels[LCD_WIDTH * LCD_HEIGHT] = {};
    CgaState cga;

    bool open = false;   // a host shows it
    bool dirty = false;  // drawn on since the host was last handed it
    std::string final_shot;  // VIREO_FINAL_SHOT, written as the screen closes
    // When the final shot's path is a named pipe: held open for writing from
    // the start, where its reader was found, until the shot is written, so
    // that the reader waits for it (common/output_file.h, hold_pipe_reader).
    int final_shot_reader = -1;
    bool full_screen = false;  // VIREO_FULLSCREEN: the host is asked to fill its display

    // The screen's recording (VIREO_RECORD), null when none or when its file
    // could not be made; why it failed is told in one line, once, at the end.
    std::string record_path;
    std::unique_ptr<ScreenRecording> recording;
    LateFailure recording_failure;

    ~MachineScreen() { let_final_shot_reader_go(); }

    HostFrame frame() const;
    // Writes the screen as it is to a PNG file; false on failure, with why.
    bool write_shot(const std::string& path, std::string& why) const;
    // A shot of an input event, or the final shot: written, or its line told.
    void take_shot(const std::string& path) const;

    // A graphics mode was set: the host shows the screen. False when it cannot.
    bool open_on(Host& host);
    // The text mode is back: the final shot is written, the host's screen closed.
    void close_on(Host& host);
    // The final shot's pipe is let go (after its shot, or at the end without one).
    void let_final_shot_reader_go();

    // The recording: started with the machine, handed each screen the host is
    // handed, with the tick, and finished on every way out, where a failure is told.
    void start_recording(const std::string& path, int scale);
    void record_frame(uint64_t tick);
    void end_recording(uint64_t tick);
};
