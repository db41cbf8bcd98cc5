// The machine's visible screen: what the host shows and what a shot writes.
#include <csignal>
#include <cstdio>
#include <vector>

#include "common/png_file.h"
#include "machine/machine_internal.h"
#include "machine/machine_state.h"
#include "machine/record_gif.h"

const uint8_t cga_palette3[4][3] = {{0, 0, 0}, {85, 255, 255}, {255, 85, 255}, {255, 255, 255}};
const uint8_t lcd_palette[2][3] = {{255, 255, 255}, {0, 0, 0}};

HostFrame machine_frame() {
    HostFrame f;
    if (machine.settings.machine == MachineSettings::Kind::handheld) {
        f.kind = HostFrame::Kind::lcd;
        f.width = LCD_WIDTH;
        f.height = LCD_HEIGHT;
        f.pixels = lcd_pixels;
        f.palette = lcd_palette;
    } else {
        f.kind = HostFrame::Kind::cga;
        f.width = CGA_WIDTH;
        f.height = CGA_HEIGHT;
        f.pixels = cga_pixels;
        f.palette = cga_palette3;
    }
    return f;
}

// ---- the recording ---------------------------------------------------------

void machine_start_recording() {
    // A file size limit makes a write fail, as a full disk does, instead of
    // ending the process.
    std::signal(SIGXFSZ, SIG_IGN);
    machine.recording = start_gif_recording(machine.settings.record_path, machine_frame(),
                                            machine.settings.record_scale,
                                            machine.recording_failure);
}

// The time of a frame is the tick the program has seen, on either clock: the
// same screens give the same recording.
void machine_record_frame() {
    if (machine.recording) machine.recording->show(machine_frame(), machine.ticks_done);
}

// A recording that could not be written is told in one line at the very end,
// after the run's own last words (which end without a new line) and the exit's
// clearing of the terminal: never on the screen the host shows, and never
// cleared away.
void machine_end_recording() {
    if (machine.recording) {
        machine.recording->finish(machine_frame(), machine.ticks_done);
        if (machine.recording_failure.empty()) machine.recording_failure = machine.recording->error();
    }
    if (machine.recording_failure.empty() || machine.recording_told) return;
    machine.recording_told = true;
    std::printf("\n");
    machine_line("VIREO: cannot write the recording " + machine.settings.record_path + " (" +
                 machine.recording_failure + "); the run went on without it.");
}

bool machine_open_screen() {
    if (!machine.host->open_screen(machine_frame())) return false;
    machine.screen_open = true;
    machine.screen_dirty = true;
    return true;
}

void machine_close_screen() {
    if (!machine.settings.final_shot.empty() && !mach_write_shot(machine.settings.final_shot))
        machine_line("VIREO: cannot write the shot " + machine.settings.final_shot);
    if (machine.screen_open) machine.host->close_screen();
    machine.screen_open = false;
}

void machine_screen_changed() { machine.screen_dirty = true; }

bool mach_write_shot(const std::string& path) {
    HostFrame f = machine_frame();
    std::vector<uint8_t> rgb(static_cast<size_t>(f.width) * f.height * 3);
    for (int i = 0; i < f.width * f.height; ++i)
        for (int c = 0; c < 3; ++c) rgb[i * 3 + c] = f.palette[f.pixels[i] & 3][c];
    return write_png_rgb(path, f.width, f.height, rgb.data());
}
