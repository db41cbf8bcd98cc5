#include "machine/log_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstring>

#include "machine/machine_lines.h"

namespace {

// Written once this much is kept: a few seconds of a real run, a few hundred
// writes for a whole virtual one.
constexpr size_t WRITE_BYTES = 64 * 1024;

}  // namespace

bool LogFile::open(const std::string& path, std::string& err) {
    close();
    const std::string cannot = std::string("VIREO: cannot write the ") + what_ + " " + path;
    struct stat st {};
    if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        err = cannot + " (" + (S_ISDIR(st.st_mode) ? "it is a folder" : "it is not a regular file") + ")";
        return false;
    }
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd < 0) {
        err = cannot + " (" + std::strerror(errno) + ")";
        return false;
    }
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        err = cannot + " (it is not a regular file)";
        return false;
    }
    // A file size limit makes a write fail instead of ending the process.
    std::signal(SIGXFSZ, SIG_IGN);
    fd_ = fd;
    path_ = path;
    kept_.reserve(WRITE_BYTES + 256);
    return true;
}

void LogFile::close() {
    write_kept();
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    kept_.clear();
}

void LogFile::put(const char* text) { kept_.insert(kept_.end(), text, text + std::strlen(text)); }

void LogFile::put(uint64_t v) {
    char digits[24];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, v);
    kept_.insert(kept_.end(), digits, end);
}

void LogFile::put_hex(uint64_t v, int digits) {
    static const char hex[] = "0123456789ABCDEF";
    for (int i = digits - 1; i >= 0; --i) put(hex[(v >> (4 * i)) & 15]);
}

void LogFile::write_some() {
    if (kept_.size() >= WRITE_BYTES) write_kept();
}

// Writes everything kept. On failure the one line, and the file is off.
void LogFile::write_kept() {
    if (fd_ < 0) return;
    const char* p = kept_.data();
    size_t left = kept_.size();
    while (left > 0) {
        ssize_t n = ::write(fd_, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const std::string why = n < 0 ? std::strerror(errno) : "nothing written";
            machine_line(std::string("VIREO: cannot write the ") + what_ + " " + path_ + " (" + why +
                         "); it stops here");
            ::close(fd_);
            fd_ = -1;
            break;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    kept_.clear();
}
