// The parser of the timed input events file over any text. An accepted file
// gives events in order of their ticks, each tick small enough to count in
// timer periods; a refused one gives one line that names the file and the line.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "machine/input_events.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<InputEvent> events;
    std::string err;
    if (!parse_input_events(text, "events.txt", events, err)) {
        if (err.rfind("VIREO: events.txt, line ", 0) != 0) abort();
        return 0;
    }
    if (!err.empty()) abort();
    uint64_t last = 0;
    for (const InputEvent& e : events) {
        if (e.tick < last) abort();
        if (e.tick > UINT64_MAX / 65536) abort();
        if (e.kind == InputEvent::Kind::shot && e.path.empty()) abort();
        last = e.tick;
    }
    // The same text parses the same again (nothing is left over from a run).
    std::vector<InputEvent> again;
    if (!parse_input_events(text, "events.txt", again, err) || again.size() != events.size())
        abort();
    return 0;
}
