// The trace: a line whenever the screen or the program's note has changed by
// the time a wait begins.
#include "machine/trace.h"

namespace {

// FNV-1a over the frame's pixels.
uint64_t frame_hash(const HostFrame& f) {
    uint64_t h = 14695981039346656037ull;
    const size_t n = static_cast<size_t>(f.width) * static_cast<size_t>(f.height);
    for (size_t i = 0; i < n; ++i) h = (h ^ f.pixels[i]) * 1099511628211ull;
    return h;
}

}  // namespace

bool Trace::open(const std::string& path, const char* machine, std::string& err) {
    if (!file_.open(path, err)) return false;
    any_line_ = false;
    file_.put("# VIREO trace: periods hash note; timer periods of 1193182 Hz since the start, the ");
    file_.put(machine), file_.put('\n');
    return true;
}

void Trace::wait(uint64_t now, const HostFrame& frame, bool presented) {
    if (!file_.on()) return;
    const std::string text = note ? note() : std::string();
    const uint64_t hash = presented || !any_line_ ? frame_hash(frame) : last_hash_;
    if (any_line_ && hash == last_hash_ && text == last_note_) return;
    any_line_ = true;
    last_hash_ = hash;
    last_note_ = text;
    file_.put(now), file_.put(' '), file_.put_hex(hash, 16);
    file_.put(' '), file_.put(text), file_.put('\n');
    file_.write_some();
}
