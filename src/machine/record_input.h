// The input recording of VIREO_RECORD_INPUT: every key, Ctrl change and
// interrupt that the machine hands the program, whatever its source (the
// host's keyboard, a signal, the events of VIREO_INPUT), written as one line of
// the input events at the tick at which the program got it. Given back as
// VIREO_INPUT on the virtual clock, the file replays the session.
//
// Use:
//   InputRecording rec;  std::string err;
//   if (!rec.open(path, header, err)) { puts(err); exit(1); }
//   rec.record(tick, event);   // one line, written at once
//   rec.close();
//
// Each line goes to the file in one write as it happens, so a session that
// ends by the interrupt, a signal or a fatal error leaves every line it had. A
// write that fails stops the recording there, and the program goes on as
// before; the failure is told in one VIREO: line on the way out
// (tell_failure), after the run's own last words, so that it
// never lands on the screen a host shows.
#pragma once

#include <cstdint>
#include <string>

#include "common/output_file.h"
#include "machine/input_events.h"

// The event's line, without its newline: "12 key Down", "30 ctrl down",
// "31 break". A key is written by its name (key_name_for_word). A shot is not
// input and has no line (empty).
std::string input_event_line(uint64_t tick, const InputEvent& e);

class InputRecording {
public:
    ~InputRecording() { close(); }

    // Creates (or empties) the file and writes the header, a comment line of
    // its own. False, with err the line to print, when the file cannot be
    // created (a header that cannot be written is a failed write like any other).
    bool open(const std::string& path, const std::string& header, std::string& err);

    // True from a successful open until the close (or a failed write).
    bool active() const { return fd_ >= 0; }

    // Writes the event's line.
    void record(uint64_t tick, const InputEvent& e);

    void close();

    // The line of a failed write, once, if there was one: after a new line of
    // its own unless the output is known to stand at the start of one.
    // True when it was told now.
    bool tell_failure(bool on_a_new_line);

private:
    void write_line(const std::string& line);

    int fd_ = -1;
    std::string path_;
    LateFailure failure_;  // why a write failed, told at the end
};
