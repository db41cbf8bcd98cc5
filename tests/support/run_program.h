// Runs the built program (or a tool) as a subprocess in a working folder, with
// the environment given, and collects its standard output and exit code.
#pragma once

#include <map>
#include <string>
#include <vector>

struct RunResult {
    int exit_code = -1;  // -1: killed by a signal or did not start
    std::string out;     // standard output
    std::string err;     // standard error
};

struct RunOptions {
    std::vector<std::string> args;             // after the program name
    std::map<std::string, std::string> env;    // added to a clean VIREO_ environment
    std::string cwd;                           // working folder
    std::string stdin_text;                    // fed to standard input
    int timeout_seconds = 60;
    int signal_after_ms = 0;   // when above 0, this signal is sent after that long
    int signal_number = 15;    // SIGTERM
};

RunResult run_program(const std::string& program, const RunOptions& options);

// A fresh temporary folder, removed by the caller (or left for inspection).
std::string make_temp_dir(const std::string& prefix);
void remove_tree(const std::string& path);
std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& text);
bool file_exists(const std::string& path);

// Paths of the build's output folder and the program.
std::string out_dir();
std::string demo_program();
