// Run-length encoding by dynamic programming over the prefixes of the data.
//
// For the shortest block one cost per prefix suffices. For a block of an exact
// length each prefix keeps the set of every length it can be encoded in, as a
// bit set; a block of length L exists when bit L of the whole data's set is on,
// and walking back through the sets picks the packets.
#include "data/rl_encode.h"

#include <algorithm>
#include <limits>

namespace {

constexpr size_t MAX_PACKET = 128;

// run[j]: how many equal bytes end just before position j (0 for j = 0).
std::vector<uint32_t> run_lengths(const uint8_t* data, size_t n) {
    std::vector<uint32_t> run(n + 1, 0);
    for (size_t j = 1; j <= n; j++)
        run[j] = (j >= 2 && data[j - 1] == data[j - 2]) ? run[j - 1] + 1 : 1;
    return run;
}

struct Packet {
    bool is_run;
    size_t start, count;
};

void emit(const uint8_t* data, const std::vector<Packet>& packets, std::vector<uint8_t>& out) {
    out.clear();
    for (const Packet& p : packets) {
        if (p.is_run) {
            out.push_back(static_cast<uint8_t>(0x80 | (p.count - 1)));
            out.push_back(data[p.start]);
        } else {
            out.push_back(static_cast<uint8_t>(p.count - 1));
            out.insert(out.end(), data + p.start, data + p.start + p.count);
        }
    }
}

// The sets of lengths, one row of 'words' 64-bit words per prefix.
struct Reach {
    size_t words = 0;
    std::vector<uint64_t> bits;

    const uint64_t* row(size_t j) const { return bits.data() + j * words; }
    uint64_t* row(size_t j) { return bits.data() + j * words; }
    bool has(size_t j, size_t len) const { return (row(j)[len / 64] >> (len % 64)) & 1; }

    // dst |= src shifted up by s bits.
    void or_shifted(uint64_t* dst, const uint64_t* src, size_t s) const {
        size_t ws = s / 64, bs = s % 64;
        for (size_t w = words; w-- > ws;) {
            uint64_t v = src[w - ws] << bs;
            if (bs && w > ws) v |= src[w - ws - 1] >> (64 - bs);
            dst[w] |= v;
        }
    }
};

Reach reach(size_t n, size_t max_length, const std::vector<uint32_t>& run) {
    Reach r;
    r.words = max_length / 64 + 1;
    r.bits.assign((n + 1) * r.words, 0);
    r.row(0)[0] = 1;
    for (size_t j = 1; j <= n; j++) {
        uint64_t* dst = r.row(j);
        for (size_t m = 1; m <= std::min(j, MAX_PACKET); m++) {
            if (m + 1 > max_length) break;
            r.or_shifted(dst, r.row(j - m), m + 1);
        }
        // A run of one costs what a literal of one does; only longer runs add.
        for (size_t m = 2; m <= std::min<size_t>(run[j], MAX_PACKET); m++)
            r.or_shifted(dst, r.row(j - m), 2);
    }
    return r;
}

}  // namespace

std::vector<uint8_t> rl_encode(const uint8_t* data, size_t n) {
    std::vector<uint32_t> run = run_lengths(data, n);
    constexpr size_t NONE = std::numeric_limits<size_t>::max();
    std::vector<size_t> cost(n + 1, NONE);
    std::vector<Packet> best(n + 1);
    cost[0] = 0;
    for (size_t j = 1; j <= n; j++) {
        for (size_t m = 1; m <= std::min(j, MAX_PACKET); m++) {
            size_t c = cost[j - m] + m + 1;
            if (c < cost[j]) cost[j] = c, best[j] = {false, j - m, m};
        }
        for (size_t m = 2; m <= std::min<size_t>(run[j], MAX_PACKET); m++) {
            size_t c = cost[j - m] + 2;
            if (c < cost[j]) cost[j] = c, best[j] = {true, j - m, m};
        }
    }
    std::vector<Packet> packets;
    for (size_t j = n; j > 0; j = best[j].start) packets.push_back(best[j]);
    std::reverse(packets.begin(), packets.end());
    std::vector<uint8_t> out;
    emit(data, packets, out);
    return out;
}

size_t rl_shortest_length(const uint8_t* data, size_t n) { return rl_encode(data, n).size(); }

std::vector<bool> rl_reachable_lengths(const uint8_t* data, size_t n, size_t max_length) {
    Reach r = reach(n, max_length, run_lengths(data, n));
    std::vector<bool> out(max_length + 1);
    for (size_t len = 0; len <= max_length; len++) out[len] = r.has(n, len);
    return out;
}

bool rl_encode_exact(const uint8_t* data, size_t n, size_t length, std::vector<uint8_t>& out) {
    if (length > 2 * n) return false;  // no block is longer than one packet per byte
    std::vector<uint32_t> run = run_lengths(data, n);
    Reach r = reach(n, length, run);
    if (!r.has(n, length)) return false;

    // Walk back, preferring long runs, then long literals, so the block stays
    // close to the natural encoding and only lengthens where it must.
    std::vector<Packet> packets;
    size_t j = n, c = length;
    while (j > 0) {
        bool found = false;
        for (size_t m = std::min<size_t>(run[j], MAX_PACKET); m >= 2 && !found; m--)
            if (c >= 2 && r.has(j - m, c - 2)) {
                packets.push_back({true, j - m, m});
                j -= m, c -= 2, found = true;
            }
        for (size_t m = std::min(j, MAX_PACKET); m >= 1 && !found; m--)
            if (c >= m + 1 && r.has(j - m, c - m - 1)) {
                packets.push_back({false, j - m, m});
                j -= m, c -= m + 1, found = true;
            }
        if (!found) return false;  // cannot happen when bit 'length' of row n is set
    }
    std::reverse(packets.begin(), packets.end());
    emit(data, packets, out);
    return true;
}
