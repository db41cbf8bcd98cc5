// Choosing the host from the program's offers and the VIREO_HOST setting.
#include <cstdio>
#include <cstdlib>

#include "host/host.h"

namespace {

// Written by a factory through note_host_missing while choose_host is calling it, and read only if
// that call gives no host.
std::string missing_cause;

}  // namespace

void note_host_missing(const std::string& cause) { missing_cause = cause; }

std::vector<std::string> host_names(const std::vector<HostOffer>& offers) {
    std::vector<std::string> names;
    for (const HostOffer& o : offers) names.push_back(o.name);
    return names;
}

std::unique_ptr<Host> choose_host(const std::vector<HostOffer>& offers, const std::string& name) {
    for (const HostOffer& o : offers) {
        if (!name.empty() && name != o.name) continue;
        // Emptied before each try, so the message below can't show a cause left by an earlier one.
        missing_cause.clear();
        if (std::unique_ptr<Host> h = o.make()) return h;
        // Without a name, a failed offer just passes the turn to the next; the lines below concern
        // a host asked for by name.
        if (name.empty()) continue;
        if (!o.stops_when_missing) return make_headless_host();
        if (missing_cause.empty())
            std::printf("VIREO: VIREO_HOST=%s, but the %s host cannot be opened here.\n", o.name,
                        o.name);
        else
            std::printf("VIREO: VIREO_HOST=%s, but the %s host cannot be opened: %s.\n", o.name,
                        o.name, missing_cause.c_str());
        std::fflush(stdout);
        std::exit(1);
    }
    // Reached when no offer could be had, and also when the name matches none of them.
    return make_headless_host();
}
