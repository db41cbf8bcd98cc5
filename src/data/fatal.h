// How the data code ends the program when it cannot go on: a number out of
// range, a damaged data file, the pool full. The data code knows nothing of
// the screen, so the ending itself belongs to whoever runs it: the system code
// installs its display's fatal_exit when the display starts, a tool or a fuzz
// target installs its own, and without any the message is printed on standard
// output and the program exits with code 1.
#pragma once

// Gets the whole message, formatted; must not return.
using DataFatalHandler = void (*)(const char* message);

// Installs the ending (nullptr: the default again) and returns the one before.
DataFatalHandler set_data_fatal_handler(DataFatalHandler handler);

// Formats the message (printf format) and hands it to the installed ending.
[[noreturn]] void data_fatal(const char* format, ...) __attribute__((format(printf, 1, 2)));
