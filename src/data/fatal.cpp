#include "data/fatal.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace {

// A plain pointer, constant-initialised: set before any static constructor runs.
DataFatalHandler installed = nullptr;

[[noreturn]] void print_and_exit(const char* message) {
    std::fputs(message, stdout);
    std::fflush(stdout);
    std::exit(1);
}

}  // namespace

DataFatalHandler set_data_fatal_handler(DataFatalHandler handler) {
    DataFatalHandler before = installed;
    installed = handler;
    return before;
}

void data_fatal(const char* format, ...) {
    // The longest message of the data code is under a hundred characters.
    char message[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    if (installed) installed(message);
    // A handler that returns is a mistake; the ending still happens.
    print_and_exit(message);
}
