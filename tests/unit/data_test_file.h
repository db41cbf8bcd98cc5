// Data files for the data tests, made with the data file writer: a few
// recognisable items, fillers everywhere else.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "data/data_writer.h"

inline std::string data_test_path(const std::string& name) {
    return ::testing::TempDir() + "vireo_data_" + std::to_string(getpid()) + "_" + name;
}

inline void write_test_bytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    ASSERT_EQ(fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
    fclose(f);
}

// Noise in the first 'noisy' bytes, zeros after them.
inline DataPicture sample_picture(int16_t w, int16_t h, size_t noisy, unsigned seed) {
    DataPicture p{w, h, std::vector<uint8_t>(static_cast<size_t>((w + 7) / 8) * h, 0)};
    std::mt19937 rng(seed);
    for (size_t i = 0; i < noisy && i < p.rows.size(); i++) p.rows[i] = static_cast<uint8_t>(rng());
    return p;
}

inline DataScreen sample_screen(const std::string& title) {
    DataScreen s = blank_screen();
    for (size_t i = 0; i < title.size(); i++) {
        s.chars[i] = static_cast<uint8_t>(title[i]);
        s.attrs[i] = 0x70;
    }
    s.chars[639] = 0xDB;
    return s;
}

inline std::vector<uint8_t> sample_script(int n) {
    std::vector<uint8_t> s(script_sizes[n]);
    for (size_t i = 0; i < s.size(); i++) s[i] = static_cast<uint8_t>(i * 7 + n);
    return s;
}

inline DataContents sample_contents() {
    DataContents c;
    c.pictures[0] = sample_picture(240, 128, 1500, 1);
    c.pictures[10] = DataPicture{16, 4, std::vector<uint8_t>(8, 0xAA)};  // an 8-byte item
    c.pictures[105] = sample_picture(100, 50, 400, 2);
    c.screens[0] = sample_screen("SCREEN 0");
    c.screens[48] = sample_screen("SCREEN 48");
    for (int n = 0; n < SCRIPT_COUNT; n++) c.scripts[n] = sample_script(n);
    return c;
}

// Built once per test binary: the writer's own tests check the building.
inline const std::vector<uint8_t>& sample_file() {
    static const std::vector<uint8_t> file = [] {
        std::vector<uint8_t> f;
        std::string err;
        EXPECT_TRUE(build_data_file(sample_contents(), f, err)) << err;
        return f;
    }();
    return file;
}
