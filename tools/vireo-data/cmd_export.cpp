// vireo-data export and vireo-data disasm: a data file back into sources.
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "builder.h"
#include "command_line.h"
#include "content_folder.h"
#include "data/directory.h"
#include "data_items.h"
#include "disassembler.h"
#include "exporter.h"

namespace {

const char kExportUsage[] =
    "usage: vireo-data export FILE DIR [--names CONTENT-DIR] [--all] [--previews SCALE]\n"
    "\n"
    "Takes a data file apart into the content folder DIR: pictures/ as PNG,\n"
    "screens/ in the text source format, scripts/ in the assembly language.\n"
    "'vireo-data build DIR' makes the same file again; export builds DIR once\n"
    "itself and says whether it does, and which items differ if not.\n"
    "\n"
    "  --names CONTENT-DIR   name the sources (and the scripts' references) as\n"
    "                        the file names of that content folder do\n"
    "  --all                 export the blank fillers as well\n"
    "  --previews SCALE      also write previews/picture-NNN.png and\n"
    "                        previews/screen-NNN.png, enlarged SCALE times\n";

const char kDisasmUsage[] =
    "usage: vireo-data disasm FILE [SCRIPT] [--names CONTENT-DIR] [-o OUT]\n"
    "\n"
    "Writes script SCRIPT (0 to 8; all nine when left out) of a data file in the\n"
    "assembly language, on standard output or into OUT. The text assembles to\n"
    "exactly the same bytes. --names refers to pictures and screens by the names\n"
    "of a content folder's file names.\n";

// Without the option, names is left as it was and the result is true. On failure the problems are
// printed here, so the callers just return their exit code.
bool names_from(const CommandLine& cl, ItemNames& names) {
    if (!cl.has("--names")) return true;
    ContentFolder cf;
    Diagnostics d;
    if (!scan_content(cl.get("--names", ""), cf, d)) return d.print(), false;
    names = cf.names;
    return true;
}

// Builds the exported folder again and says where it differs from the file.
void compare_rebuilt(const std::string& dir, const std::vector<uint8_t>& file, Diagnostics& d) {
    std::vector<uint8_t> again;
    Diagnostics bd;
    // Built unchecked, because a file with problems should still be compared. Errors go into a
    // Diagnostics of their own and are passed on as notes, since the export itself succeeded.
    if (!build_data(dir, again, bd, false)) {
        for (const std::string& e : bd.errors) d.note("built again", e);
        return;
    }
    // Equal files need no search; the item by item comparison below only serves to say where they
    // differ.
    if (again == file) {
        std::printf("%s builds back to the same %zu bytes\n", dir.c_str(), file.size());
        return;
    }
    // A byte past the end of the original file counts as a difference, which covers files cut
    // short. again is indexed without a test, so a successful build must reach the end of each
    // directory item.
    auto differs = [&](uint32_t at, uint32_t len) {
        for (uint32_t i = at; i < at + len; i++)
            if (i >= file.size() || file[i] != again[i]) return true;
        return false;
    };
    for (int n = 0; n < PICTURE_COUNT; n++)
        if (differs(picture_item_offset(n), picture_item_length(n)))
            d.note(strf("picture %d", n), "built again, its item differs (its block was packed otherwise, or the picture has bits no picture file keeps)");
    for (int n = 0; n < SCREEN_COUNT; n++)
        if (differs(screen_item_offset(n), screen_item_length(n)))
            d.note(strf("text screen %d", n), "built again, its item differs (its blocks were packed otherwise)");
    if (file.size() != again.size())
        d.note("", strf("built again, the file is %zu bytes, not %zu", again.size(), file.size()));
}

}  // namespace

// Arguments, names and the data file are all dealt with before export_data is called, so a mistake
// in one of them ends the run before the export starts.
int run_export(int argc, char** argv) {
    CommandLine cl;
    std::string err;
    // Both operands are required, and too few of them leave err empty, hence the message of its
    // own below.
    if (!parse_command_line(argc, argv, 2, {"--names", "--previews"}, {"--all"}, 2, cl, err) ||
        (!cl.help && cl.operands.size() != 2)) {
        std::fprintf(stderr, "vireo-data export: %s\n\n%s", err.empty() ? "a data file and a folder, please" : err.c_str(),
                     kExportUsage);
        return EXIT_USAGE;
    }
    if (cl.help) return std::fputs(kExportUsage, stdout), 0;
    ExportOptions o;
    o.dir = cl.operands[1];
    o.all = cl.has("--all");
    if (cl.has("--previews")) {
        // atoi gives 0 for a word that does not start with a number, and the range test then
        // refuses it.
        o.preview_scale = std::atoi(cl.get("--previews", "").c_str());
        if (o.preview_scale < 1 || o.preview_scale > 16) {
            std::fprintf(stderr, "vireo-data export: --previews takes a scale from 1 to 16\n");
            return EXIT_USAGE;
        }
    }
    if (!names_from(cl, o.names)) return EXIT_PROBLEMS;
    std::vector<uint8_t> file;
    DataItems items;
    if (!load_data_file(cl.operands[0], file, items)) return EXIT_PROBLEMS;
    Diagnostics d;
    ExportCounts c;
    const bool ok = export_data(items, o, c, d);
    // Printed whether or not the export succeeded, so that a partial one shows how far it got.
    std::printf("%s: %d pictures, %d text screens, %d scripts%s\n", o.dir.c_str(), c.pictures, c.screens, c.scripts,
                c.previews ? strf(", %d previews", c.previews).c_str() : "");
    // Only a complete export is built again; after a failed one, differences would say nothing
    // about the file.
    if (ok) compare_rebuilt(o.dir, file, d);
    d.print();
    // The exit code depends on the export alone: a rebuilt file that differs is a note and still
    // gives 0.
    return ok ? 0 : EXIT_PROBLEMS;
}

int run_disasm(int argc, char** argv) {
    CommandLine cl;
    std::string err;
    if (!parse_command_line(argc, argv, 2, {"--names", "-o"}, {}, 2, cl, err) || (!cl.help && cl.operands.empty())) {
        std::fprintf(stderr, "vireo-data disasm: %s\n\n%s", err.empty() ? "which file?" : err.c_str(), kDisasmUsage);
        return EXIT_USAGE;
    }
    if (cl.help) return std::fputs(kDisasmUsage, stdout), 0;
    int first = 0, last = SCRIPT_COUNT - 1;
    if (cl.operands.size() == 2) {
        const std::string& s = cl.operands[1];
        // Exactly one digit is taken, so "10" and "-1" are refused and the number can index the
        // script tables. The 8 is written out here and in the messages, and has to follow
        // SCRIPT_COUNT.
        if (s.size() != 1 || s[0] < '0' || s[0] > '8') {
            std::fprintf(stderr, "vireo-data disasm: SCRIPT is 0 to 8, not %s\n", s.c_str());
            return EXIT_USAGE;
        }
        // The digit's distance from '0' is the number: "3" makes first and last both 3, and the
        // loop below runs once.
        first = last = s[0] - '0';
    }
    ItemNames names;
    if (!names_from(cl, names)) return EXIT_PROBLEMS;
    std::vector<uint8_t> file;
    DataItems items;
    if (!load_data_file(cl.operands[0], file, items)) return EXIT_PROBLEMS;
    std::string text;
    bool cut = false;
    for (int n = first; n <= last; n++) {
        const std::vector<uint8_t>& s = items.scripts[n];
        // Remembered rather than acted on, so that the bytes that are there, and the scripts after
        // them, are still written out.
        if (s.size() != script_sizes[n]) cut = true;
        if (n != first) text += "\n";
        // The heading of a script cut short gives both sizes. The inner string is a temporary that
        // lasts until this whole statement ends, so its c_str() stays valid during the call.
        text += disassemble_script(s.data(), s.size(), names,
                                   strf("Script %d (%s), %zu bytes%s", n, script_names[n], s.size(),
                                        s.size() != script_sizes[n] ? strf(" of %u: the file ends inside it", script_sizes[n]).c_str() : ""));
    }
    if (cl.has("-o")) {
        // Copied into bytes so that the text goes through the same replacing write as a data file
        // and an existing OUT survives a failed write.
        std::vector<uint8_t> bytes(text.begin(), text.end());
        if (!write_file_replacing(cl.get("-o", ""), bytes, err)) {
            std::fprintf(stderr, "error: %s\n", err.c_str());
            return EXIT_PROBLEMS;
        }
    } else {
        std::fputs(text.c_str(), stdout);
    }
    // Sent to standard error after the text is out, so the disassembly on standard output stays
    // unmixed; the exit code still reports the problem.
    if (cut) std::fprintf(stderr, "error: the file ends inside a script; its disassembly stops there\n");
    return cut ? EXIT_PROBLEMS : 0;
}
