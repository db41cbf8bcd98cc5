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

// One write, with SIGPIPE held back meanwhile and, when this write raised it,
// taken away before it is let through again.
ssize_t write_without_sigpipe(int fd, const void* bytes, size_t n) {
    sigset_t pipe_only, before, pending;
    sigemptyset(&pipe_only);
    sigaddset(&pipe_only, SIGPIPE);
    sigemptyset(&pending);
    sigpending(&pending);
    const bool was_pending = sigismember(&pending, SIGPIPE) == 1;
    pthread_sigmask(SIG_BLOCK, &pipe_only, &before);
    ssize_t written = ::write(fd, bytes, n);
    const int err = errno;
    if (written < 0 && err == EPIPE && !was_pending) {
        const timespec now{0, 0};
        sigtimedwait(&pipe_only, nullptr, &now);
    }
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
    std::signal(SIGXFSZ, SIG_IGN);
    const int flags = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | (rules.wait_for_reader ? 0 : O_NONBLOCK);
    int fd = ::open(path.c_str(), flags, rules.mode);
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
    if (!rules.wait_for_reader) {
        int now = fcntl(fd, F_GETFL);
        if (now >= 0) fcntl(fd, F_SETFL, now & ~O_NONBLOCK);
    }
    return fd;
}

bool write_output(int fd, const void* bytes, size_t n, int& error) {
    const char* p = static_cast<const char*>(bytes);
    while (n > 0) {
        ssize_t done = write_without_sigpipe(fd, p, n);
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
