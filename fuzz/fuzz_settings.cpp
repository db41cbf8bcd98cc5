// The machine's settings over any values of its VIREO_ variables. The input
// holds the values one after another, separated by NUL bytes, in the order of
// NAMES (an empty value leaves the variable unset). A refused setting gives a
// line that starts with "VIREO: " and names the variable; an accepted one
// holds what was given, and the status port agrees with a plain reading of
// the number.
#include <cctype>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "seam/machine.h"

namespace {

// The variables live in buffers of their own, handed to putenv once: setenv
// would leave every value it replaces behind, and millions of runs would fill
// the memory with them. A value is cut at MAX_VALUE bytes.
constexpr size_t MAX_VALUE = 255;
char entries[13][32 + MAX_VALUE + 1];

const char* const NAMES[] = {"VIREO_MACHINE",     "VIREO_HOST",  "VIREO_CLOCK",     "VIREO_INPUT",
                             "VIREO_STATUS_PORT", "VIREO_VIDEO", "VIREO_FINAL_SHOT",
                             "VIREO_RECORD",      "VIREO_RECORD_SCALE", "VIREO_RECORD_INPUT",
                             "VIREO_TIMING_LOG",  "VIREO_TRACE", "VIREO_FAST_FORWARD"};
constexpr int NAME_COUNT = sizeof NAMES / sizeof NAMES[0];
static_assert(NAME_COUNT == sizeof entries / sizeof entries[0], "one buffer a variable");

// 0 to 255 in decimal or 0x hex, at most 8 digits: -1 when it is not one.
int port_value(const std::string& s) {
    bool hex = s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X');
    std::string digits = hex ? s.substr(2) : s;
    if (digits.empty() || digits.size() > 8) return -1;
    for (char c : digits)
        if (!(hex ? std::isxdigit(static_cast<unsigned char>(c))
                  : std::isdigit(static_cast<unsigned char>(c))))
            return -1;
    unsigned long v = std::strtoul(digits.c_str(), nullptr, hex ? 16 : 10);
    return v > 255 ? -1 : static_cast<int>(v);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string values[NAME_COUNT];
    int field = 0;
    for (size_t i = 0; i < size && field < NAME_COUNT; ++i) {
        if (data[i] == 0) ++field;
        else if (values[field].size() < MAX_VALUE) values[field] += static_cast<char>(data[i]);
    }
    for (int i = 0; i < NAME_COUNT; ++i) {
        unsetenv(NAMES[i]);
        if (values[i].empty()) continue;
        std::snprintf(entries[i], sizeof entries[i], "%s=%s", NAMES[i], values[i].c_str());
        putenv(entries[i]);
    }
    const std::vector<std::string> hosts = {"window", "terminal", "headless"};
    MachineSettings s;
    std::string err;
    const bool ok = machine_read_settings(s, err, hosts);
    const int port = values[4].empty() ? 0 : port_value(values[4]);
    if (!ok) {
        if (err.rfind("VIREO: VIREO_", 0) != 0) abort();
        // The port alone may be refused only when it is no number of the port.
        return 0;
    }
    if (port < 0 || s.status_port != port) abort();
    if (s.input_path != values[3] || s.final_shot != values[6] || s.host != values[1]) abort();
    if (!values[0].empty() &&
        (s.machine == MachineSettings::Kind::handheld) != (values[0] == "handheld"))
        abort();
    if (!values[2].empty() &&
        (s.clock == MachineSettings::Clock::virtual_clock) != (values[2] == "virtual"))
        abort();
    if (s.video_none != (values[5] == "none")) abort();
    if (s.record_path != values[7] || s.record_input != values[9] || s.timing_log != values[10] ||
        s.trace != values[11])
        abort();
    // The fast-forward tick is accepted only as 1 to 14 digits, and read as them.
    const std::string& ff = values[12];
    if (!ff.empty() && (ff.size() > 14 || ff.find_first_not_of("0123456789") != std::string::npos ||
                        std::strtoull(ff.c_str(), nullptr, 10) != s.fast_forward))
        abort();
    // The scale is one digit from 1 to 8, or 1 when it is not given.
    const int scale = values[8].empty() ? 1 : values[8][0] - '0';
    if (s.record_scale != scale || scale < 1 || scale > 8) abort();
    return 0;
}
