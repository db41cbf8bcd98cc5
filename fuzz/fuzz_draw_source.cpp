// The toolkit's drawing source over any text, as a file in a pictures folder
// beside a parts folder, so that its image lines can name real pictures (a
// .pbm of the content, a .draw, itself). A drawing that renders is a whole
// picture of the screen's size at most, every pixel 0 or 1; one that does not
// gives errors that name the file.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "abort_on_fatal.h"
#include "draw_source.h"
#include "picture.h"

#ifndef VIREO_FUZZ_CONTENT
#define VIREO_FUZZ_CONTENT "content"
#endif

namespace {

std::string folder;  // the drawing's folder, made once
std::string drawing;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    install_abort_on_fatal();
    char tmpl[] = "/tmp/vireo-fuzz-draw-XXXXXX";
    if (!mkdtemp(tmpl)) abort();
    const std::string root = tmpl, content = VIREO_FUZZ_CONTENT;
    folder = root + "/pictures";
    drawing = folder + "/fuzz.draw";
    if (mkdir(folder.c_str(), 0700) != 0) abort();
    if (symlink((content + "/parts").c_str(), (root + "/parts").c_str()) != 0) abort();
    for (const char* name : {"072-note-clip.pbm", "048-plan-bell.pbm", "006-hint.draw", "007-logo.draw"})
        if (symlink((content + "/pictures/" + name).c_str(), (folder + "/" + name).c_str()) != 0) abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FILE* f = std::fopen(drawing.c_str(), "wb");
    if (!f) abort();
    if (size && std::fwrite(data, 1, size, f) != size) abort();
    std::fclose(f);
    Picture p;
    Diagnostics d;
    if (!render_drawing(drawing, p, d)) {
        if (d.errors.empty()) abort();
        for (const std::string& e : d.errors)
            if (e.find("fuzz.draw") == std::string::npos) abort();
        return 0;
    }
    if (!d.errors.empty()) abort();
    if (p.width < 1 || p.height < 1 || p.width > SCREEN_WIDTH || p.height > SCREEN_HEIGHT) abort();
    if (p.dark.size() != static_cast<size_t>(p.width) * p.height) abort();
    for (uint8_t v : p.dark)
        if (v > 1) abort();
    return 0;
}
