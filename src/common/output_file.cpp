#include "common/output_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "common/printable.h"

namespace {

// Takes away the signal sig that the write just made, unless one was waiting
// already before it.
void take_away(int sig, const sigset_t& pending_before) {
    if (sigismember(&pending_before, sig) == 1) return;
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, sig);
    const timespec now{0, 0};
    sigtimedwait(&only, nullptr, &now);
}

// One write, with SIGPIPE and SIGXFSZ held back meanwhile and, when this write
// raised one of them (a reader gone, a file size limit), that one taken away
// before they are let through again: the write's error says it all.
ssize_t write_held_back(int fd, const void* bytes, size_t n) {
    sigset_t held, before, pending;
    sigemptyset(&held);
    sigaddset(&held, SIGPIPE);
    sigaddset(&held, SIGXFSZ);
    pthread_sigmask(SIG_BLOCK, &held, &before);
    sigemptyset(&pending);
    sigpending(&pending);
    ssize_t written = ::write(fd, bytes, n);
    const int err = errno;
    if (written < 0 && err == EPIPE) take_away(SIGPIPE, pending);
    if (written < 0 && err == EFBIG) take_away(SIGXFSZ, pending);
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    errno = err;
    return written;
}

const char* not_regular(const struct stat& st) {
    return S_ISDIR(st.st_mode) ? "it is a folder" : "it is not a regular file";
}

}  // namespace

int open_output(const std::string& path, const OutputRules& rules, std::string& why) {
    struct stat st {};
    if (rules.regular_only && stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        why = not_regular(st);
        return -1;
    }
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, rules.mode);
    if (fd < 0) {
        why = std::strerror(errno);
        return -1;
    }
    if (rules.regular_only && (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(fd);
        why = "it is not a regular file";
        return -1;
    }
    // Open without blocking only: the writes wait as any write does.
    int now = fcntl(fd, F_GETFL);
    if (now >= 0) fcntl(fd, F_SETFL, now & ~O_NONBLOCK);
    return fd;
}

bool hold_pipe_reader(const std::string& path, int& held, std::string& why) {
    held = -1;
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || !S_ISFIFO(st.st_mode)) return true;
    held = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
    if (held >= 0) return true;
    if (errno != ENXIO) return true;  // the file's own open tells what is wrong
    why = std::strerror(errno);
    return false;
}

bool write_output(int fd, const void* bytes, size_t n, int& error) {
    const char* p = static_cast<const char*>(bytes);
    while (n > 0) {
        ssize_t done = write_held_back(fd, p, n);
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) {
            error = done < 0 ? errno : 0;
            return false;
        }
        p += done;
        n -= static_cast<size_t>(done);
    }
    return true;
}

void print_line(const std::string& text) {
    std::printf("%s\n", printable(text).c_str());
    std::fflush(stdout);
}

bool LateFailure::tell(const std::string& before, const std::string& after, bool on_a_new_line) {
    if (why.empty() || told) return false;
    told = true;
    if (!on_a_new_line) std::printf("\n");
    print_line(before + why + after);
    return true;
}
