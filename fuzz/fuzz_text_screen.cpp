// The toolkit's text-screen source over any text. A screen that parses is
// 640 characters and 640 attributes, and its source as the toolkit writes it
// parses back to the very same screen; one that does not gives errors that
// name the file.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "text_source.h"

namespace {

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    DataScreen s;
    Diagnostics d;
    if (!parse_text_screen(lines_of(text), "fuzz.txt", s, d)) {
        if (d.errors.empty()) abort();
        for (const std::string& e : d.errors)
            if (e.rfind("fuzz.txt", 0) != 0) abort();
        return 0;
    }
    if (s.chars.size() != 640 || s.attrs.size() != 640) abort();
    DataScreen back;
    Diagnostics d2;
    if (!parse_text_screen(lines_of(format_text_screen(s, "again")), "again.txt", back, d2)) abort();
    if (back.chars != s.chars || back.attrs != s.attrs) abort();
    return 0;
}
