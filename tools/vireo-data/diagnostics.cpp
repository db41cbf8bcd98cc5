/*
 * Collects messages as finished strings and prints them together at the end.
 */
#include "diagnostics.h"

#include <cstdarg>
#include <cstdio>

void Diagnostics::error(const std::string& where, const std::string& what) {
    // An empty where adds no prefix, for a message that stands by itself.
    errors.push_back(where.empty() ? what : where + ": " + what);
}

void Diagnostics::note(const std::string& where, const std::string& what) {
    notes.push_back(where.empty() ? what : where + ": " + what);
}

void Diagnostics::print() const {
    for (const std::string& e : errors) std::fprintf(stderr, "error: %s\n", e.c_str());
    for (const std::string& n : notes) std::fprintf(stderr, "note: %s\n", n.c_str());
}

std::string at_line(const std::string& file, int line) {
    return line > 0 ? file + ":" + std::to_string(line) : file;
}

std::string strf(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    // The measuring pass uses up its argument list, so it gets a copy and ap remains for the
    // writing pass.
    va_list copy;
    va_copy(copy, ap);
    int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    // A format that fails (n below 0) gives an empty string.
    std::string s(n > 0 ? static_cast<size_t>(n) : 0, '\0');
    if (n > 0) std::vsnprintf(s.data(), s.size() + 1, fmt, ap);
    va_end(ap);
    return s;
}
