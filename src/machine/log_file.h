// A file the machine writes records to as a run goes (the timing log, the
// trace): kept in memory and written in large pieces, at moments when the
// machine has time to spare, so that writing never delays a tick or a wake-up.
//
// Only a regular file is opened (common/output_file.h): a folder, a device or
// a pipe is refused at the start, so that none is written to by mistake and
// none can hang the start. A write that fails later prints one line at once
// and turns the file off; the run goes on without it. A write that fails at the
// close, at the very end, is told as the recordings' failures are: on a line of
// its own after the run's last words, which end without a new line.
//
// Use:
//   LogFile f("timing log");
//   if (!f.open(path, err)) { print(err); exit(1); }
//   f.put("T "), f.put(n), f.put('\n');
//   f.write_some();   // as a wait begins
//   f.close(false);   // writes what is left
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class LogFile {
public:
    // what: how the file is named in the machine's lines ("timing log").
    explicit LogFile(const char* what) : what_(what) {}
    ~LogFile() { close(true); }
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    // Creates or empties the file; false with err holding the machine's line
    // when it cannot be written.
    bool open(const std::string& path, std::string& err);
    // Writes what is left and closes the file. A failure is told after a new
    // line of its own unless the output is known to stand at the start of
    // one; true when a line was told now.
    bool close(bool on_a_new_line);
    bool on() const { return fd_ >= 0; }

    void put(char c) { kept_.push_back(c); }
    void put(const char* text);
    void put(const std::string& text) { kept_.insert(kept_.end(), text.begin(), text.end()); }
    void put(uint64_t v);
    void put_hex(uint64_t v, int digits);

    // Writes what is kept once there is enough of it to be worth a write.
    void write_some();

private:
    // False when a write failed now; its line is told after a new line unless
    // on_a_new_line.
    bool write_kept(bool on_a_new_line);

    const char* what_;
    int fd_ = -1;
    std::string path_;
    std::vector<char> kept_;
};
