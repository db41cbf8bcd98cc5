// Running the demonstration end to end on the handheld's virtual clock with a
// data file made for the test: scripts assembled from actions, pictures that
// are told apart by one dark row, and shots read back as pixels.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "common/png_file.h"
#include "data/data_writer.h"
#include "data/directory.h"
#include "support/run_program.h"
#include "tables/script_language.h"

namespace demo_run {

// One action: start byte, token, operands, end byte. A token of the script
// language takes the operands its table gives; an unknown one any.
inline std::vector<uint8_t> action(uint8_t token, std::vector<uint8_t> operands = {},
                                   uint8_t end = ACTION_END) {
    std::vector<uint8_t> a = {ACTION_START, token};
    for (uint8_t b : operands) a.push_back(b);  // (insert trips a false -Warray-bounds in GCC 12)
    a.push_back(end);
    if (const ScriptAction* known = script_action(token)) {
        EXPECT_EQ(action_length(a.data(), a.size()), a.size()) << known->name << ": not the operands of its table";
    }
    return a;
}

inline uint8_t lo(uint16_t v) { return static_cast<uint8_t>(v & 0xFF); }
inline uint8_t hi(uint16_t v) { return static_cast<uint8_t>(v >> 8); }

// A script under construction; page markers can be patched once the next
// page's place is known.
struct Script {
    std::vector<uint8_t> bytes;

    size_t add(std::vector<uint8_t> a) {
        size_t at = bytes.size();
        bytes.insert(bytes.end(), a.begin(), a.end());
        return at;
    }
    size_t page(uint16_t back = 0, uint16_t forward = 0) {
        return add(action(ACT_PAGE, {lo(back), hi(back), lo(forward), hi(forward)}));
    }
    void set_forward(size_t marker, size_t to) {
        uint16_t d = static_cast<uint16_t>(to - marker);
        bytes[marker + 4] = lo(d);
        bytes[marker + 5] = hi(d);
    }
    size_t load_show(uint8_t slot, uint16_t picture) {
        return add(action(ACT_LOAD_SHOW, {slot, lo(picture), hi(picture)}));
    }
    size_t pause(uint8_t ticks) { return add(action(ACT_PAUSE, {ticks})); }
    size_t clear() { return add(action(ACT_CLEAR)); }
};

// A full-screen picture, light but for one dark row: the row tells pictures
// apart in a shot.
inline DataPicture row_picture(int row) {
    DataPicture p{240, 128, std::vector<uint8_t>(30 * 128, 0)};
    for (int i = 0; i < 30; ++i) p.rows[30 * row + i] = 0xFF;
    return p;
}

// Every fifth row dark: under a text or a blink, light and dark pixels both show.
inline DataPicture striped_screen() {
    DataPicture p{240, 128, std::vector<uint8_t>(30 * 128, 0)};
    for (int y = 0; y < 128; y += 5)
        for (int i = 0; i < 30; ++i) p.rows[30 * y + i] = 0xFF;
    return p;
}

inline DataPicture solid_picture(int16_t w, int16_t h) {
    return DataPicture{w, h, std::vector<uint8_t>(static_cast<size_t>((w + 7) / 8) * h, 0xFF)};
}

// The marker rows of the test pictures.
constexpr int MENU_ROW = 127;           // picture 0
constexpr int HELP_MENU_HH_ROW = 121;   // picture 1
constexpr int HELP_SECTION_HH_ROW = 123;  // picture 3
constexpr int HELP_SECTION_PC_ROW = 124;  // picture 4
constexpr int SPEED_ROW = 125;          // picture 5
constexpr int PICTURE_A_ROW = 100;      // picture 7
constexpr int PICTURE_B_ROW = 110;      // picture 8
constexpr uint16_t PICTURE_A = 7;
constexpr uint16_t PICTURE_B = 8;

// The menu's arrow, as its rows are given, and its count of dark pixels.
inline const std::vector<std::vector<uint8_t>> arrow_rows = {
    {0x00, 0x80}, {0x00, 0xC0}, {0x00, 0xE0}, {0xFF, 0xF0}, {0xFF, 0xF8},
    {0xFF, 0xF8}, {0xFF, 0xF0}, {0x00, 0xE0}, {0x00, 0xC0}, {0x00, 0x80},
};
constexpr int ARROW_DARK = 1 + 2 + 3 + 12 + 13 + 13 + 12 + 3 + 2 + 1;

// A handheld shot: 240 by 128, dark or light.
struct Shot {
    bool ok = false;
    std::vector<bool> px;

    bool dark(int x, int y) const { return px[static_cast<size_t>(y) * 240 + x]; }
    int dark_count(int x0 = 0, int y0 = 0, int w = 240, int h = 128) const {
        int n = 0;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) n += dark(x, y);
        return n;
    }
    // The rows that are dark all across.
    std::vector<int> full_rows() const {
        std::vector<int> rows;
        for (int y = 0; y < 128; ++y)
            if (dark_count(0, y, 240, 1) == 240) rows.push_back(y);
        return rows;
    }
    // True when the only row dark all across is row: the test picture with
    // that marker row is on the screen.
    bool shows_row(int row) const { return full_rows() == std::vector<int>{row}; }
    // Pixels where the shot differs from an expected screen of 240 by 128 (all
    // of them when the shot could not be read).
    int differences(const std::vector<bool>& expected) const {
        if (!ok) return 240 * 128;
        int n = 0;
        for (size_t i = 0; i < px.size(); ++i) n += px[i] != expected[i];
        return n;
    }
    // The pixels of a w-pixel-wide image given as rows of bytes, at (x, y).
    bool matches(int x, int y, int w, const std::vector<std::vector<uint8_t>>& rows) const {
        for (size_t j = 0; j < rows.size(); ++j)
            for (int i = 0; i < w; ++i) {
                bool want = (rows[j][i / 8] >> (7 - i % 8)) & 1;
                if (dark(x + i, y + static_cast<int>(j)) != want) return false;
            }
        return true;
    }
};

// A shot of either machine, as the handheld's screen: the PC shows it at
// (40, 33) inside its frame, dark as black and light as light cyan.
inline Shot read_shot(const std::string& path) {
    Shot s;
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;
    std::string err;
    if (!read_png_rgb(path, w, h, rgb, err)) return s;
    int ox = 0, oy = 0;
    if (w == 320 && h == 200) ox = 40, oy = 33;
    else if (w != 240 || h != 128) return s;
    s.px.resize(240 * 128);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 240; ++x) s.px[y * 240 + x] = rgb[3 * ((y + oy) * w + x + ox) + 1] < 128;
    s.ok = true;
    return s;
}

// "print" answered with the key given, on the virtual clock, in dir.
inline RunOptions print_options(const std::string& dir, const char* answer = "y") {
    RunOptions o;
    o.cwd = dir;
    o.args = {"print"};
    o.stdin_text = answer;
    o.env = {{"VIREO_CLOCK", "virtual"}};
    return o;
}

class DemoRun : public ::testing::Test {
protected:
    void SetUp() override {
        dir = make_temp_dir("vireo-demo-run");
        data.pictures[0] = row_picture(MENU_ROW);
        for (int n = 1; n <= 5; ++n) data.pictures[n] = row_picture(MENU_ROW - 7 + n);
        data.pictures[6] = solid_picture(80, 40);  // the hint, shown at (20, 30)
        data.pictures[PICTURE_A] = row_picture(PICTURE_A_ROW);
        data.pictures[PICTURE_B] = row_picture(PICTURE_B_ROW);
    }
    void TearDown() override {
        if (!HasFailure()) remove_tree(dir);
    }

    // Section n's script, padded to its size in the directory.
    void set_script(int n, const Script& s) {
        std::vector<uint8_t> bytes = s.bytes;
        std::string err;
        ASSERT_TRUE(pad_script(bytes, script_sizes[n], err)) << err;
        data.scripts[n] = bytes;
    }
    void set_raw_script(int n, const std::vector<uint8_t>& bytes) {
        ASSERT_EQ(bytes.size(), script_sizes[n]);
        data.scripts[n] = bytes;
    }

    RunResult run(const std::string& events, std::map<std::string, std::string> env = {},
                  const char* machine = "handheld", std::vector<std::string> args = {},
                  std::string stdin_text = "") {
        std::string err;
        EXPECT_TRUE(write_data_file((dir + "/47demo.dat").c_str(), data, err)) << err;
        write_file(dir + "/events.txt", events);
        RunOptions o;
        o.cwd = dir;
        o.args = std::move(args);
        o.stdin_text = std::move(stdin_text);
        o.env = std::move(env);
        o.env.emplace("VIREO_MACHINE", machine);
        o.env.emplace("VIREO_CLOCK", "virtual");
        o.env.emplace("VIREO_INPUT", dir + "/events.txt");
        return run_program(demo_program(), o);
    }

    // The path of a shot, for an event line, and the shot read back.
    std::string shot_path(const std::string& name) const { return dir + "/" + name + ".png"; }
    std::string shot_at(int tick, const std::string& name) const {
        return std::to_string(tick) + " shot " + shot_path(name) + "\n";
    }
    Shot shot(const std::string& name) const { return read_shot(shot_path(name)); }

    std::string dir;
    DataContents data;
};

// A print run on the PC: "print" answered with y.
inline const char* const print_question =
    "\nThis option creates a raw PCL file named 47DEMO.PCL that is about 1MB."
    "\nUse a Corvane Plus to print the PCL file."
    "\n(The Corvane will need to have expanded memory.)"
    "\nDo you really want a printout of all the pictures?  Y/N";
inline const char* const farewell = "\n  Thank you for watching\n  the QK Vireo demo.";

// What the program prints when its last wait can never end: the run was still
// going when the events ran out.
inline bool ran_out_of_events(const RunResult& r) {
    return r.out.find("no input event") != std::string::npos;
}

}  // namespace demo_run
