// The timing log (VIREO_TIMING_LOG): what the machine's time did, so that
// anyone can measure how punctual its ticks and waits are. One line a record,
// every time in timer periods (1193182 a second) since the machine started:
// the due times the machine's own, the times things happened the monotonic
// clock's on the real and the paced clock, the virtual time on the virtual one.
//
//   T tick due delivered    tick n was due at n * 65536 and its vector ran at delivered
//   W due end how           a wait until due ended at end; due "-" for a wait without
//                           one; how: "d" it reached its due time, "i" input came first
//   K word at               a key word reached the keyboard buffer (a key or an event)
//   P at                    the screen was presented, as the program waits
//
// A first line starting with "#" says the format and the clock. The records
// are kept in memory and written only as a wait begins (before it sleeps) and
// when the machine stops, so that logging never delays a tick or a wake-up.
//
// Use:
//   TimingLog log;  std::string err;
//   if (!log.open(path, "real clock", err)) { print(err); exit(1); }
//   if (log.on()) log.tick(n, due, at);  ...
//   log.close(false);  // writes what is left; the log is off again
#pragma once

#include <cstdint>
#include <string>

#include "machine/log_file.h"

class TimingLog {
public:
    // Creates or empties the log file, its first line naming the clock; false
    // with err holding the machine's line when it cannot be written (a folder,
    // a device, a missing folder).
    bool open(const std::string& path, const char* clock, std::string& err);
    // Writes what is left; a failure's line after a new line of its own
    // unless on_a_new_line. True when a line was told now.
    bool close(bool on_a_new_line) { return file_.close(on_a_new_line); }

    // Whether records are taken: only while a log is open and writable.
    bool on() const { return file_.on(); }

    void tick(uint64_t tick, uint64_t due, uint64_t delivered);
    // forever: a wait without a due time.
    void wait(uint64_t due, bool forever, uint64_t end, bool by_input);
    void key(uint16_t key_word, uint64_t at);
    void present(uint64_t at);

    // A wait is about to sleep: the records kept so far are written if there
    // are enough of them to be worth a write. A write that fails prints one
    // line and turns the log off; the run goes on.
    void write_some() { file_.write_some(); }

private:
    LogFile file_{"timing log"};
};
