// The terminal host's key decoder over any bytes, cut into reads where the
// input says. The first byte chooses the handheld's keys (bit 0); then 0xFF
// (which no terminal sends) and the byte after it end a read and let that
// many milliseconds pass; all other bytes are what the terminal sent. Whatever the cuts, the same bytes at
// the same moments decode alike: the decoder fed byte by byte must give what
// it gives fed read by read, and nothing is pending once the Esc time-out has
// passed.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/terminal/terminal_keys.h"

namespace {

struct Read {
    std::string bytes;
    uint64_t at = 0;
};

bool same(const std::vector<TerminalInput>& a, const std::vector<TerminalInput>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].kind != b[i].kind || a[i].word != b[i].word) return false;
    return true;
}

std::vector<TerminalInput> decode(const std::vector<Read>& reads, bool handheld, bool bytewise,
                                  TerminalDecoder& d) {
    d.handheld = handheld;
    std::vector<TerminalInput> out;
    uint64_t now = 0;
    for (const Read& r : reads) {
        now = r.at;
        terminal_decode(d, now, out);
        if (bytewise) {
            for (char c : r.bytes) terminal_feed(d, &c, 1, now, out);
        } else {
            terminal_feed(d, r.bytes.data(), r.bytes.size(), now, out);
        }
        if (terminal_esc_deadline(d, now) > static_cast<int64_t>(TERMINAL_ESC_TIMEOUT_NS)) abort();
    }
    terminal_decode(d, now + TERMINAL_ESC_TIMEOUT_NS, out);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const bool handheld = data[0] & 1;
    std::vector<Read> reads(1);
    uint64_t now = 1000000000;
    for (size_t i = 1; i < size; ++i) {
        if (data[i] == 0xFF) {
            if (++i < size) now += data[i] * 1000000ull;
            reads.push_back(Read{"", now});
        } else {
            reads.back().bytes += static_cast<char>(data[i]);
        }
    }
    reads.front().at = 1000000000;
    TerminalDecoder whole, bytewise;
    std::vector<TerminalInput> a = decode(reads, handheld, false, whole);
    std::vector<TerminalInput> b = decode(reads, handheld, true, bytewise);
    if (!same(a, b)) abort();
    for (const TerminalInput& in : a)
        if (in.kind == TerminalInput::Kind::key && in.word == 0) abort();
    return 0;
}
