// Reading the files the tools are given (sources, data files, print files),
// and writing the files they make.
// Only what can be read to its end as a file is read. A folder, a device, a
// socket or a link to nothing is refused with one line naming the path,
// before anything is opened; a named pipe is read only where the caller
// takes pipes, so that a pipe nobody writes to never holds a build up. What
// the toolkit writes never takes the place of anything but a file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class InputStatus { ok, refused, too_large };

struct InputFile {
    std::vector<uint8_t> bytes;
    std::string error;   // "PATH: cannot be read: ..." when refused
    uint64_t size = 0;   // when too large: the file's size (0 for a pipe, whose size is not known)
};

// Reads all of path when it has at most max_bytes; pipes says whether a named pipe
// (or the pipe behind /dev/stdin) is taken.
InputStatus read_input_file(const std::string& path, size_t max_bytes, bool pipes, InputFile& out);

// Why path cannot be written over: empty when it does not exist or is a
// regular file (or a link to one), else "PATH: cannot be written: it is a
// folder" and the like. A named pipe is no file to write either.
std::string output_target_problem(const std::string& path);

// Writes n bytes to path, a new file or one that replaces a file there, all of
// them or none: a write that fails (a full disk, a file size limit, which the
// tools make a failed write rather than the end of the process) removes what
// it wrote. False with err "PATH: cannot be written: why". Refuses what
// output_target_problem refuses.
bool write_whole_file(const std::string& path, const void* bytes, size_t n, std::string& err);

// The tools' start: a file size limit fails the write that reaches it (EFBIG)
// instead of ending the process with SIGXFSZ.
void fail_writes_at_the_file_size_limit();

// The tools' end: false with err ("standard output: cannot be written: why")
// when what they wrote on standard output did not all get there.
bool standard_output_written(std::string& err);
