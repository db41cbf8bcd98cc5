// A file the machine writes records to as a run goes (the timing log, the
// trace): kept in memory and written in large pieces, at moments when the
// machine has time to spare, so that writing never delays a tick or a wake-up.
//
// Only a regular file is opened (common/output_file.h): a folder, a device or
// a pipe is refused at the start, so that none is written to by mistake and
// none can hang the start. A write that fails later prints one line at once
// and turns the file off; the run goes on without it.
//
// Use:
//   LogFile f("timing log");
//   if (!f.open(path, err)) { print(err); exit(1); }
//   f.put("T "), f.put(n), f.put('\n');
//   f.write_some();   // as a wait begins
//   f.close();        // writes what is left
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class LogFile {
public:
    // what: how the file is named in the machine's lines ("timing log").
    explicit LogFile(const char* what) : what_(what) {}
    ~LogFile() { close(); }
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    // Creates or empties the file; false with err holding the machine's line
    // when it cannot be written.
    bool open(const std::string& path, std::string& err);
    void close();
    bool on() const { return fd_ >= 0; }

    void put(char c) { kept_.push_back(c); }
    void put(const char* text);
    void put(const std::string& text) { kept_.insert(kept_.end(), text.begin(), text.end()); }
    void put(uint64_t v);
    void put_hex(uint64_t v, int digits);

    // Writes what is kept once there is enough of it to be worth a write.
    void write_some();

private:
    void write_kept();

    const char* what_;
    int fd_ = -1;
    std::string path_;
    std::vector<char> kept_;
};
