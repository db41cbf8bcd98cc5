// Run-length decoding of one block, straight into its final place.
//
// The stored blocks are trusted by the format but not by this decoder: every
// packet is clipped to the bytes the block still holds and to the room left in
// the destination, and *damaged tells the caller that clipping happened.
#include "data/rl_decode.h"

#include <cstring>

uint16_t rl_decode(uint8_t* dest, const uint8_t* src, uint16_t len, size_t dest_size,
                   bool* damaged) {
    bool bad = false;
    size_t in = 0;        // bytes of the block consumed
    size_t out = 0;       // bytes written to dest
    uint32_t produced = 0;  // what the packets stand for, written or not

    if (len == 0) bad = true;  // the first packet is always decoded, and there is none
    while (in < len) {
        uint8_t c = src[in++];
        size_t n = (c & 0x7F) + 1u;
        produced += n;
        size_t room = dest_size - out;
        if (c & 0x80) {
            if (in >= len) {  // the run's value byte is missing
                bad = true;
                break;
            }
            uint8_t value = src[in++];
            size_t w = n < room ? n : room;
            if (w < n) bad = true;
            if (w) memset(dest + out, value, w);
            out += w;
        } else {
            size_t have = len - in;
            size_t r = n < have ? n : have;
            if (r < n) bad = true;
            size_t w = r < room ? r : room;
            if (w < r) bad = true;
            if (w) memcpy(dest + out, src + in, w);
            out += w;
            in += r;
        }
    }
    if (damaged) *damaged = bad;
    return static_cast<uint16_t>(produced);
}
