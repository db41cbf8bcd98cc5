// The console: the one-key read without echo and the command "cls".
#include <cerrno>
#include <cstdio>

#include <termios.h>
#include <unistd.h>

#include "platform/machine.h"
#include "platform/machine_state.h"

int mach_console_getch() {
    machine_sync();
    // A prompt without a newline must be visible before the read blocks.
    std::fflush(stdout);
    bool tty = isatty(STDIN_FILENO);
    termios saved{};
    if (tty) {
        tcgetattr(STDIN_FILENO, &saved);
        termios raw = saved;
        // Without ICANON a byte arrives before Enter is pressed. ISIG is left alone, so the
        // interrupt key can still raise its signal.
        raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    }
    unsigned char c = 0;
    ssize_t n;
    for (;;) {
        n = read(STDIN_FILENO, &c, 1);
        if (n >= 0 || errno != EINTR) break;
        if (machine_signal_pending()) {
            // Restored here because the line after the loop is not reached on this path.
            if (tty) tcsetattr(STDIN_FILENO, TCSANOW, &saved);
            machine_sync();  // runs the break handling; does not come back
        }
    }
    if (tty) tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    // c is unsigned, so byte FFh returns 255, distinct from the -1 of end of input or an error.
    return n == 1 ? c : -1;
}

void mach_system_cls() {
    // write bypasses stdio's buffer; text still held there would otherwise appear after the clear.
    std::fflush(stdout);
    if (isatty(STDOUT_FILENO)) {
        static const char clear[] = "\033[H\033[2J";
        ssize_t ignored = write(STDOUT_FILENO, clear, sizeof clear - 1);
        (void)ignored;
    }
}
