// The machine's settings, read once from the VIREO_ variables of the environment.
#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include "machine/input_events.h"
#include "seam/machine.h"

namespace {

const char* env(const char* name) {
    const char* v = std::getenv(name);
    return (v && *v) ? v : nullptr;
}

std::string bad(const char* name, const char* value, const char* takes) {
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

}  // namespace

bool machine_read_settings(MachineSettings& s, std::string& err,
                           const std::vector<std::string>& host_names) {
    s = MachineSettings{};
    if (const char* v = env("VIREO_MACHINE")) {
        std::string x = v;
        if (x == "pc") s.machine = MachineSettings::Kind::pc;
        else if (x == "handheld") s.machine = MachineSettings::Kind::handheld;
        else return err = bad("VIREO_MACHINE", v, "pc or handheld"), false;
    }
    if (const char* v = env("VIREO_HOST")) {
        std::string x = v;
        bool known = false;
        for (const std::string& name : host_names) known |= name == x;
        if (!known) return err = bad("VIREO_HOST", v, one_of(host_names).c_str()), false;
        s.host = x;
    }
    if (const char* v = env("VIREO_CLOCK")) {
        std::string x = v;
        if (x == "real") s.clock = MachineSettings::Clock::real;
        else if (x == "virtual") s.clock = MachineSettings::Clock::virtual_clock;
        else return err = bad("VIREO_CLOCK", v, "real or virtual"), false;
    }
    if (const char* v = env("VIREO_INPUT")) s.input_path = v;
    if (const char* v = env("VIREO_STATUS_PORT")) {
        if (!parse_port_byte(v, s.status_port))
            return err = bad("VIREO_STATUS_PORT", v, "0 to 255, decimal or 0x hex"), false;
    }
    if (const char* v = env("VIREO_VIDEO")) {
        std::string x = v;
        if (x == "cga") s.video_none = false;
        else if (x == "none") s.video_none = true;
        else return err = bad("VIREO_VIDEO", v, "cga or none"), false;
    }
    if (const char* v = env("VIREO_FINAL_SHOT")) s.final_shot = v;
    if (const char* v = env("VIREO_RECORD")) s.record_path = v;
    if (const char* v = env("VIREO_RECORD_SCALE")) {
        if (v[0] < '1' || v[0] > '8' || v[1] != '\0')
            return err = bad("VIREO_RECORD_SCALE", v, "a whole number from 1 to 8"), false;
        s.record_scale = v[0] - '0';
    }
    if (const char* v = env("VIREO_RECORD_INPUT")) s.record_input = v;
    // A path; whether it can be written is seen when the machine starts.
    if (const char* v = env("VIREO_TIMING_LOG")) s.timing_log = v;
    if (const char* v = env("VIREO_TRACE")) s.trace = v;
    if (const char* v = env("VIREO_FAST_FORWARD")) {
        if (!parse_tick(v, s.fast_forward))
            return err = bad("VIREO_FAST_FORWARD", v, "a tick, a whole number of at most 14 digits"), false;
    }
    return true;
}
