// The input recording: the names of key words, the lines, and the file they
// go to one write at a time.
#include "machine/record_input.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "common/keywords.h"
#include "machine/machine_state.h"

namespace {

// The names of the input events that stand for a key of their own; the other
// names (F1.., Alt+X, a character) are made below.
const char* const KEY_NAMES[] = {
    "Esc",       "Enter",     "Up",       "Down",      "Left",     "Right",
    "Ctrl+C",    "App-Drive", "App-Link", "App-Plan",  "App-Cards", "App-Note",
    "App-Sheet", "App-Numbers", "App-Extra",
};

struct Recording {
    int fd = -1;
    std::string path;
    std::string failure;  // why a write failed, told at the end
    bool told = false;
};
Recording recording;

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

// One line to the file; a failure stops the recording, and the program goes on.
void write_line(const std::string& line) {
    if (recording.fd < 0) return;
    if (write_all(recording.fd, line + "\n")) return;
    recording.failure = std::strerror(errno);
    close(recording.fd);
    recording.fd = -1;
}

}  // namespace

std::string input_key_name(uint16_t key_word) {
    // The first name that gives the word back: a key's own name before a
    // character (no character is one of those words anyway), a blank never,
    // since the events' lines are split at blanks.
    uint16_t w = 0;
    for (const char* name : KEY_NAMES)
        if (key_word_for_name(name, w) && w == key_word) return name;
    for (int n = 1; n <= 12; ++n)
        if (key_word_for_function(n) == key_word) return "F" + std::to_string(n);
    for (char c = 'A'; c <= 'Z'; ++c)
        if (key_word_for_alt(c) == key_word) return std::string("Alt+") + c;
    for (char c = '!'; c <= '~'; ++c)
        if (key_word_for_char(c) == key_word) return std::string(1, c);
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%04X", key_word);
    return hex;
}

std::string input_event_line(uint64_t tick, const InputEvent& e) {
    std::string t = std::to_string(tick);
    switch (e.kind) {
        case InputEvent::Kind::key: return t + " key " + input_key_name(e.key_word);
        case InputEvent::Kind::ctrl_down: return t + " ctrl down";
        case InputEvent::Kind::ctrl_up: return t + " ctrl up";
        case InputEvent::Kind::interrupt: return t + " break";
        case InputEvent::Kind::shot: break;
    }
    return "";
}

bool record_input_open(const std::string& path, const std::string& header, std::string& err) {
    record_input_close();
    recording = Recording{};
    // Not blocking in the open: a pipe that nobody reads is refused at once
    // instead of holding the start for ever.
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd < 0) {
        err = "VIREO: cannot create the input recording " + path + " (" + std::strerror(errno) + ")";
        return false;
    }
    int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    recording.fd = fd;
    recording.path = path;
    write_line("# " + header);
    return true;
}

bool record_input_active() { return recording.fd >= 0; }

void record_input(uint64_t tick, const InputEvent& e) {
    if (recording.fd < 0) return;
    std::string line = input_event_line(tick, e);
    if (!line.empty()) write_line(line);
}

void record_input_close() {
    if (recording.fd >= 0) close(recording.fd);
    recording.fd = -1;
}

void record_input_tell_failure(bool on_a_new_line) {
    if (recording.failure.empty() || recording.told) return;
    recording.told = true;
    if (!on_a_new_line) std::printf("\n");
    machine_line("VIREO: cannot write the input recording " + recording.path + " (" +
                 recording.failure + "); the run went on without the rest of it.");
}
