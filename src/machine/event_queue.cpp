#include "machine/event_queue.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// The whole of an events file: a regular file or a pipe that can be read. A
// character device that can be read (/dev/null, how "no events" is said) is an
// empty file: it is never read, since /dev/zero or a terminal would never end.
// A folder or any other kind would read as nothing, or never end: refused.
bool read_events_file(const std::string& path, std::string& text, std::string& err) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        err = "VIREO: cannot read the input events file " + path + " (" + std::strerror(errno) + ")";
        return false;
    }
    struct stat st {};
    const bool ok = fstat(fd, &st) == 0;
    if (ok && S_ISCHR(st.st_mode)) {
        close(fd);
        return true;
    }
    if (!ok || !(S_ISREG(st.st_mode) || S_ISFIFO(st.st_mode))) {
        close(fd);
        err = "VIREO: the input events file " + path + " is not a regular file or a pipe";
        return false;
    }
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n == 0) break;
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            err = "VIREO: cannot read the input events file " + path + " (" + std::strerror(errno) + ")";
            close(fd);
            return false;
        }
        text.append(buf, static_cast<size_t>(n));
    }
    close(fd);
    return true;
}

}  // namespace

bool EventQueue::read(const std::string& path, std::string& err) {
    std::string text;
    next = 0;
    return read_events_file(path, text, err) && parse_input_events(text, path, events, err);
}
