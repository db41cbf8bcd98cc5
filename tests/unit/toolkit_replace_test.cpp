// Writing a file in place of another: the new bytes are synced before the
// rename and the folder after it, a failure at any step leaves the old file
// whole and no temporary file behind, and what is no file is never replaced.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "builder.h"

namespace fs = std::filesystem;

namespace {

// What the calls saw, in order: "sync FILE (N bytes)", "rename FROM TO".
std::vector<std::string> g_steps;
// No step has the index -1, so with it the calls all go through to the real ones.
int g_fail_step = -1;  // the step (0-based) that fails
int g_fail_errno = EIO;

// Finds the name behind an open descriptor from its link under /proc, since a sync is given only
// the number. readlink adds no ending zero, so the string is built from the returned length; a
// failed lookup gives "?".
std::string fd_path(int fd) {
    char buf[PATH_MAX];
    const ssize_t n = readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, static_cast<size_t>(n)) : "?";
}

// The step is recorded before it is judged, so a failing one is listed too, and its index is the
// new size less one. With g_fail_step 1 the first call passes and the second fails, with errno set
// as a real failed call would leave it.
bool next_step_fails(const std::string& step) {
    g_steps.push_back(step);
    if (static_cast<int>(g_steps.size()) - 1 != g_fail_step) return false;
    errno = g_fail_errno;
    return true;
}

// The size is taken at the moment of the sync, which shows whether the whole file had been written
// by then. A folder is recorded without a size, as that depends on the file system.
int recording_sync(int fd) {
    struct stat st;
    fstat(fd, &st);
    const std::string what = S_ISDIR(st.st_mode) ? fd_path(fd)
                                                 : fd_path(fd) + " (" + std::to_string(st.st_size) + " bytes)";
    return next_step_fails("sync " + what) ? -1 : ::fsync(fd);
}

// A rename made to fail moves nothing, so both files are still there and the temporary one is left
// for the writer to remove.
int recording_rename(const char* from, const char* to) {
    return next_step_fails(std::string("rename ") + from + " " + to) ? -1 : ::rename(from, to);
}

const FileCalls kRecording = {recording_sync, recording_rename};

class ReplaceFile : public ::testing::Test {
protected:
    // The step globals outlive a test, so they are set back here; otherwise one test's steps or
    // chosen failure would reach the next.
    void SetUp() override {
        char tmpl[] = "/tmp/toolkit-replace-XXXXXX";
        dir = mkdtemp(tmpl);
        target = dir + "/out.dat";
        g_steps.clear();
        g_fail_step = -1;
        g_fail_errno = EIO;
    }
    void TearDown() override { fs::remove_all(dir); }
    // A file that cannot be opened gives an empty string, the same as an empty file.
    std::string contents(const std::string& path) {
        std::ostringstream s;
        s << std::ifstream(path, std::ios::binary).rdbuf();
        return s.str();
    }
    // The order of a folder's entries is unspecified. That does not matter while the expected list
    // has a single name.
    std::vector<std::string> files() {
        std::vector<std::string> names;
        for (const fs::directory_entry& e : fs::directory_iterator(dir)) names.push_back(e.path().filename());
        return names;
    }
    std::string dir, target;
    const std::vector<uint8_t> bytes = std::vector<uint8_t>(5000, 'n');
};

TEST_F(ReplaceFile, SyncsTheWholeFileThenRenamesThenSyncsTheFolder) {
    std::ofstream(target) << "old";
    std::string err;
    ASSERT_TRUE(write_file_replacing(target, bytes, err, kRecording)) << err;
    ASSERT_EQ(g_steps.size(), 3u);
    // The temporary name is not known beforehand, so it is cut from the first step: from after
    // "sync " up to the next space. This relies on the path having no spaces.
    const std::string tmp = g_steps[0].substr(5, g_steps[0].find(' ', 5) - 5);
    // The temporary file must stand beside the target, because a rename cannot cross from one file
    // system to another.
    EXPECT_EQ(tmp.rfind(target + ".", 0), 0u) << g_steps[0];
    EXPECT_EQ(g_steps[0], "sync " + tmp + " (5000 bytes)");
    EXPECT_EQ(g_steps[1], "rename " + tmp + " " + target);
    EXPECT_EQ(g_steps[2], "sync " + dir);
    EXPECT_EQ(contents(target), std::string(5000, 'n'));
    EXPECT_EQ(files(), std::vector<std::string>{"out.dat"});
}

// An empty message stands for a call that succeeds in spite of the failed step.
struct FailedStep {
    int step;
    int error;
    bool replaced;        // whether the new file is in place all the same
    const char* message;  // after "PATH: "
};

class ReplaceFileFails : public ReplaceFile, public ::testing::WithParamInterface<FailedStep> {};

TEST_P(ReplaceFileFails, AndSaysSo) {
    std::ofstream(target) << "old";
    // Set after SetUp has cleared it and before the write, whose calls count from 0.
    g_fail_step = GetParam().step;
    g_fail_errno = GetParam().error;
    std::string err;
    const bool ok = write_file_replacing(target, bytes, err, kRecording);
    EXPECT_EQ(ok, GetParam().message[0] == 0) << err;
    EXPECT_EQ(err, GetParam().message[0] ? target + ": " + GetParam().message : "");
    EXPECT_EQ(contents(target), GetParam().replaced ? std::string(5000, 'n') : "old");
    EXPECT_EQ(files(), std::vector<std::string>{"out.dat"}) << "no temporary file is left";
}

// Step 0 syncs the file, 1 renames it and 2 syncs the folder. Failures before or at the rename
// keep the old contents; at step 2 the new file is already in place, so EIO is reported but the
// contents are new.
INSTANTIATE_TEST_SUITE_P(
    EveryStep, ReplaceFileFails,
    ::testing::Values(FailedStep{0, EIO, false, "cannot be written: Input/output error"},
                      FailedStep{0, ENOSPC, false, "cannot be written: No space left on device"},
                      FailedStep{1, EXDEV, false, "cannot be written: Invalid cross-device link"},
                      FailedStep{2, EIO, true, "written, but its folder could not be synced: Input/output error"},
                      // A file system that cannot sync a folder has no entries to lose.
                      FailedStep{2, EINVAL, true, ""}));

// What is no file is never replaced by one, and nothing is written beside it.
struct OddTarget {
    const char* what;
    std::function<void(const std::string&)> make;
    const char* message;
};

class ReplaceFileRefuses : public ReplaceFile, public ::testing::WithParamInterface<OddTarget> {};

TEST_P(ReplaceFileRefuses, WhatIsNoFile) {
    // Nobody reads the pipe, so a plain open of it for writing would wait forever; the target's
    // kind has to be found out first.
    GetParam().make(target);
    struct stat before;
    // lstat looks at a link itself and not at the device it leads to, so a replaced link would
    // show. It also ends the test here if make put nothing in place.
    ASSERT_EQ(lstat(target.c_str(), &before), 0);
    std::string err;
    EXPECT_FALSE(write_file_replacing(target, bytes, err, kRecording)) << GetParam().what;
    EXPECT_EQ(err, target + ": cannot be written: " + GetParam().message);
    struct stat after;
    ASSERT_EQ(lstat(target.c_str(), &after), 0);
    EXPECT_EQ(after.st_mode, before.st_mode) << GetParam().what;
    EXPECT_EQ(after.st_ino, before.st_ino) << GetParam().what;
    EXPECT_EQ(files(), std::vector<std::string>{"out.dat"});
    // No step recorded means the refusal came before a sync or a rename was tried.
    EXPECT_TRUE(g_steps.empty());
}

// For a link the message tells what it leads to, so the link to /dev/null is called a device.
INSTANTIATE_TEST_SUITE_P(
    Targets, ReplaceFileRefuses,
    ::testing::Values(
        OddTarget{"folder", [](const std::string& p) { fs::create_directory(p); }, "it is a folder, not a file"},
        OddTarget{"named pipe", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); },
                  "it is a named pipe, not a file"},
        OddTarget{"link to a device", [](const std::string& p) { fs::create_symlink("/dev/null", p); },
                  "it is a device, not a file"}));

}  // namespace
