// Signals as the machine takes them: every signal that would end the process
// runs the program's break handling and the host's shut-down; a stop gives the
// host's terminal back first; going on has the host take it again.
#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "support/quiet_host.h"
#include "support/machine_fixture.h"

namespace {

void say(const char* text) {
    ssize_t ignored = write(STDERR_FILENO, text, strlen(text));
    (void)ignored;
}

// A host that tells on standard error what the machine asks of it.
class TellingHost : public QuietHost {
public:
    void shutdown() override { say("shutdown\n"); }
    // A test must not stop itself: the stop is seen as far as the terminal
    // given back, then the process ends.
    void suspend() override {
        say("suspend\n");
        _exit(5);
    }
    void resume() override { ++resumed; }
    int resumed = 0;
};

void on_break() {
    say("break\n");
    std::exit(1);
}

TEST(HostSignalsDeathTest, EveryEndingSignalEndsAsTheInterruptDoes) {
    for (int sig : {SIGHUP, SIGINT, SIGQUIT, SIGPIPE, SIGALRM, SIGTERM, SIGUSR1, SIGUSR2, SIGXCPU,
                    SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO, SIGPWR, SIGSTKFLT, SIGSYS, SIGRTMIN,
                    SIGRTMIN + 5, SIGRTMAX}) {
        EXPECT_EXIT(
            {
                start_test_machine(MachineSettings::Kind::pc, "", std::make_unique<TellingHost>());
                mach_install_break_handler(on_break);
                std::raise(sig);
                test_machine().sync();
                say("not ended\n");
                std::_Exit(0);
            },
            ::testing::ExitedWithCode(1), "^break\nshutdown\n")
            << strsignal(sig);
    }
}

TEST(HostSignalsDeathTest, AStopGivesTheTerminalBackFirst) {
    EXPECT_EXIT(
        {
            start_test_machine(MachineSettings::Kind::pc, "", std::make_unique<TellingHost>());
            std::raise(SIGTSTP);
            test_machine().sync();
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(5), "^suspend\n");
}

TEST(HostSignals, GoingOnHasTheHostTakeTheTerminalAgain) {
    auto host = std::make_unique<TellingHost>();
    TellingHost* h = host.get();
    start_test_machine(MachineSettings::Kind::pc, "", std::move(host));
    test_machine().sync();
    EXPECT_EQ(h->resumed, 0);
    std::raise(SIGCONT);
    test_machine().sync();
    EXPECT_EQ(h->resumed, 1);
    test_machine().sync();
    EXPECT_EQ(h->resumed, 1);  // once for each time it goes on
    start_test_machine();
}

}  // namespace
