// Every reader of the toolkit given a path that is no file to read: a folder,
// a named pipe nobody writes to, a link to nothing, a device, a file whose
// reading fails. Each gives one line naming the path and why, at once.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "data_items.h"
#include "picture_files.h"
#include "source_lines.h"
#include "toolkit_support.h"

namespace fs = std::filesystem;

namespace {

struct OddPath {
    const char* what;
    std::function<void(const std::string& path)> make;
    const char* reason;  // what the line says after "PATH: cannot be read: "
};

const OddPath kOddPaths[] = {
    {"folder", [](const std::string& p) { fs::create_directory(p); }, "it is a folder, not a file"},
    {"pipe", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, "it is a named pipe, not a file"},
    {"dangling", [](const std::string& p) { fs::create_symlink("/nonexistent/gone", p); },
     "it is a link to /nonexistent/gone, which does not exist"},
    {"device", [](const std::string& p) { fs::create_symlink("/dev/null", p); }, "it is a device, not a file"},
    // A regular file whose reading fails: the process's memory from address 0.
    {"unreadable", [](const std::string& p) { fs::create_symlink("/proc/self/mem", p); }, "Input/output error"},
};

// One reader of the toolkit: it reads the file at path (named with ending)
// and gives the error lines it makes.
struct Reader {
    const char* what;
    const char* ending;
    std::function<std::vector<std::string>(const std::string& dir, const std::string& path)> read;
    bool takes_pipes;
};

std::vector<std::string> picture_errors(const std::string& path) {
    Picture p;
    Diagnostics d;
    EXPECT_FALSE(load_picture_file(path, p, d));
    return d.errors;
}

const Reader kReaders[] = {
    {"text", ".txt",
     [](const std::string&, const std::string& path) {
         std::vector<std::string> lines;
         std::string err;
         EXPECT_FALSE(read_text_lines(path, lines, err));
         return std::vector<std::string>{err};
     },
     false},
    {"png", ".png", [](const std::string&, const std::string& path) { return picture_errors(path); }, false},
    {"pbm", ".pbm", [](const std::string&, const std::string& path) { return picture_errors(path); }, false},
    {"drawing", ".draw", [](const std::string&, const std::string& path) { return picture_errors(path); }, false},
    // A drawing that places the odd path with its image line.
    {"image", ".pbm",
     [](const std::string& dir, const std::string& path) {
         const std::string draw = dir + "/outer.draw";
         std::ofstream(draw) << "size 20 20\nimage 0 0 " << fs::path(path).filename().string() << "\n";
         return picture_errors(draw);
     },
     false},
    {"data", ".dat",
     [](const std::string&, const std::string& path) {
         std::vector<uint8_t> bytes;
         std::string err;
         EXPECT_FALSE(read_file_bytes(path, bytes, err));
         return std::vector<std::string>{err};
     },
     true},
};

class OddPathRead : public ::testing::TestWithParam<std::tuple<size_t, size_t>> {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/toolkit-odd-XXXXXX";
        dir = mkdtemp(tmpl);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string dir;
};

TEST_P(OddPathRead, IsOneLineNamingThePath) {
    const OddPath& odd = kOddPaths[std::get<0>(GetParam())];
    const Reader& reader = kReaders[std::get<1>(GetParam())];
    const std::string path = dir + "/odd" + reader.ending;
    odd.make(path);
    const std::vector<std::string> errors = reader.read(dir, path);
    ASSERT_EQ(errors.size(), 1u) << reader.what << " of a " << odd.what;
    EXPECT_NE(errors[0].find(path + ": cannot be read: " + odd.reason), std::string::npos)
        << reader.what << " of a " << odd.what << ": " << errors[0];
}

// Every odd path for every reader, but a pipe where pipes are read (below).
std::vector<std::tuple<size_t, size_t>> odd_cases() {
    std::vector<std::tuple<size_t, size_t>> cases;
    for (size_t o = 0; o < std::size(kOddPaths); o++)
        for (size_t r = 0; r < std::size(kReaders); r++)
            if (!(kReaders[r].takes_pipes && std::string(kOddPaths[o].what) == "pipe")) cases.emplace_back(o, r);
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryReader, OddPathRead, ::testing::ValuesIn(odd_cases()), [](const auto& info) {
    return std::string(kOddPaths[std::get<0>(info.param)].what) + "_" + kReaders[std::get<1>(info.param)].what;
});

// A data file comes through a pipe as well as from a file, all of it.
TEST_F(OddPathRead, DataFileThroughAPipeIsReadToItsEnd) {
    const std::string path = dir + "/pipe.dat";
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    const std::string sent(200000, 'x');
    signal(SIGPIPE, SIG_IGN);  // a reader that gives up must not end the tests
    std::thread writer([&] {
        const int fd = open(path.c_str(), O_WRONLY);
        for (size_t done = 0; fd >= 0 && done < sent.size();) {
            const ssize_t n = write(fd, sent.data() + done, sent.size() - done);
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        if (fd >= 0) close(fd);
    });
    std::vector<uint8_t> bytes;
    std::string err;
    const bool read = read_file_bytes(path, bytes, err);
    if (!read) close(open(path.c_str(), O_RDONLY | O_NONBLOCK));  // lets the writer go
    writer.join();
    EXPECT_TRUE(read) << err;
    EXPECT_EQ(bytes.size(), sent.size());
}

// Sizes: a folder has none to tell, a file too large for its kind tells its own.
TEST_F(OddPathRead, TooLargeSaysHowLarge) {
    const std::string data = dir + "/big.dat", pbm = dir + "/big.pbm";
    fs::resize_file((std::ofstream(data), data), 70u << 20);
    fs::resize_file((std::ofstream(pbm), pbm), 2u << 20);
    std::vector<uint8_t> bytes;
    std::string err;
    EXPECT_FALSE(read_file_bytes(data, bytes, err));
    EXPECT_EQ(err, data + ": 73400320 bytes; a data file is 146611");
    const std::vector<std::string> e = picture_errors(pbm);
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0], pbm + ": 2097152 bytes, too large for a picture of at most 240 by 128");
    const std::string text = dir + "/big.script";
    fs::resize_file((std::ofstream(text), text), 5u << 20);
    std::vector<std::string> lines;
    EXPECT_FALSE(read_text_lines(text, lines, err));
    EXPECT_EQ(err, text + ": 5242880 bytes, too large for a source");
}

}  // namespace
