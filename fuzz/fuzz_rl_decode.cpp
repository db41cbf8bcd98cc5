// rl_decode on any block and destination size; the destination is exactly
// sized on the heap, so a write past it is caught. A block that decodes
// cleanly is also a witness that a block of its length exists for its output,
// which the encoder must then find.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "data/rl_decode.h"
#include "data/rl_encode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const size_t dest_size = (data[0] | data[1] << 8) % 5000;
    std::vector<uint8_t> block(data + 2, data + size);  // exactly sized: reads past it are caught
    if (block.size() > 65535) return 0;
    const uint16_t len = static_cast<uint16_t>(block.size());
    std::vector<uint8_t> out(dest_size);
    bool damaged = false;
    uint16_t produced = rl_decode(out.data(), block.data(), len, out.size(), &damaged);

    if (damaged || produced != dest_size) return 0;
    std::vector<uint8_t> again;
    if (!rl_encode_exact(out.data(), out.size(), len, again) || again.size() != len) abort();
    std::vector<uint8_t> back(dest_size);
    if (rl_decode(back.data(), again.data(), len, back.size(), &damaged) != dest_size || damaged ||
        back != out)
        abort();
    return 0;
}
