// The yardstick of bench/timing.sh: a bare loop that sleeps to each tick's
// time (tick n at n * 65536 / 1193182 s after its start on the monotonic
// clock) as the machine's real clock does, with nothing else to do, and prints
// how late it woke: what the system's sleeps alone cost on this machine.
// Usage: vireo_sleep_loop TICKS
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

uint64_t monotonic_ns() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000000000ull + static_cast<uint64_t>(ts.tv_nsec);
}

}  // namespace

int main(int argc, char** argv) {
    const long ticks = argc == 2 ? std::strtol(argv[1], nullptr, 10) : 0;
    if (ticks <= 0 || ticks > 100000000) {
        std::fprintf(stderr, "usage: vireo_sleep_loop TICKS (1 to 100000000)\n");
        return 2;
    }
    std::vector<double> late_ms;
    late_ms.reserve(static_cast<size_t>(ticks));
    const uint64_t start = monotonic_ns();
    for (long n = 1; n <= ticks; n++) {
        const uint64_t due = start + static_cast<uint64_t>(static_cast<unsigned __int128>(n) * 65536 *
                                                           1000000000ull / 1193182);
        // As the machine does: the time left, and a microsecond more.
        const uint64_t now = monotonic_ns();
        if (due > now) {
            const uint64_t ns = due - now + 1000;
            timespec ts{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
            nanosleep(&ts, nullptr);
        }
        late_ms.push_back(static_cast<double>(monotonic_ns() - due) / 1e6);
    }
    std::sort(late_ms.begin(), late_ms.end());
    const size_t n = late_ms.size();
    std::printf("%zu %.3f %.3f %.3f\n", n, late_ms[n / 2], late_ms[std::min(n - 1, n * 99 / 100)], late_ms[n - 1]);
    return 0;
}
