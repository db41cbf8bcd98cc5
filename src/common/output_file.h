// How the machine writes the files it is asked for (the timing log, the trace,
// the input recording, the screen's recording, the shots): the rules every
// such file keeps, in one place.
//
//   - What may be written: a regular file always; a pipe or a device only where
//     the file takes them (regular_only refuses them, before the open and after).
//   - A pipe that nobody reads is refused at once: no open ever waits for a
//     reader. A file written only at the end (the final shot) has its pipe's
//     reader looked for at the start instead (hold_pipe_reader).
//   - A file size limit makes that write fail (EFBIG), as a full disk does,
//     instead of ending the process: SIGXFSZ is held back during the write and
//     the one it raised taken away. A SIGXFSZ from anywhere else is left to
//     the process's own handling (the machine ends the run as the interrupt).
//   - A reader of a pipe that went away is an error of that write alone
//     (EPIPE), never the SIGPIPE that would end the run as the interrupt does.
//   - A failure that the run goes on past is told once, in one line, at the
//     very end (LateFailure), after the run's own last words.
//
// Use:
//   std::string why;
//   int fd = open_output(path, OutputRules{.regular_only = true}, why);
//   if (fd < 0) { refuse with why }
//   int error;
//   if (!write_output(fd, bytes, n, error)) { failure.note(error ? strerror(error) : "..."); }
//   failure.tell("VIREO: cannot write the x " + path + " (", "); the run went on.", false);
#pragma once

#include <cstddef>
#include <string>

struct OutputRules {
    bool regular_only = false;  // refuse a folder, a device, a pipe
    unsigned mode = 0644;       // the new file's permissions, before the umask
};

// Creates or empties path for writing: its descriptor, or -1 with why (the
// system's words for the error, or "it is a folder", "it is not a regular file").
// A pipe that nobody reads is refused (ENXIO's words).
int open_output(const std::string& path, const OutputRules& rules, std::string& why);

// For a file asked for at the start: false, with why, when path is a named
// pipe that nobody reads, so that the start refuses it instead of waiting or
// losing it later. Otherwise true; for a pipe with a reader, held is a
// descriptor that keeps the pipe open for writing meanwhile (so the reader
// does not see its end before the file's writer has opened it), to be closed
// by the caller once that is done; -1 for any other path.
bool hold_pipe_reader(const std::string& path, int& held, std::string& why);

// Writes all n bytes; false with error holding the failed write's errno, or 0
// when a write wrote nothing.
bool write_output(int fd, const void* bytes, size_t n, int& error);

// One line on standard output, its bytes printable (common/printable.h), flushed.
void print_line(const std::string& text);

// A failure that the run goes on past: the first one's cause, told once at the end.
struct LateFailure {
    std::string why;  // empty while nothing failed
    bool told = false;

    void note(const std::string& cause) {
        if (why.empty()) why = cause;
    }
    // The line before + why + after, once, if something failed: after a new
    // line of its own unless the output is known to stand at the start of one.
    // True when it was told now.
    bool tell(const std::string& before, const std::string& after, bool on_a_new_line);
};
