// Choosing the host from the program's offers and the VIREO_HOST setting.
#include "start/choose_host.h"

#include <cstdio>
#include <cstdlib>

#include "host/common/host_missing.h"
#include "host/headless/headless.h"

// Turns the program's offers into one host: with no name given, the list's order is the order of
// preference, and the headless host is the last resort.
std::vector<std::string> host_names(const std::vector<HostOffer>& offers) {
    std::vector<std::string> names;
    for (const HostOffer& o : offers) names.push_back(o.name);
    return names;
}

std::unique_ptr<Host> choose_host(const std::vector<HostOffer>& offers, const std::string& name) {
    for (const HostOffer& o : offers) {
        if (!name.empty() && name != o.name) continue;
        // Discards a cause noted by an earlier factory, so that the one read below belongs to this
        // offer.
        take_host_missing();
        if (std::unique_ptr<Host> h = o.make()) return h;
        if (name.empty()) continue;
        if (!o.stops_when_missing) return make_headless_host();
        std::string missing_cause = take_host_missing();
        if (missing_cause.empty())
            std::printf("VIREO: VIREO_HOST=%s, but the %s host cannot be opened here.\n", o.name,
                        o.name);
        else
            std::printf("VIREO: VIREO_HOST=%s, but the %s host cannot be opened: %s.\n", o.name,
                        o.name, missing_cause.c_str());
        std::fflush(stdout);
        std::exit(1);
    }
    // Reached when the automatic choice has run out of offers, or when name matches none of them.
    return make_headless_host();
}
