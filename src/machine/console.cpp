// The console: the one-key read without echo and the command "cls".
#include <cerrno>
#include <cstdio>

#include <termios.h>
#include <unistd.h>

#include "seam/machine.h"
#include "machine/machine_core.h"

namespace {

// No line editing and no echo: each key comes as it is typed.
void console_raw(const termios& saved) {
    termios raw = saved;
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
}

}  // namespace

int mach_console_getch() {
    Machine& m = the_machine();
    m.sync();
    std::fflush(stdout);
    bool tty = isatty(STDIN_FILENO);
    termios saved{};
    if (tty) {
        tcgetattr(STDIN_FILENO, &saved);
        console_raw(saved);
    }
    unsigned char c = 0;
    ssize_t n;
    for (;;) {
        n = read(STDIN_FILENO, &c, 1);
        if (n >= 0 || errno != EINTR) break;
        // A signal: the terminal as it was while the machine handles it (the
        // interrupt does not come back; a stop comes back when continued).
        if (tty) tcsetattr(STDIN_FILENO, TCSANOW, &saved);
        m.sync();
        // While the input is recorded the interrupt is held for the next tick:
        // this read would not come back to it.
        while (m.held.any()) mach_wait_tick();
        if (tty) {
            tcgetattr(STDIN_FILENO, &saved);
            console_raw(saved);
        }
    }
    if (tty) tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    return n == 1 ? c : -1;
}

void mach_system_cls() {
    std::fflush(stdout);
    if (isatty(STDOUT_FILENO)) {
        static const char clear[] = "\033[H\033[2J";
        ssize_t ignored = write(STDOUT_FILENO, clear, sizeof clear - 1);
        (void)ignored;
    }
}
