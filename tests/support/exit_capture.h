// Runs a piece of the system that ends the process (a fatal error, quit_demo)
// in a child process and collects what it printed and its exit code.
#pragma once

#include <functional>
#include <string>

struct ExitResult {
    int exit_code = -1;  // -1: it returned instead of exiting, or was killed
    std::string out;
};

ExitResult run_to_exit(const std::function<void()>& body);
