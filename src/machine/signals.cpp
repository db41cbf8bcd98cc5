#include "machine/signals.h"

#include <csignal>
#include <cstdio>

#include "seam/host.h"

namespace {

volatile std::sig_atomic_t signal_pending = 0;
// A stop asked for (SIGTSTP), and the process going on again (SIGCONT).
volatile std::sig_atomic_t stop_pending = 0;
volatile std::sig_atomic_t continued = 0;

void on_signal(int) { signal_pending = 1; }
void on_stop(int) { stop_pending = 1; }
void on_continue(int) { continued = 1; }

// Every signal that would end the process ends it as the interrupt does: the
// program's break handling runs, the screen and the terminal are given back.
// SIGPIPE among them: a write to a reader that went away is then an error the
// write reports, not the end of the process before the terminal is restored.
constexpr int ENDING_SIGNALS[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGPIPE,
                                  SIGALRM, SIGTERM, SIGUSR1, SIGUSR2};

}  // namespace

void install_signal_handlers() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    struct sigaction sa {};
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;  // no restart: a blocking read comes back to notice it
    sa.sa_handler = on_signal;
    for (int sig : ENDING_SIGNALS) sigaction(sig, &sa, nullptr);
    sa.sa_handler = on_stop;
    sigaction(SIGTSTP, &sa, nullptr);
    sa.sa_handler = on_continue;
    sigaction(SIGCONT, &sa, nullptr);
}

bool interrupt_pending() { return signal_pending != 0; }

void set_interrupt_pending(bool pending) { signal_pending = pending ? 1 : 0; }

void take_stop_and_continue(Host* host) {
    if (stop_pending) {
        stop_pending = 0;
        if (host) host->suspend();
        std::fflush(stdout);
        std::raise(SIGSTOP);  // comes back at SIGCONT
        continued = 1;
    }
    if (continued) {
        continued = 0;
        if (host) host->resume();
    }
}
