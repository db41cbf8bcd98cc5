// Messages of the toolkit: every problem found is collected, so that one run
// reports all of them; a command succeeds only when no error was collected.
#pragma once

#include <string>
#include <vector>

struct Diagnostics {
    std::vector<std::string> errors;
    std::vector<std::string> notes;  // worth knowing, never a reason to fail

    void error(const std::string& where, const std::string& what);
    void note(const std::string& where, const std::string& what);
    bool ok() const { return errors.empty(); }
    // Errors, then notes, one a line, on standard error.
    void print() const;
};

// "file:line" (or "file" when line is 0).
std::string at_line(const std::string& file, int line);

// printf into a std::string.
std::string strf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
