// Choosing the host from the program's offers and the VIREO_HOST setting.
#include "host/host.h"

std::vector<std::string> host_names(const std::vector<HostOffer>& offers) {
    std::vector<std::string> names;
    for (const HostOffer& o : offers) names.push_back(o.name);
    return names;
}

std::unique_ptr<Host> choose_host(const std::vector<HostOffer>& offers, const std::string& name) {
    for (const HostOffer& o : offers) {
        if (!name.empty() && name != o.name) continue;
        if (std::unique_ptr<Host> h = o.make()) return h;
        if (!name.empty()) return o.refuses_screen_when_missing ? make_screenless_host()
                                                                : make_headless_host();
    }
    return make_headless_host();
}
