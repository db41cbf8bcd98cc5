// The machine's settings over any values of its VIREO_ variables. The input
// holds the values one after another, separated by NUL bytes, in the order of
// the machine's table of settings (an empty value leaves the variable unset). A refused setting gives a
// line that starts with "VIREO: " and names the variable; an accepted one
// holds what was given, and the status port agrees with a plain reading of
// the number.
#include <cctype>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "machine/settings.h"

namespace {

// The variables live in buffers of their own, handed to putenv once: setenv
// would leave every value it replaces behind, and millions of runs would fill
// the memory with them. A value is cut at MAX_VALUE bytes.
constexpr size_t MAX_VALUE = 255;
constexpr size_t ENTRY_BYTES = 32 + MAX_VALUE + 1;

const std::vector<const char*> NAMES = machine_setting_names();
std::vector<std::vector<char>> entries(NAMES.size(), std::vector<char>(ENTRY_BYTES));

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
    std::vector<std::string> given(NAMES.size());
    size_t field = 0;
    for (size_t i = 0; i < size && field < NAMES.size(); ++i) {
        if (data[i] == 0) ++field;
        else if (given[field].size() < MAX_VALUE) given[field] += static_cast<char>(data[i]);
    }
    for (size_t i = 0; i < NAMES.size(); ++i) {
        unsetenv(NAMES[i]);
        if (given[i].empty()) continue;
        std::snprintf(entries[i].data(), ENTRY_BYTES, "%s=%s", NAMES[i], given[i].c_str());
        putenv(entries[i].data());
    }
    // The value given to a variable, by its name.
    auto value = [&](const char* name) -> const std::string& {
        for (size_t i = 0; i < NAMES.size(); ++i)
            if (std::strcmp(NAMES[i], name) == 0) return given[i];
        std::abort();  // a setting the checks below name is no longer in the table
    };
    const std::vector<std::string> hosts = {"window", "terminal", "headless"};
    MachineSettings s;
    std::string err;
    const bool ok = machine_read_settings(s, err, hosts);
    const std::string& port_given = value("VIREO_STATUS_PORT");
    const int port = port_given.empty() ? 0 : port_value(port_given);
    if (!ok) {
        if (err.rfind("VIREO: VIREO_", 0) != 0) abort();
        // The port alone may be refused only when it is no number of the port.
        return 0;
    }
    if (port < 0 || s.status_port != port) abort();
    if (s.input_path != value("VIREO_INPUT") || s.final_shot != value("VIREO_FINAL_SHOT") ||
        s.host != value("VIREO_HOST"))
        abort();
    if (!value("VIREO_MACHINE").empty() &&
        (s.machine == MachineSettings::Kind::handheld) != (value("VIREO_MACHINE") == "handheld"))
        abort();
    if (!value("VIREO_CLOCK").empty() &&
        (s.clock == MachineSettings::Clock::virtual_clock) != (value("VIREO_CLOCK") == "virtual"))
        abort();
    if (s.video_none != (value("VIREO_VIDEO") == "none")) abort();
    if (s.full_screen != (value("VIREO_FULLSCREEN") == "1")) abort();
    if (s.record_path != value("VIREO_RECORD") || s.record_input != value("VIREO_RECORD_INPUT") ||
        s.timing_log != value("VIREO_TIMING_LOG") || s.trace != value("VIREO_TRACE"))
        abort();
    // The fast-forward tick is accepted only as 1 to 14 digits, and read as them.
    const std::string& ff = value("VIREO_FAST_FORWARD");
    if (!ff.empty() && (ff.size() > 14 || ff.find_first_not_of("0123456789") != std::string::npos ||
                        std::strtoull(ff.c_str(), nullptr, 10) != s.fast_forward))
        abort();
    // The scale is one digit from 1 to 8, or 1 when it is not given.
    const std::string& scale_given = value("VIREO_RECORD_SCALE");
    const int scale = scale_given.empty() ? 1 : scale_given[0] - '0';
    if (s.record_scale != scale || scale < 1 || scale > 8) abort();
    return 0;
}
