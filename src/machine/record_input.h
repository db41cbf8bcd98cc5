// The input recording of VIREO_RECORD_INPUT: every key, Ctrl change and
// interrupt that the machine hands the program, whatever its source (the
// host's keyboard, a signal, the events of VIREO_INPUT), written as one line of
// the input events at the tick at which the program got it. Given back as
// VIREO_INPUT on the virtual clock, the file replays the session.
//
// Use:
//   std::string err;
//   if (!record_input_open(path, header, err)) { puts(err); exit(1); }
//   record_input(tick, event);   // one line, written at once
//   record_input_close();
//
// Each line goes to the file in one write as it happens, so a session that
// ends by the interrupt, a signal or a fatal error leaves every line it had. A
// write that fails stops the recording there, and the program goes on as
// before; the failure is told in one VIREO: line on the way out
// (record_input_tell_failure), after the run's own last words, so that it
// never lands on the screen a host shows.
#pragma once

#include <cstdint>
#include <string>

#include "machine/input_events.h"

// The name of a key word that key_word_for_name takes back to the same word:
// the key's own name where it has one, 0xHHHH where it has none.
std::string input_key_name(uint16_t key_word);

// The event's line, without its newline: "12 key Down", "30 ctrl down",
// "31 break". A shot is not input and has no line (empty).
std::string input_event_line(uint64_t tick, const InputEvent& e);

// Creates (or empties) the file and writes the header, a comment line of its
// own. False, with err the line to print, when the file cannot be created (a
// header that cannot be written is a failed write like any other).
bool record_input_open(const std::string& path, const std::string& header, std::string& err);

// True from a successful open until the close (or a failed write).
bool record_input_active();

// Writes the event's line.
void record_input(uint64_t tick, const InputEvent& e);

void record_input_close();

// The line of a failed write, once, if there was one: after a new line of its
// own unless the output is known to stand at the start of one.
void record_input_tell_failure(bool on_a_new_line);
