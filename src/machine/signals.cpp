#include "machine/signals.h"

#include <signal.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

#include "seam/host.h"

namespace {

volatile std::sig_atomic_t signal_pending = 0;
// A stop asked for (SIGTSTP), and the process going on again (SIGCONT). The
// continues are counted, and a stop notes the count it came at: a continue
// that comes after the stop, before the machine could act on it, undoes it.
volatile std::sig_atomic_t stop_pending = 0;
volatile std::sig_atomic_t continued = 0;
volatile std::sig_atomic_t continues = 0;
volatile std::sig_atomic_t continues_at_stop = 0;

void on_signal(int) { signal_pending = 1; }
// The two run with each other blocked (install_signal_handlers), so their
// counts never cross.
void on_stop(int) {
    continues_at_stop = continues;
    stop_pending = 1;
}
void on_continue(int) {
    continues = continues + 1;
    continued = 1;
}

// SIGCONT, and SIGTSTP with it, held back while the stop is under way.
sigset_t stop_signals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGCONT);
    sigaddset(&set, SIGTSTP);
    return set;
}

// Every signal that would end the process ends it as the interrupt does: the
// program's break handling runs, the screen and the terminal are given back.
// SIGPIPE among them: a write to a reader that went away is then an error the
// write reports, not the end of the process before the terminal is restored.
// So are the limits' (SIGXCPU; SIGXFSZ, which a write of the machine's files
// holds back and takes away when it raised it itself: that write fails
// instead), the timers', SIGIO, SIGPWR, SIGSTKFLT, SIGSYS, and every real-time
// signal. The faults of the program's own code (SIGSEGV, SIGBUS, SIGFPE,
// SIGILL, SIGTRAP, SIGABRT) keep their own action: it cannot go on after one.
constexpr int ENDING_SIGNALS[] = {SIGHUP,  SIGINT,    SIGQUIT,  SIGPIPE, SIGALRM, SIGTERM,
                                  SIGUSR1, SIGUSR2,   SIGXCPU,  SIGXFSZ, SIGVTALRM, SIGPROF,
                                  SIGIO,   SIGPWR,    SIGSTKFLT, SIGSYS};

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
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) sigaction(sig, &sa, nullptr);
    sa.sa_mask = stop_signals();
    sa.sa_handler = on_stop;
    sigaction(SIGTSTP, &sa, nullptr);
    sa.sa_handler = on_continue;
    sigaction(SIGCONT, &sa, nullptr);
}

bool interrupt_pending() { return signal_pending != 0; }

void set_interrupt_pending(bool pending) { signal_pending = pending ? 1 : 0; }

// The stop is raised only when no continue has come since it was asked for,
// looked at with SIGCONT held back: one that comes while the terminal is given
// back waits, and is seen, instead of running its handler unseen just before
// the stop that it would then never end. (A SIGCONT sent between that last
// look and the raise, a few instructions, is all that is left: the kernel
// drops a SIGCONT still waiting when a stop is raised.) Stopped, the process
// goes on at any SIGCONT, held back or not; its handler runs once the mask is
// back.
void take_stop_and_continue(Host* host) {
    if (stop_pending) {
        const sigset_t held = stop_signals();
        sigset_t before;
        pthread_sigmask(SIG_BLOCK, &held, &before);
        stop_pending = 0;
        if (host) host->suspend();
        std::fflush(stdout);
        sigset_t waiting;
        sigemptyset(&waiting);
        sigpending(&waiting);
        const bool gone_on = continues != continues_at_stop || sigismember(&waiting, SIGCONT) == 1;
        if (!gone_on) kill(getpid(), SIGSTOP);  // comes back at SIGCONT
        pthread_sigmask(SIG_SETMASK, &before, nullptr);
        continued = 1;
    }
    if (continued) {
        continued = 0;
        if (host) host->resume();
    }
}
