// The machine's settings, read once from the VIREO_ variables of the environment.
#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include "machine/input_events.h"
#include "machine/settings.h"

namespace {

const char* env(const char* name) {
    const char* v = std::getenv(name);
    return (v && *v) ? v : nullptr;
}

std::string bad(const char* name, const char* value, const std::string& takes) {
    return std::string("VIREO: ") + name + "=" + printable(value) + " is not understood; it takes " +
           takes + ".";
}

// 0 to 255, decimal or 0x hex.
bool parse_port_byte(const std::string& s, uint8_t& out) {
    int base = 10;
    size_t start = 0;
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        start = 2;
    }
    if (start >= s.size() || s.size() - start > 8) return false;
    unsigned long v = 0;
    for (size_t i = start; i < s.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        int d;
        if (std::isdigit(c)) d = c - '0';
        else if (base == 16 && std::isxdigit(c)) d = std::tolower(c) - 'a' + 10;
        else return false;
        v = v * base + d;
    }
    if (v > 255) return false;
    out = static_cast<uint8_t>(v);
    return true;
}

// "a, b or c"
std::string one_of(const std::vector<std::string>& names) {
    std::string text;
    for (size_t i = 0; i < names.size(); ++i) {
        if (i > 0) text += i + 1 == names.size() ? " or " : ", ";
        text += names[i];
    }
    return text;
}

using Hosts = std::vector<std::string>;

// One VIREO_ variable: a path, taken as it is given (whether it can be read
// or written is seen when the machine starts), or a value read into the
// settings (false, with takes holding what it takes, when it is not
// understood); and, for one that a replay of the recorded input needs as it
// was, how the replay gives it (empty to leave it out).
struct SettingRow {
    const char* name = nullptr;
    std::string MachineSettings::*path = nullptr;
    bool (*read)(const std::string& v, MachineSettings& s, const Hosts& hosts, std::string& takes) = nullptr;
    std::string (*replay)(const MachineSettings& s) = nullptr;
};

// One of two names, each standing for its value; else what it takes.
template <typename T>
bool choose(const std::string& v, const char* a, T for_a, const char* b, T for_b, T& out,
            std::string& takes) {
    if (v != a && v != b) return takes = std::string(a) + " or " + b, false;
    out = v == a ? for_a : for_b;
    return true;
}

// Every setting, in the order the documentation gives them.
const SettingRow SETTINGS[] = {
    {"VIREO_MACHINE", nullptr,
     [](const std::string& v, MachineSettings& s, const Hosts&, std::string& takes) {
         using K = MachineSettings::Kind;
         return choose(v, "pc", K::pc, "handheld", K::handheld, s.machine, takes);
     },
     [](const MachineSettings& s) -> std::string {
         return s.machine == MachineSettings::Kind::pc ? "pc" : "handheld";
     }},
    {"VIREO_HOST", nullptr,
     [](const std::string& v, MachineSettings& s, const Hosts& hosts, std::string& takes) {
         bool known = false;
         for (const std::string& name : hosts) known |= name == v;
         if (!known) return takes = one_of(hosts), false;
         s.host = v;
         return true;
     }},
    {"VIREO_CLOCK", nullptr,
     [](const std::string& v, MachineSettings& s, const Hosts&, std::string& takes) {
         using C = MachineSettings::Clock;
         return choose(v, "real", C::real, "virtual", C::virtual_clock, s.clock, takes);
     }},
    {"VIREO_INPUT", &MachineSettings::input_path},
    {"VIREO_STATUS_PORT", nullptr,
     [](const std::string& v, MachineSettings& s, const Hosts&, std::string& takes) {
         if (parse_port_byte(v, s.status_port)) return true;
         return takes = "0 to 255, decimal or 0x hex", false;
     },
     [](const MachineSettings& s) { return s.status_port != 0 ? std::to_string(s.status_port) : ""; }},
    {"VIREO_VIDEO", nullptr,
     [](const std::string& v, MachineSettings& s, const Hosts&, std::string& takes) {
         return choose(v, "cga", false, "none", true, s.video_none, takes);
     },
     [](const MachineSettings& s) -> std::string { return s.video_none ? "none" : ""; }},
    {"VIREO_FINAL_SHOT", &MachineSettings::final_shot},
    {"VIREO_RECORD", &MachineSettings::record_path},
    {"VIREO_RECORD_SCALE", nullptr,
     [](const std::string& v, MachineSettings& s, const Hosts&, std::string& takes) {
         if (v.size() != 1 || v[0] < '1' || v[0] > '8') return takes = "a whole number from 1 to 8", false;
         s.record_scale = v[0] - '0';
         return true;
     }},
    {"VIREO_RECORD_INPUT", &MachineSettings::record_input},
    {"VIREO_TIMING_LOG", &MachineSettings::timing_log},
    {"VIREO_TRACE", &MachineSettings::trace},
    {"VIREO_FAST_FORWARD", nullptr,
     [](const std::string& v, MachineSettings& s, const Hosts&, std::string& takes) {
         if (parse_tick(v, s.fast_forward)) return true;
         return takes = "a tick, a whole number of at most 14 digits", false;
     }},
    // How the screen is shown, not what the program does: a replay needs it not.
    {"VIREO_FULLSCREEN", nullptr,
     [](const std::string& v, MachineSettings& s, const Hosts&, std::string& takes) {
         return choose(v, "0", false, "1", true, s.full_screen, takes);
     }},
};

}  // namespace

bool machine_read_settings(MachineSettings& s, std::string& err,
                           const std::vector<std::string>& host_names) {
    s = MachineSettings{};
    for (const SettingRow& row : SETTINGS) {
        const char* v = env(row.name);
        if (!v) continue;
        std::string takes;
        if (row.path) s.*row.path = v;
        else if (!row.read(v, s, host_names, takes)) return err = bad(row.name, v, takes), false;
    }
    return true;
}

std::vector<const char*> machine_setting_names() {
    std::vector<const char*> names;
    for (const SettingRow& row : SETTINGS) names.push_back(row.name);
    return names;
}

std::string machine_replay_settings(const MachineSettings& s) {
    std::string text;
    for (const SettingRow& row : SETTINGS) {
        if (!row.replay) continue;
        const std::string value = row.replay(s);
        if (!value.empty()) text += std::string(" ") + row.name + "=" + value;
    }
    return text;
}
