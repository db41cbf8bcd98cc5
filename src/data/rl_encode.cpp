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

// Bit sets as rows of 64-bit words; bits beyond a row's words are dropped.
// Both may work in place: shift_up walks downwards, shift_down upwards.
void shift_up(uint64_t* dst, size_t dst_words, const uint64_t* src, size_t src_words, size_t s) {
    size_t ws = s / 64, bs = s % 64;
    for (size_t w = dst_words; w-- > 0;) {
        uint64_t v = 0;
        if (w >= ws) {
            size_t k = w - ws;
            if (k < src_words) v = src[k] << bs;
            if (bs && k >= 1 && k - 1 < src_words) v |= src[k - 1] >> (64 - bs);
        }
        dst[w] = v;
    }
}

void shift_down(uint64_t* dst, size_t dst_words, const uint64_t* src, size_t src_words, size_t s) {
    size_t ws = s / 64, bs = s % 64;
    for (size_t w = 0; w < dst_words; w++) {
        size_t k = w + ws;
        uint64_t v = k < src_words ? src[k] >> bs : 0;
        if (bs && k + 1 < src_words) v |= src[k + 1] << (64 - bs);
        dst[w] = v;
    }
}

// The OR of the bit sets in a sliding window of prefixes, each pushed and
// dropped once (a queue made of two stacks, so the OR costs one pass a prefix).
class WindowOr {
public:
    explicit WindowOr(size_t words) : words_(words), back_or_(words, 0) {}

    void clear() {
        front_.clear(), front_index_.clear(), back_.clear(), back_index_.clear();
        std::fill(back_or_.begin(), back_or_.end(), 0);
    }
    void push(size_t index, const uint64_t* bits) {
        back_.insert(back_.end(), bits, bits + words_);
        back_index_.push_back(index);
        for (size_t w = 0; w < words_; w++) back_or_[w] |= bits[w];
    }
    // Drops every prefix below lo.
    void drop_below(size_t lo) {
        while (!empty() && oldest() < lo) {
            if (front_index_.empty()) refill();
            front_.resize(front_.size() - words_);
            front_index_.pop_back();
        }
    }
    void get(uint64_t* out) const {
        for (size_t w = 0; w < words_; w++) out[w] = back_or_[w];
        if (!front_index_.empty()) {
            const uint64_t* top = front_.data() + front_.size() - words_;
            for (size_t w = 0; w < words_; w++) out[w] |= top[w];
        }
    }

private:
    bool empty() const { return front_index_.empty() && back_index_.empty(); }
    size_t oldest() const { return front_index_.empty() ? back_index_.front() : front_index_.back(); }
    // The back stack, newest first, onto the front stack, each entry holding
    // the OR of itself and every newer entry.
    void refill() {
        for (size_t e = back_index_.size(); e-- > 0;) {
            size_t at = front_.size();
            front_.insert(front_.end(), back_.begin() + e * words_, back_.begin() + (e + 1) * words_);
            if (at)
                for (size_t w = 0; w < words_; w++) front_[at + w] |= front_[at - words_ + w];
            front_index_.push_back(back_index_[e]);
        }
        back_.clear(), back_index_.clear();
        std::fill(back_or_.begin(), back_or_.end(), 0);
    }

    size_t words_;
    std::vector<uint64_t> front_, back_, back_or_;
    std::vector<size_t> front_index_, back_index_;
};

// reach.row(j) holds bit c when the first j bytes can be a block of c bytes.
//
// A literal packet of m bytes costs m + 1: in terms of "cost minus position"
// every literal adds exactly 1 whatever its m, so the literals ending at j
// are one OR over the last 128 prefixes in that measure. A run costs 2
// whatever its m, so the runs ending at j are one OR over the prefixes inside
// the current run of equal bytes. Both ORs slide along with j.
struct Reach {
    size_t words = 0;
    std::vector<uint64_t> bits;

    const uint64_t* row(size_t j) const { return bits.data() + j * words; }
    uint64_t* row(size_t j) { return bits.data() + j * words; }
    bool has(size_t j, size_t len) const {
        return len / 64 < words && ((row(j)[len / 64] >> (len % 64)) & 1);
    }
};

Reach reach(size_t n, size_t max_length, const std::vector<uint32_t>& run) {
    Reach r;
    r.words = max_length / 64 + 1;
    r.bits.assign((n + 1) * r.words, 0);
    r.row(0)[0] = 1;
    // Cost minus position, plus n + 1 so it is never negative: at most max_length + n + 1.
    const size_t vwords = (max_length + n + 1) / 64 + 1;
    WindowOr literals(vwords), runs(r.words);
    std::vector<uint64_t> v(vwords), w(r.words);

    for (size_t j = 1; j <= n; j++) {
        uint64_t* dst = r.row(j);
        // Prefix j - 1 enters the window already one up, for the literal's
        // control byte; the window's OR goes back to plain cost at position j.
        shift_up(v.data(), vwords, r.row(j - 1), r.words, n - (j - 1) + 1);
        literals.push(j - 1, v.data());
        literals.drop_below(j > MAX_PACKET ? j - MAX_PACKET : 0);
        literals.get(v.data());
        shift_down(dst, r.words, v.data(), vwords, n - j);

        if (run[j] >= 2) {
            runs.push(j - 2, r.row(j - 2));
            runs.drop_below(std::max<size_t>(j - run[j], j > MAX_PACKET ? j - MAX_PACKET : 0));
            runs.get(w.data());
            shift_up(w.data(), r.words, w.data(), r.words, 2);
            for (size_t k = 0; k < r.words; k++) dst[k] |= w[k];
        } else {
            runs.clear();
        }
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
