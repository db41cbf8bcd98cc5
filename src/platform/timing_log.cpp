// The timing log: records formatted into a buffer of the process's own, written
// in large pieces at moments when the machine has time to spare.
#include "platform/timing_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstring>
#include <vector>

#include "platform/machine_state.h"

namespace {

// Written once this much is kept: a few seconds of a real run, a few hundred
// writes for a whole virtual one.
constexpr size_t WRITE_BYTES = 64 * 1024;

struct TimingLog {
    int fd = -1;
    std::string path;
    std::vector<char> kept;
};

TimingLog log_file;

void put(char c) { log_file.kept.push_back(c); }

void put(uint64_t v) {
    char digits[24];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, v);
    log_file.kept.insert(log_file.kept.end(), digits, end);
}

void put(const char* text) { log_file.kept.insert(log_file.kept.end(), text, text + std::strlen(text)); }

// Writes everything kept. On failure the one line, and the log is off.
void write_kept() {
    if (log_file.fd < 0) return;
    const char* p = log_file.kept.data();
    size_t left = log_file.kept.size();
    while (left > 0) {
        ssize_t n = ::write(log_file.fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const std::string why = n < 0 ? std::strerror(errno) : "nothing written";
            machine_line("VIREO: cannot write the timing log " + log_file.path + " (" + why +
                         "); it stops here");
            ::close(log_file.fd);
            log_file.fd = -1;
            break;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    log_file.kept.clear();
}

}  // namespace

bool timing_log_open(const std::string& path, const char* clock, std::string& err) {
    timing_log_close();
    const std::string cannot = "VIREO: cannot write the timing log " + path;
    // Only a file: a device or a pipe is not opened at all, so that neither is
    // written to by mistake nor can hang the start.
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
    log_file.fd = fd;
    log_file.path = path;
    log_file.kept.reserve(WRITE_BYTES + 256);
    put("# VIREO timing log: T tick due delivered, W due end d|i, K word at, P at; timer periods of "
        "1193182 Hz since the start, ");
    put(clock), put('\n');
    return true;
}

void timing_log_close() {
    write_kept();
    if (log_file.fd >= 0) ::close(log_file.fd);
    log_file.fd = -1;
    log_file.kept.clear();
}

bool timing_log_on() { return log_file.fd >= 0; }

void timing_log_tick(uint64_t tick, uint64_t due, uint64_t delivered) {
    if (!timing_log_on()) return;
    put("T "), put(tick), put(' '), put(due), put(' '), put(delivered), put('\n');
}

void timing_log_wait(uint64_t due, bool forever, uint64_t end, bool by_input) {
    if (!timing_log_on()) return;
    put("W ");
    if (forever) put('-');
    else put(due);
    put(' '), put(end), put(by_input ? " i\n" : " d\n");
}

void timing_log_key(uint16_t key_word, uint64_t at) {
    if (!timing_log_on()) return;
    static const char hex[] = "0123456789ABCDEF";
    const char word[] = {hex[key_word >> 12], hex[(key_word >> 8) & 15], hex[(key_word >> 4) & 15],
                         hex[key_word & 15], 0};
    put("K "), put(word), put(' '), put(at), put('\n');
}

void timing_log_present(uint64_t at) {
    if (timing_log_on()) put("P "), put(at), put('\n');
}

void timing_log_write_some() {
    if (log_file.kept.size() >= WRITE_BYTES) write_kept();
}
