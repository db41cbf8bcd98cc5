// The input recording: the events' lines, and the file they go to one write at
// a time.
#include "machine/record_input.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/keywords.h"
#include "common/output_file.h"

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
    const std::string text = line + "\n";
    int error = 0;
    if (write_output(fd_, text.data(), text.size(), error)) return;
    failure_.note(std::strerror(error ? error : EIO));
    ::close(fd_);
    fd_ = -1;
}

bool InputRecording::open(const std::string& path, const std::string& header, std::string& err) {
    close();
    failure_ = LateFailure{};
    // A pipe that nobody reads is refused at once instead of holding the start
    // for ever.
    std::string why;
    int fd = open_output(path, OutputRules{}, why);
    if (fd < 0) {
        err = "VIREO: cannot create the input recording " + path + " (" + why + ")";
        return false;
    }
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

bool InputRecording::tell_failure(bool on_a_new_line) {
    return failure_.tell("VIREO: cannot write the input recording " + path_ + " (",
                  "); the run went on without the rest of it.", on_a_new_line);
}
