/*
 * Forks, points the child's standard output at a pipe and drains that pipe before reaping the
 * child, so long output cannot leave the child stuck on a full pipe.
 */
#include "support/exit_capture.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

ExitResult run_to_exit(const std::function<void()>& body) {
    ExitResult result;
    int fds[2];
    if (pipe(fds) != 0) return result;
    // Text still buffered here would be copied by the fork and flushed a second time into the
    // pipe.
    std::fflush(stdout);
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        dup2(fds[1], STDOUT_FILENO);
        close(fds[1]);
        body();
        std::fflush(stdout);
        _exit(200);  // returned instead of ending the process
    }
    close(fds[1]);
    char buf[4096];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) result.out.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) != 200) result.exit_code = WEXITSTATUS(status);
    return result;
}
