#include "input_file.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What a file that is not a regular file is, for the messages.
const char* kind_of(mode_t m) {
    if (S_ISDIR(m)) return "a folder";
    if (S_ISFIFO(m)) return "a named pipe";
    if (S_ISCHR(m) || S_ISBLK(m)) return "a device";
    if (S_ISSOCK(m)) return "a socket";
    return "not a regular file";
}

std::string not_a_file(const std::string& path, const char* verb, mode_t m) {
    return path + ": cannot be " + verb + ": it is " + kind_of(m) + ", not a file";
}

// stat failed with errno e: a link whose target is missing says so.
std::string stat_problem(const std::string& path, const char* verb, int e) {
    struct stat ls;
    if (e == ENOENT && lstat(path.c_str(), &ls) == 0 && S_ISLNK(ls.st_mode)) {
        char target[PATH_MAX];
        const ssize_t n = readlink(path.c_str(), target, sizeof target - 1);
        const std::string to = n > 0 ? std::string(target, static_cast<size_t>(n)) : "?";
        return path + ": cannot be " + verb + ": it is a link to " + to + ", which does not exist";
    }
    return path + ": cannot be " + verb + ": " + std::strerror(e);
}

bool takes(mode_t m, bool pipes) { return S_ISREG(m) || (pipes && S_ISFIFO(m)); }

}  // namespace

InputStatus read_input_file(const std::string& path, size_t max_bytes, bool pipes, InputFile& out) {
    out = InputFile{};
    struct stat st;
    if (stat(path.c_str(), &st) != 0) {
        out.error = stat_problem(path, "read", errno);
        return InputStatus::refused;
    }
    if (!takes(st.st_mode, pipes)) {
        out.error = not_a_file(path, "read", st.st_mode);
        return InputStatus::refused;
    }
    // A regular file is opened without waiting, so that a pipe put in its
    // place meanwhile cannot hold the open up (reading a file never waits).
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | (S_ISREG(st.st_mode) ? O_NONBLOCK : 0));
    if (fd < 0) {
        out.error = path + ": cannot be read: " + std::strerror(errno);
        return InputStatus::refused;
    }
    // The path may have been changed between the look and the open.
    const mode_t looked = st.st_mode;
    if (fstat(fd, &st) != 0 || (st.st_mode & S_IFMT) != (looked & S_IFMT)) {
        out.error = path + ": cannot be read: it was changed while it was opened";
        close(fd);
        return InputStatus::refused;
    }
    if (S_ISREG(st.st_mode) && static_cast<uint64_t>(st.st_size) > max_bytes) {
        out.size = static_cast<uint64_t>(st.st_size);
        close(fd);
        return InputStatus::too_large;
    }
    uint8_t chunk[65536];
    while (true) {
        const ssize_t n = read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            out.error = path + ": cannot be read: " + std::strerror(errno);
            close(fd);
            out.bytes.clear();
            return InputStatus::refused;
        }
        if (n == 0) break;
        out.bytes.insert(out.bytes.end(), chunk, chunk + n);
        if (out.bytes.size() > max_bytes) {  // a pipe, or a file that grows
            out.size = S_ISREG(st.st_mode) ? out.bytes.size() : 0;
            out.bytes.clear();
            close(fd);
            return InputStatus::too_large;
        }
    }
    close(fd);
    return InputStatus::ok;
}

std::string output_target_problem(const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) {
        if (errno != ENOENT) return path + ": cannot be written: " + std::strerror(errno);
        return {};  // a new file, or a link to one that is yet to be made
    }
    return S_ISREG(st.st_mode) ? std::string() : not_a_file(path, "written", st.st_mode);
}

bool write_whole_file(const std::string& path, const void* bytes, size_t n, std::string& err) {
    err = output_target_problem(path);
    if (!err.empty()) return false;
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) {
        err = path + ": cannot be written: " + std::strerror(errno);
        return false;
    }
    const auto* p = static_cast<const uint8_t*>(bytes);
    size_t done = 0;
    int problem = 0;
    while (done < n && !problem) {
        const ssize_t w = write(fd, p + done, n - done);
        if (w > 0) done += static_cast<size_t>(w);
        else if (w < 0 && errno != EINTR) problem = errno;
        else if (w == 0) problem = EIO;
    }
    if (close(fd) != 0 && !problem) problem = errno;
    if (!problem) return true;
    unlink(path.c_str());
    err = path + ": cannot be written: " + std::strerror(problem);
    return false;
}

void fail_writes_at_the_file_size_limit() { signal(SIGXFSZ, SIG_IGN); }

bool standard_output_written(std::string& err) {
    // What is still buffered goes now; a write that failed before has left
    // its bytes in the buffer, so this one fails again and says why.
    errno = 0;
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return true;
    err = std::string("standard output: cannot be written: ") + (errno ? std::strerror(errno) : "a write failed");
    return false;
}
