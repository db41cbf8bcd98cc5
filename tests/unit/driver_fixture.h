// A running machine with a display and a data file, for testing the driver's
// pieces in the process: the interpreter, the menu and its screens.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "data/bitmap.h"
#include "data/data_writer.h"
#include "data/loaders.h"
#include "display/display.h"
#include "driver/demo.h"
#include "driver/interpreter.h"
#include "host/headless/headless.h"
#include "input/timer.h"
#include "services/hh_services.h"
#include "support/machine_fixture.h"
#include "support/run_program.h"

// Test pictures: full screens, light but for one dark row that tells them apart.
inline DataPicture marked_picture(int row) {
    DataPicture p{240, 128, std::vector<uint8_t>(30 * 128, 0)};
    for (int i = 0; i < 30; ++i) p.rows[30 * row + i] = 0xFF;
    return p;
}

class DriverFixture : public ::testing::Test {
protected:
    void SetUp() override {
        dir = make_temp_dir("vireo-driver");
        for (int n = 0; n <= 5; ++n) data.pictures[n] = marked_picture(120 + n);
        data.pictures[6] = DataPicture{80, 40, std::vector<uint8_t>(10 * 40, 0xFF)};  // the hint
        data.pictures[7] = marked_picture(PICTURE_A_ROW);
    }
    void TearDown() override {
        if (data_file) std::fclose(data_file);
        data_file = nullptr;
        remove_tree(dir);
    }

    // The machine started with the given timed events, the display up, the
    // driver's state at its start values.
    void start(const std::string& events = "",
               MachineSettings::Kind kind = MachineSettings::Kind::handheld,
               uint8_t status_port = 0) {
        std::string err;
        ASSERT_TRUE(write_data_file((dir + "/47demo.dat").c_str(), data, err)) << err;
        data_file = std::fopen((dir + "/47demo.dat").c_str(), "rb");
        ASSERT_NE(data_file, nullptr);
        write_file(dir + "/events.txt", events);
        MachineSettings s;
        s.machine = kind;
        s.clock = MachineSettings::Clock::virtual_clock;
        s.input_path = dir + "/events.txt";
        s.status_port = status_port;
        start_machine_with(s, make_headless_host());
        on_handheld = detect_handheld();
        init_display();
        reset_bitmap_pool();
        reset_interpreter();
        std::memset(bitmap_slots, 0, sizeof bitmap_slots);
        section = 0;
        print_mode = 0;
        speed = 0;
    }

    void load_script(const std::vector<uint8_t>& bytes) {
        std::memcpy(script_buffer, bytes.data(), bytes.size());
        script_pos = script_buffer;
        script_end = script_buffer + bytes.size();
    }
    size_t offset() const { return static_cast<size_t>(script_pos - script_buffer); }

    void press(uint16_t key_word) { test_machine().host_key(key_word); }

    // True when the screen row is dark all across.
    bool row_dark(int row) {
        static uint8_t b[8 + 30];
        set_bitmap_header(b, 240, 1);
        read_region(b, 0, static_cast<int16_t>(row), 240, 1);
        for (int i = 0; i < 30; ++i)
            if (b[8 + i] != 0xFF) return false;
        return true;
    }

    static constexpr int PICTURE_A_ROW = 100;  // picture 7
    std::string dir;
    DataContents data;
};

// Key words of the PC keyboard.
constexpr uint16_t KEY_F1 = 0x3B00, KEY_F2 = 0x3C00, KEY_F4 = 0x3E00, KEY_F8 = 0x4200;
constexpr uint16_t KEY_ESC = 0x011B, KEY_ENTER = 0x1C0D, KEY_UP = 0x4800, KEY_DOWN = 0x5000;
constexpr uint16_t KEY_CTRL_C = 0x2E03, KEY_C = 0x2E63, KEY_P = 0x1970;

inline std::vector<uint8_t> op(uint8_t token, std::vector<uint8_t> operands = {}) {
    std::vector<uint8_t> a = {0x3F, token};
    for (uint8_t b : operands) a.push_back(b);  // (insert trips a false -Warray-bounds in GCC 12)
    a.push_back(0x7F);
    return a;
}
inline std::vector<uint8_t> page_op(uint16_t back, uint16_t forward) {
    return op(5, {static_cast<uint8_t>(back), static_cast<uint8_t>(back >> 8),
                  static_cast<uint8_t>(forward), static_cast<uint8_t>(forward >> 8)});
}
inline std::vector<uint8_t> join(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}
