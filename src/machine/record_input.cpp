// The input recording: the events' lines, and the file they go to one write at
// a time.
#include "machine/record_input.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "common/keywords.h"
#include "machine/machine_lines.h"

namespace {

// Writes all of text; errno tells why not. A reader of a pipe that went away is
// an error of this write alone (EPIPE): SIGPIPE is ignored meanwhile, so that
// it does not end the program as the other ending signals do.
bool write_all(int fd, const std::string& text) {
    struct sigaction ignore {}, saved {};
    sigemptyset(&ignore.sa_mask);
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &saved);
    bool ok = true;
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            ok = false;
            break;
        }
        done += static_cast<size_t>(n);
    }
    int why = errno;
    sigaction(SIGPIPE, &saved, nullptr);
    errno = why;
    return ok;
}

}  // namespace

std::string input_event_line(uint64_t tick, const InputEvent& e) {
    std::string t = std::to_string(tick);
    switch (e.kind) {
        case InputEvent::Kind::key: return t + " key " + key_name_for_word(e.key_word);
        case InputEvent::Kind::ctrl_down: return t + " ctrl down";
        case InputEvent::Kind::ctrl_up: return t + " ctrl up";
        case InputEvent::Kind::interrupt: return t + " break";
        case InputEvent::Kind::shot: break;
    }
    return "";
}

// One line to the file; a failure stops the recording, and the program goes on.
void InputRecording::write_line(const std::string& line) {
    if (fd_ < 0) return;
    if (write_all(fd_, line + "\n")) return;
    failure_ = std::strerror(errno);
    ::close(fd_);
    fd_ = -1;
}

bool InputRecording::open(const std::string& path, const std::string& header, std::string& err) {
    close();
    failure_.clear();
    told_ = false;
    // Not blocking in the open: a pipe that nobody reads is refused at once
    // instead of holding the start for ever.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd < 0) {
        err = "VIREO: cannot create the input recording " + path + " (" + std::strerror(errno) + ")";
        return false;
    }
    int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    fd_ = fd;
    path_ = path;
    write_line("# " + header);
    return true;
}

void InputRecording::record(uint64_t tick, const InputEvent& e) {
    if (fd_ < 0) return;
    std::string line = input_event_line(tick, e);
    if (!line.empty()) write_line(line);
}

void InputRecording::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

void InputRecording::tell_failure(bool on_a_new_line) {
    if (failure_.empty() || told_) return;
    told_ = true;
    if (!on_a_new_line) std::printf("\n");
    machine_line("VIREO: cannot write the input recording " + path_ + " (" + failure_ +
                 "); the run went on without the rest of it.");
}
