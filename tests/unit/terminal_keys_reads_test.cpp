// The terminal's key decoder gives the same keys however the terminal's
// bytes were cut into reads: fed in one read and fed byte by byte at the same
// moment, the same bytes decode alike. (Found by fuzz_terminal_keys.)
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/terminal/terminal_keys.h"

namespace {

struct Decoded {
    std::vector<int> kinds;
    std::vector<uint16_t> words;
    bool operator==(const Decoded&) const = default;
};

Decoded decode(const std::string& bytes, bool bytewise) {
    TerminalDecoder d;
    std::vector<TerminalInput> out;
    const uint64_t at = 1000000000;
    if (bytewise) {
        for (char c : bytes) terminal_feed(d, &c, 1, at, out);
    } else {
        terminal_feed(d, bytes.data(), bytes.size(), at, out);
    }
    terminal_decode(d, at + TERMINAL_ESC_TIMEOUT_NS, out);
    Decoded r;
    for (const TerminalInput& i : out) {
        r.kinds.push_back(static_cast<int>(i.kind));
        r.words.push_back(i.word);
    }
    return r;
}

// A sequence whose final byte is the n-th byte after "ESC [".
std::string csi_of_length(size_t n) { return "\x1b[" + std::string(n - 1, '1') + "A"; }

void expect_alike(const std::string& bytes) {
    Decoded whole = decode(bytes, false), bytewise = decode(bytes, true);
    EXPECT_EQ(whole.kinds, bytewise.kinds);
    EXPECT_EQ(whole.words, bytewise.words);
    EXPECT_FALSE(whole.kinds.empty());
}

TEST(TerminalKeyReads, ShortSequencesDecodeAlikeInOneReadAndByteByByte) {
    for (const std::string& bytes :
         {std::string("\x1b[A\x1bOP\x1b[15~x"), std::string("\x1b[1;5A\r"), csi_of_length(29),
          csi_of_length(30), std::string("\x1b\x1b[D\x1b" "a")}) {
        SCOPED_TRACE(bytes);
        expect_alike(bytes);
    }
}

// A sequence that has not ended after 32 bytes is given up, whether its later
// bytes came in the same read or after it.
TEST(TerminalKeyReads, OverlongSequencesDecodeAlikeInOneReadAndByteByByte) {
    for (const std::string& bytes :
         {csi_of_length(31), csi_of_length(40), "E\x1b[" + std::string(32, '.') + "\x1c\x1e\n\x1b"}) {
        SCOPED_TRACE(bytes);
        expect_alike(bytes);
    }
}

}  // namespace
