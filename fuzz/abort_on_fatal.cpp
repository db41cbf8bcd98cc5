// Every fuzz target starts by making the data code's fatal ending abort: the
// readers must refuse any input by their status, so reaching a fatal ending
// is itself a finding, and an abort is reported with its stack.
#include "abort_on_fatal.h"

#include <cstdio>
#include <cstdlib>

#include "data/fatal.h"

namespace {

[[noreturn]] void abort_on_fatal(const char* message) {
    std::fprintf(stderr, "fatal ending reached:%s\n", message);
    std::abort();
}

}  // namespace

void install_abort_on_fatal() { set_data_fatal_handler(abort_on_fatal); }

// Weak: a target's own initialization takes its place and calls the above.
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int*, char***) {
    install_abort_on_fatal();
    return 0;
}
