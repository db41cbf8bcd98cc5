// Decoding the bytes a terminal sends for its keys into key words: the control
// bytes, the common xterm, VT220, rxvt and Linux console sequences, and Alt as
// an Esc in front of a key. A lone Esc is told from the start of a sequence by
// the time that passes with nothing after it; a control byte ends an unfinished
// sequence (Esc and its bytes as typed) and is handled itself.
//
// Space and Ctrl+\ are not keys here: a terminal cannot report a held Ctrl, so
// Space toggles it (the pause), and Ctrl+\ is the interrupt (Ctrl+Break).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr uint64_t TERMINAL_ESC_TIMEOUT_NS = 50000000;  // 50 ms

struct TerminalInput {
    enum class Kind { key, pause_toggle, interrupt };
    Kind kind = Kind::key;
    uint16_t word = 0;
};

struct TerminalDecoder {
    std::string pending;       // bytes read, not yet decoded
    uint64_t pending_since = 0;  // when the first undecoded byte came
    bool handheld = false;     // Alt+1..8 and F9..F12 give the application keys
};

// Adds bytes that arrived at now_ns, then decodes what is whole.
void terminal_feed(TerminalDecoder& d, const char* bytes, size_t n, uint64_t now_ns,
                   std::vector<TerminalInput>& out);
// Decodes what is whole at now_ns; an Esc left alone for the time-out counts
// as the Esc key.
void terminal_decode(TerminalDecoder& d, uint64_t now_ns, std::vector<TerminalInput>& out);
// Nanoseconds until a pending Esc counts as a key; -1 when none is pending.
int64_t terminal_esc_deadline(const TerminalDecoder& d, uint64_t now_ns);
