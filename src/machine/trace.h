// The trace (VIREO_TRACE): what the viewer saw and when, with what the program
// says it was doing at that moment, for tools that tell a run's story (the
// toolkit's timeline). One line each time the program begins a wait with the
// screen changed or its note changed since the line before:
//
//   periods hash note
//
// periods: the machine's time in timer periods (1193182 a second) since the
// start; hash: 16 hex digits of the screen as it is then shown (the same
// screen, the same digits); note: the program's own words, as the note
// function it was handed gives them (empty without one). A first line starting
// with "#" says the format and the machine.
//
// Use:
//   Trace trace;  trace.note = program_note;
//   if (!trace.open(path, "pc", err)) { print(err); exit(1); }
//   trace.wait(now, frame, presented);     // as each wait begins
//   trace.close(false);
#pragma once

#include <cstdint>
#include <string>

#include "machine/log_file.h"
#include "seam/host.h"

// The program's own words for the trace (VIREO_TRACE): what it is doing, asked
// for as each traced wait begins; the program's start hands them to the
// machine it makes. Only a tool that follows a run reads them.
using TraceNote = std::string (*)();

class Trace {
public:
    TraceNote note = nullptr;  // the program's words, asked for at each line

    bool open(const std::string& path, const char* machine, std::string& err);
    // Writes what is left; a failure's line after a new line of its own
    // unless on_a_new_line. True when a line was told now.
    bool close(bool on_a_new_line) { return file_.close(on_a_new_line); }
    bool on() const { return file_.on(); }

    // A wait begins at now with frame on the screen; presented: the screen was
    // drawn on since the wait before.
    void wait(uint64_t now, const HostFrame& frame, bool presented);

private:
    LogFile file_{"trace"};
    std::string last_note_;
    uint64_t last_hash_ = 0;
    bool any_line_ = false;
};
