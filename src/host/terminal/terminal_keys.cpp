#include "host/terminal/terminal_keys.h"

#include <cstdint>

#include "common/keywords.h"
#include "host/common/host_keys.h"

namespace {

using Out = std::vector<TerminalInput>;

void key(Out& out, uint16_t word) {
    if (word) out.push_back({TerminalInput::Kind::key, word});
}

// The xterm modifier parameter: 1 + (1 Shift, 2 Alt, 4 Ctrl).
unsigned xterm_mods(int param) {
    unsigned bits = param > 1 ? static_cast<unsigned>(param - 1) : 0;
    unsigned mods = 0;
    if (bits & 1) mods |= HOST_SHIFT;
    if (bits & 2) mods |= HOST_ALT;
    if (bits & 4) mods |= HOST_CTRL;
    return mods;
}

// The key of a final byte shared by CSI and SS3 sequences; 0 if none.
uint16_t final_key(char final, unsigned mods, bool handheld) {
    switch (final) {
        case 'A': return host_key_word(HostKey::up, mods);
        case 'B': return host_key_word(HostKey::down, mods);
        case 'C': return host_key_word(HostKey::right, mods);
        case 'D': return host_key_word(HostKey::left, mods);
        case 'H': return host_key_word(HostKey::home, mods);
        case 'F': return host_key_word(HostKey::end, mods);
        case 'M': return host_key_word(HostKey::enter, mods);
        case 'Z': return host_key_word(HostKey::tab, HOST_SHIFT);
        case 'P': case 'Q': case 'R': case 'S':
            return host_function_key(final - 'P' + 1, mods, handheld);
        default: return 0;
    }
}

// ESC [ n ~ : the VT220 editing and function keys.
uint16_t tilde_key(int n, unsigned mods, bool handheld) {
    switch (n) {
        case 1: case 7: return host_key_word(HostKey::home, mods);
        case 2: return host_key_word(HostKey::insert, mods);
        case 3: return host_key_word(HostKey::del, mods);
        case 4: case 8: return host_key_word(HostKey::end, mods);
        case 5: return host_key_word(HostKey::page_up, mods);
        case 6: return host_key_word(HostKey::page_down, mods);
        default: break;
    }
    static const struct { int code, f; } fkeys[] = {
        {11, 1}, {12, 2}, {13, 3}, {14, 4}, {15, 5}, {17, 6}, {18, 7},
        {19, 8}, {20, 9}, {21, 10}, {23, 11}, {24, 12},
    };
    for (const auto& k : fkeys)
        if (k.code == n) return host_function_key(k.f, mods, handheld);
    return 0;
}

bool is_control(unsigned char c) { return c < 0x20 || c == 0x7F; }

// The value parse_params gives for a sequence that a control byte has ended
// before its final byte.
constexpr size_t ABANDONED = SIZE_MAX;

// Parameters and final byte of a sequence from s[start]; 0 when incomplete,
// ABANDONED when a control byte comes first. Numbers are kept to the first two.
size_t parse_params(const std::string& s, size_t start, int p[2], char& final) {
    p[0] = p[1] = 0;
    int index = 0;
    for (size_t i = start; i < s.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c >= '0' && c <= '9') {
            if (index < 2 && p[index] < 10000) p[index] = p[index] * 10 + (c - '0');
        } else if (c == ';') {
            ++index;
        } else if (is_control(c)) {
            return ABANDONED;
        } else if (c >= 0x20 && c <= 0x3F) {
            // other parameter and intermediate bytes: kept out of the numbers
        } else {
            final = static_cast<char>(c);
            return i + 1;
        }
    }
    return 0;
}

// Decodes one key at the front of s into out; returns the bytes used, or 0 when
// the front is the incomplete start of a sequence that may still complete.
size_t decode_escape(const std::string& s, bool handheld, bool timed_out, Out& out) {
    if (s.size() == 1) {
        if (!timed_out) return 0;
        key(out, host_key_word(HostKey::esc, 0));
        return 1;
    }
    char second = s[1];
    if (second == '[' || second == 'O') {
        size_t start = 2;
        if (second == '[' && s.size() > 2 && s[2] == '[') {  // Linux console F1..F5
            if (s.size() < 4) {
                if (!timed_out) return 0;
                key(out, host_key_word(HostKey::esc, 0));
                return 1;
            }
            if (is_control(static_cast<unsigned char>(s[3]))) {  // ended: as typed
                key(out, host_key_word(HostKey::esc, 0));
                return 1;
            }
            if (s[3] >= 'A' && s[3] <= 'E') key(out, host_function_key(s[3] - 'A' + 1, 0, handheld));
            return 4;
        }
        int p[2];
        char final = 0;
        size_t used = parse_params(s, start, p, final);
        // A sequence is given up after 32 bytes, whether its later bytes came
        // in the same read or not, so that the keys never depend on the reads.
        if (used == ABANDONED || used == 0 || used > 32) {
            if (used == 0 && !timed_out && s.size() < 32) return 0;
            // Nothing came to finish it, or a control byte ended it: Esc, then
            // the rest as typed, the control byte handled itself.
            key(out, host_key_word(HostKey::esc, 0));
            return 1;
        }
        unsigned mods = xterm_mods(p[1] ? p[1] : (second == 'O' ? p[0] : 0));
        if (second == '[' && final == '~') key(out, tilde_key(p[0], mods, handheld));
        else key(out, final_key(final, mods, handheld));
        return used;
    }
    unsigned char c = static_cast<unsigned char>(second);
    if (is_control(c)) {  // Esc, then a control key
        key(out, host_key_word(HostKey::esc, 0));
        return 1;
    }
    // Alt sends Esc in front of the key.
    if (second >= '0' && second <= '9') key(out, host_alt_digit(second, handheld));
    else key(out, host_modified_letter(second, HOST_ALT));
    return 2;
}

size_t decode_one(const std::string& s, bool handheld, bool timed_out, Out& out) {
    unsigned char c = static_cast<unsigned char>(s[0]);
    switch (c) {
        case 0x1B: return decode_escape(s, handheld, timed_out, out);
        case 0x0D: case 0x0A: key(out, host_key_word(HostKey::enter, 0)); return 1;
        case 0x09: key(out, host_key_word(HostKey::tab, 0)); return 1;
        case 0x7F: case 0x08: key(out, host_key_word(HostKey::backspace, 0)); return 1;
        case 0x1C: out.push_back({TerminalInput::Kind::interrupt, 0}); return 1;
        case ' ': out.push_back({TerminalInput::Kind::pause_toggle, 0}); return 1;
        default: break;
    }
    if (c >= 0x01 && c <= 0x1A) key(out, host_modified_letter(static_cast<char>('a' + c - 1), HOST_CTRL));
    else if (c > 0x20 && c < 0x7F) key(out, key_word_for_char(static_cast<char>(c)));
    // Other control bytes and the bytes of characters beyond ASCII: no key.
    return 1;
}

}  // namespace

void terminal_feed(TerminalDecoder& d, const char* bytes, size_t n, uint64_t now_ns, Out& out) {
    if (d.pending.empty()) d.pending_since = now_ns;
    d.pending.append(bytes, n);
    terminal_decode(d, now_ns, out);
}

void terminal_decode(TerminalDecoder& d, uint64_t now_ns, Out& out) {
    while (!d.pending.empty()) {
        bool timed_out = now_ns - d.pending_since >= TERMINAL_ESC_TIMEOUT_NS;
        size_t used = decode_one(d.pending, d.handheld, timed_out, out);
        if (used == 0) break;
        d.pending.erase(0, used);
        d.pending_since = now_ns;
    }
}

int64_t terminal_esc_deadline(const TerminalDecoder& d, uint64_t now_ns) {
    if (d.pending.empty()) return -1;
    uint64_t end = d.pending_since + TERMINAL_ESC_TIMEOUT_NS;
    return end > now_ns ? static_cast<int64_t>(end - now_ns) : 0;
}
