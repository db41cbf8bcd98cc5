#include "machine/machine_screen.h"

#include <unistd.h>

#include <vector>

#include "common/png_file.h"

const uint8_t cga_palette3[4][3] = {{0, 0, 0}, {85, 255, 255}, {255, 85, 255}, {255, 255, 255}};
const uint8_t lcd_palette[2][3] = {{255, 255, 255}, {0, 0, 0}};

HostFrame MachineScreen::frame() const {
    HostFrame f;
    if (handheld) {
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
    f.full_screen = full_screen;
    return f;
}

bool MachineScreen::write_shot(const std::string& path, std::string& why) const {
    HostFrame f = frame();
    std::vector<uint8_t> rgb(static_cast<size_t>(f.width) * f.height * 3);
    for (int i = 0; i < f.width * f.height; ++i)
        for (int c = 0; c < 3; ++c) rgb[i * 3 + c] = f.palette[f.pixels[i] & 3][c];
    return write_png_rgb(path, f.width, f.height, rgb.data(), why);
}

void MachineScreen::take_shot(const std::string& path) const {
    std::string why;
    if (!write_shot(path, why)) print_line("VIREO: cannot write the shot " + path + " (" + why + ")");
}

void MachineScreen::let_final_shot_reader_go() {
    if (final_shot_reader >= 0) ::close(final_shot_reader);
    final_shot_reader = -1;
}

bool MachineScreen::open_on(Host& host) {
    if (!host.open_screen(frame())) return false;
    open = true;
    dirty = true;
    return true;
}

void MachineScreen::close_on(Host& host) {
    if (!final_shot.empty()) take_shot(final_shot);
    let_final_shot_reader_go();
    if (open) host.close_screen();
    open = false;
}

// ---- the recording ---------------------------------------------------------

void MachineScreen::start_recording(const std::string& path, int scale) {
    record_path = path;
    std::string why;
    recording = start_gif_recording(path, frame(), scale, why);
    if (!recording) recording_failure.note(why);
}

// The time of a frame is the tick the program has seen, on either clock: the
// same screens give the same recording.
void MachineScreen::record_frame(uint64_t tick) {
    if (recording) recording->show(frame(), tick);
}

// A recording that could not be written is told in one line at the very end,
// after the run's own last words (which end without a new line) and the exit's
// clearing of the terminal: never on the screen the host shows, and never
// cleared away.
void MachineScreen::end_recording(uint64_t tick) {
    let_final_shot_reader_go();
    if (recording) {
        recording->finish(frame(), tick);
        if (!recording->error().empty()) recording_failure.note(recording->error());
    }
    recording_failure.tell("VIREO: cannot write the recording " + record_path + " (",
                           "); the run went on without it.", false);
}
