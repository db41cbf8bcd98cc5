// Choosing the host: the program's offers and the VIREO_HOST setting.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "seam/host.h"

// A host the program offers: its VIREO_HOST name and its factory.
struct HostOffer {
    const char* name;
    std::unique_ptr<Host> (*make)();
    // Asked for by name and not to be had: true when the program must then stop
    // before it starts, with a line naming the cause (the window), false when
    // it runs headless.
    bool stops_when_missing = false;
};

// The names of the offers, in order, for reading VIREO_HOST.
std::vector<std::string> host_names(const std::vector<HostOffer>& offers);

// name empty: the first offer that can be had here, else the headless host.
// Otherwise the offer of that name; when it cannot be had, the headless host,
// or, as the offer says, the line "VIREO: VIREO_HOST=name, but the name host
// cannot be opened: cause." on standard output and exit code 1. A factory
// that cannot make its host notes why (host/common/host_missing.h).
std::unique_ptr<Host> choose_host(const std::vector<HostOffer>& offers, const std::string& name);
