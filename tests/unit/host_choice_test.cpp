// A host asked for by name that cannot be had, and whose offer says the
// program must not run without it, stops the program with one line naming the
// cause its factory gave.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "host/common/host_missing.h"
#include "host/headless/headless.h"
#include "seam/host.h"
#include "start/choose_host.h"

namespace {

std::unique_ptr<Host> make_without_display() {
    note_host_missing("no display is named");
    return nullptr;
}
std::unique_ptr<Host> make_without_cause() { return nullptr; }

TEST(HostChoiceDeathTest, AHostAskedForThatCannotBeHadStopsWithItsCause) {
    const struct {
        std::unique_ptr<Host> (*make)();
        const char* line;
    } cases[] = {
        {make_without_display,
         "^VIREO: VIREO_HOST=w, but the w host cannot be opened: no display is named\\.\n$"},
        {make_without_cause, "^VIREO: VIREO_HOST=w, but the w host cannot be opened here\\.\n$"},
    };
    for (const auto& c : cases) {
        const std::vector<HostOffer> offers = {{"w", c.make, true}, {"headless", make_headless_host}};
        // The line goes to standard output; the death test reads standard error.
        EXPECT_EXIT(
            {
                std::fflush(stdout);
                dup2(STDERR_FILENO, STDOUT_FILENO);
                choose_host(offers, "w");
            },
            ::testing::ExitedWithCode(1), c.line);
        // The automatic choice goes on to the next offer, whatever the cause.
        EXPECT_NE(choose_host(offers, ""), nullptr);
    }
}

}  // namespace
