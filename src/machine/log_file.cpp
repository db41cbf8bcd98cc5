/*
 * Gathers text in memory and hands it to the file in one piece, once WRITE_BYTES are kept or when
 * the file is closed. The put functions only append; write_some and close both go through
 * write_kept, which tells of a failed write and sets fd_ to -1, so that later writes do nothing.
 */
#include "machine/log_file.h"

#include <unistd.h>

#include <charconv>
#include <cstring>

#include "common/output_file.h"

namespace {

// Written once this much is kept: a few seconds of a real run, a few hundred
// writes for a whole virtual one.
constexpr size_t WRITE_BYTES = 64 * 1024;

}  // namespace

bool LogFile::open(const std::string& path, std::string& err) {
    // Finishes a file still open and drops text put before this call, so none of it lands in the
    // new file.
    close(true);
    std::string why;
    int fd = open_output(path, OutputRules{.regular_only = true}, why);
    if (fd < 0) {
        err = std::string("VIREO: cannot write the ") + what_ + " " + path + " (" + why + ")";
        return false;
    }
    fd_ = fd;
    path_ = path;
    kept_.reserve(WRITE_BYTES + 256);
    return true;
}

// After a failed write fd_ is already -1, so it is not closed twice, and a second close returns
// false.
bool LogFile::close(bool on_a_new_line) {
    const bool told = !write_kept(on_a_new_line);
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    kept_.clear();
    return told;
}

void LogFile::put(const char* text) { kept_.insert(kept_.end(), text, text + std::strlen(text)); }

void LogFile::put(uint64_t v) {
    char digits[24];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, v);
    kept_.insert(kept_.end(), digits, end);
}

// Gives the lowest digits with leading zeros: 0x1C with digits 4 becomes 001C. digits must not
// exceed 16, as a shift by 64 bits is undefined.
void LogFile::put_hex(uint64_t v, int digits) {
    static const char hex[] = "0123456789ABCDEF";
    for (int i = digits - 1; i >= 0; --i) put(hex[(v >> (4 * i)) & 15]);
}

void LogFile::write_some() {
    if (kept_.size() >= WRITE_BYTES) write_kept(true);
}

// Writes everything kept. On failure the one line, and the file is off.
bool LogFile::write_kept(bool on_a_new_line) {
    if (fd_ < 0) return true;
    int error = 0;
    const bool written = write_output(fd_, kept_.data(), kept_.size(), error);
    if (!written) {
        const std::string why = error ? std::strerror(error) : "nothing written";
        LateFailure failure;
        failure.note(why);
        failure.tell(std::string("VIREO: cannot write the ") + what_ + " " + path_ + " (",
                     "); it stops here", on_a_new_line);
        ::close(fd_);
        fd_ = -1;
    }
    kept_.clear();
    return written;
}
