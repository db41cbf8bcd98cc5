// Running the demonstration itself, as a user would, to see what it shows:
// the program beside the toolkit (or the one named), in a folder of its own
// holding the data file, on the virtual clock with no screen, its input given
// as timed events and its screen traced (VIREO_TRACE).
#pragma once

#include <string>

struct TracedRun {
    std::string trace;   // the trace's text
    std::string output;  // what the program printed
    int exit_code = -1;  // -1: it did not start or was ended by a signal
};

// The program beside this one: "47demo" in the folder of /proc/self/exe.
std::string program_beside_toolkit();

// Runs program with data_file as its 47demo.dat on machine ("pc" or
// "handheld") with the events given. False with err when it cannot be run.
bool run_traced(const std::string& program, const std::string& data_file, const char* machine,
                const std::string& events, TracedRun& out, std::string& err);
