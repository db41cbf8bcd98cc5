// A small program the host scripts drive instead of the demonstration: the
// display is started as the system starts it, then every key word and every
// change of the Ctrl state is written to a log (one line each), and every key
// draws a dark mark on the screen so that the picture changes. The key p also
// writes the machine's own shot next to the log. Esc shuts the display down
// and ends with exit code 0; the interrupt signal ends with exit code 3.
//
//   host_probe LOG    (the machine's settings come from the environment)
//   host_probe --data FILE
//       writes a data file whose first section shows a picture (dark bars on
//       the light screen) and then only waits, for the demonstration to be
//       watched in a host while it stands still.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "data/bitmap.h"
#include "data/data_writer.h"
#include "display/display.h"
#include "host/headless/headless.h"
#include "host/terminal/terminal_host.h"
#include "host/window/window_host.h"
#include "machine/machine_core.h"
#include "seam/machine.h"
#include "start/choose_host.h"

namespace {

FILE* log_file = nullptr;
std::string shot_path;

void note(const char* format, unsigned value = 0) {
    std::fprintf(log_file, format, value);
    std::fputc('\n', log_file);
    std::fflush(log_file);
}

void on_break() {
    shutdown_display();
    note("break");
    std::exit(3);
}

uint16_t keyboard(uint8_t function) {
    Regs r;
    r.ax = static_cast<uint16_t>(function << 8);
    mach_int86(0x16, r);
    return r.zf ? 0 : r.ax;
}

int write_still_data(const char* path) {
    DataContents c;
    DataPicture bars{240, 128, std::vector<uint8_t>(30 * 128, 0)};
    for (int y = 16; y < 112; ++y)
        if (y / 16 % 2 == 1)
            for (int i = 3; i < 27; ++i) bars.rows[static_cast<size_t>(y) * 30 + i] = 0xFF;
    // The picture with the largest entry holds it.
    int picture = 0;
    auto entry = [](int i) {
        uint32_t end = i + 1 < PICTURE_COUNT ? bitmap_offsets[i + 1] : bitmap_section_length;
        return end - bitmap_offsets[i];
    };
    for (int i = 1; i < PICTURE_COUNT; ++i)
        if (entry(i) > entry(picture)) picture = i;
    c.pictures[picture] = bars;
    // Show it from slot 0, then wait for long enough.
    std::vector<uint8_t> script = {0x3F, 8, 0, static_cast<uint8_t>(picture), 0, 0x7F};
    for (int i = 0; i < 40; ++i) script.insert(script.end(), {0x3F, 6, 250, 0x7F});
    std::string err;
    if (!pad_script(script, script_sizes[0], err)) {
        std::fprintf(stderr, "host_probe: %s\n", err.c_str());
        return 2;
    }
    c.scripts[0] = script;
    if (!write_data_file(path, c, err)) {
        std::fprintf(stderr, "host_probe: %s\n", err.c_str());
        return 2;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--data") return write_still_data(argv[2]);
    if (argc < 2) {
        std::fprintf(stderr, "usage: host_probe LOG | host_probe --data FILE\n");
        return 2;
    }
    MachineSettings settings;
    std::string err;
    // The program's own hosts, chosen as the program chooses them.
    const std::vector<HostOffer> hosts = {
        {"window", make_window_host, true},
        {"terminal", make_terminal_host},
        {"headless", make_headless_host},
    };
    if (!machine_read_settings(settings, err, host_names(hosts))) {
        std::printf("%s\n", err.c_str());
        return 1;
    }
    log_file = std::fopen(argv[1], "w");
    if (!log_file) return 2;
    shot_path = std::string(argv[1]) + ".png";
    static Machine machine(settings, choose_host(hosts, settings.host));
    machine.start();
    bool handheld = detect_handheld() != 0;
    uint8_t base = handheld ? 0x10 : 0x00;  // the handheld's enhanced functions

    init_display();
    mach_install_break_handler(on_break);
    note("ready");
    std::vector<uint8_t> mark(8 + 8, 0xFF);
    set_bitmap_header(mark.data(), 8, 8);
    bool ctrl = false;
    int keys = 0;
    for (;;) {
        mach_wait_tick();
        bool now = (keyboard(static_cast<uint8_t>(base + 2)) & 0x04) != 0;
        if (now != ctrl) note("ctrl %u", now);
        ctrl = now;
        Regs test;
        test.ax = static_cast<uint16_t>((base + 1) << 8);
        mach_int86(0x16, test);
        if (test.zf) continue;
        Regs read;
        read.ax = static_cast<uint16_t>(base << 8);
        mach_int86(0x16, read);
        note("key %04X", read.ax);
        put_bitmap(static_cast<int16_t>(8 * (keys % 30)), static_cast<int16_t>(8 * (keys / 30 % 16)),
                   mark.data());
        ++keys;
        if (read.ax == 0x1970) {
            mach_write_shot(shot_path);
            note("shot");
        }
        if (read.ax == 0x011B) {
            shutdown_display();
            note("bye");
            return 0;
        }
    }
}
