// The toolkit's script assembler over any text, with the real content's
// names, and its disassembler over any bytes. The first two input bytes give
// the script's size (little-endian, mod 3001), the rest is the source. A
// source that assembles gives exactly that many bytes, and whatever bytes the
// disassembler is handed (the assembled script, or the input's own bytes),
// its text assembles to exactly them again.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "abort_on_fatal.h"
#include "assembler.h"
#include "content_folder.h"
#include "disassembler.h"

#ifndef VIREO_FUZZ_CONTENT
#define VIREO_FUZZ_CONTENT "content"
#endif

namespace {

ContentFolder content;

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

void round_trip(const std::vector<uint8_t>& bytes) {
    std::string text = disassemble_script(bytes.data(), bytes.size(), content.names, "fuzz");
    AssembledScript again;
    Diagnostics d;
    if (!assemble_script(lines_of(text), "again.script", bytes.size(), content.names, again, d) ||
        again.bytes != bytes)
        abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    install_abort_on_fatal();
    Diagnostics d;
    if (!scan_content(VIREO_FUZZ_CONTENT, content, d)) abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const size_t script_size = (data[0] | data[1] << 8) % 3001;
    const std::string text(reinterpret_cast<const char*>(data + 2), size - 2);
    AssembledScript out;
    Diagnostics d;
    if (assemble_script(lines_of(text), "fuzz.script", script_size, content.names, out, d)) {
        if (!d.errors.empty() || out.bytes.size() != script_size) abort();
        round_trip(out.bytes);
    } else {
        if (d.errors.empty()) abort();
        for (const std::string& e : d.errors)
            if (e.rfind("fuzz.script", 0) != 0) abort();
    }
    if (size - 2 <= 3000) round_trip(std::vector<uint8_t>(data + 2, data + size));
    return 0;
}
