/*
 * Runs a program as a child with its three standard streams on pipes, and gathers output and
 * errors in one poll loop until both streams end or the deadline passes. The child gets a filtered
 * environment, and can be sent one signal after a set delay. Both pipes are served together
 * because a child blocked on a full one would never finish the other. The remaining functions
 * handle the temporary directories, files and paths that go with such runs.
 */
#include "support/run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

extern char** environ;

RunResult run_program(const std::string& program, const RunOptions& options) {
    RunResult result;
    int in_pipe[2], out_pipe[2], err_pipe[2];
    if (pipe(in_pipe) || pipe(out_pipe) || pipe(err_pipe)) return result;
    pid_t pid = fork();
    if (pid == 0) {
        dup2(in_pipe[0], 0);
        dup2(out_pipe[1], 1);
        dup2(err_pipe[1], 2);
        for (int fd : {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]})
            close(fd);
        if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0) _exit(127);
        // A clean environment for the machine: no setting leaks in from outside.
        std::vector<std::string> names;
        // The names are collected first because unsetenv changes the array this loop walks.
        for (char** e = environ; *e; ++e)
            if (std::strncmp(*e, "VIREO_", 6) == 0 && std::strchr(*e, '='))
                names.emplace_back(*e, std::strchr(*e, '=') - *e);
        for (const std::string& n : names) unsetenv(n.c_str());
        setenv("VIREO_HOST", "headless", 1);
        // Applied last, so a caller's entry can replace the headless host set above.
        for (const auto& [k, v] : options.env) setenv(k.c_str(), v.c_str(), 1);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const std::string& a : options.args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        // Reached only when execv fails; the caller then sees 127, as it does for a working
        // directory that cannot be entered.
        _exit(127);
    }
    // The parent must drop its copies of the write ends, or the reads below would never see the
    // end of the streams.
    close(in_pipe[0]);
    close(out_pipe[1]);
    close(err_pipe[1]);
    if (!options.stdin_text.empty()) {
        ssize_t ignored = write(in_pipe[1], options.stdin_text.data(), options.stdin_text.size());
        (void)ignored;
    }
    // Gives the child end of input after the supplied text, or at once when there is none.
    close(in_pipe[1]);
    auto started = std::chrono::steady_clock::now();
    auto deadline = started + std::chrono::seconds(options.timeout_seconds);
    auto signal_at = started + std::chrono::milliseconds(options.signal_after_ms);
    // A delay of zero or less means no signal is sent, so it counts as done from the start.
    bool signalled = options.signal_after_ms <= 0;
    pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
    int open_fds = 2;
    char buf[4096];
    while (open_fds > 0) {
        int ms = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                      deadline - std::chrono::steady_clock::now())
                                      .count());
        if (ms <= 0) {
            // The kill makes the wait below return; the exit code is then -1, as for a death by
            // any other signal.
            kill(pid, SIGKILL);
            break;
        }
        if (!signalled) {
            auto now = std::chrono::steady_clock::now();
            if (now >= signal_at) {
                kill(pid, options.signal_number);
                signalled = true;
            } else {
                // The cast drops the fraction, so one is added: with 250.4 ms to go, poll sleeps
                // up to 251 ms and wakes past the moment instead of spinning just short of it.
                ms = std::min(ms, static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                       signal_at - now).count()) + 1);
            }
        }
        if (poll(fds, 2, ms) < 0 && errno != EINTR) break;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
            ssize_t n = read(fds[i].fd, buf, sizeof buf);
            if (n <= 0) {
                close(fds[i].fd);
                // poll skips negative descriptors, so the other stream can go on alone.
                fds[i].fd = -1;
                --open_fds;
            } else {
                (i == 0 ? result.out : result.err).append(buf, static_cast<size_t>(n));
            }
        }
    }
    for (auto& f : fds)
        if (f.fd >= 0) close(f.fd);
    int status = 0;
    waitpid(pid, &status, 0);
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// mkdtemp replaces the six X characters in place and creates the directory; the result is empty if
// that fails.
std::string make_temp_dir(const std::string& prefix) {
    std::string tmpl = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    char* p = mkdtemp(tmpl.data());
    return p ? std::string(p) : std::string();
}

void remove_tree(const std::string& path) {
    // Taking an error code keeps a failed removal from throwing.
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void write_file(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

bool file_exists(const std::string& path) { return std::filesystem::exists(path); }

#ifndef VIREO_OUT_DIR
#define VIREO_OUT_DIR ""
#endif

std::string out_dir() { return VIREO_OUT_DIR; }
std::string demo_program() { return out_dir() + "/47demo"; }
