// The trace: a line whenever the screen or the program's note has changed by
// the time a wait begins.
#include "machine/trace.h"

#include "machine/log_file.h"
#include "seam/machine.h"

namespace {

LogFile trace_file("trace");
TraceNote note_function = nullptr;
std::string last_note;
uint64_t last_hash = 0;
bool any_line = false;

// FNV-1a over the frame's pixels.
uint64_t frame_hash(const HostFrame& f) {
    uint64_t h = 14695981039346656037ull;
    const size_t n = static_cast<size_t>(f.width) * static_cast<size_t>(f.height);
    for (size_t i = 0; i < n; ++i) h = (h ^ f.pixels[i]) * 1099511628211ull;
    return h;
}

}  // namespace

void machine_set_trace_note(TraceNote note) { note_function = note; }

bool trace_open(const std::string& path, const char* machine, std::string& err) {
    if (!trace_file.open(path, err)) return false;
    any_line = false;
    trace_file.put("# VIREO trace: periods hash note; timer periods of 1193182 Hz since the start, the ");
    trace_file.put(machine), trace_file.put('\n');
    return true;
}

void trace_close() { trace_file.close(); }

bool trace_on() { return trace_file.on(); }

void trace_wait(uint64_t now, const HostFrame& frame, bool presented) {
    if (!trace_file.on()) return;
    const std::string note = note_function ? note_function() : std::string();
    const uint64_t hash = presented || !any_line ? frame_hash(frame) : last_hash;
    if (any_line && hash == last_hash && note == last_note) return;
    any_line = true;
    last_hash = hash;
    last_note = note;
    trace_file.put(now), trace_file.put(' '), trace_file.put_hex(hash, 16);
    trace_file.put(' '), trace_file.put(note), trace_file.put('\n');
    trace_file.write_some();
}
