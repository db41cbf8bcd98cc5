// vireo-data build: a content folder into a data file.
#include <cstdio>

#include "builder.h"
#include "command_line.h"
#include "diagnostics.h"

namespace {

const char kUsage[] =
    "usage: vireo-data build [CONTENT-DIR] [-o FILE] [--legibility] [--strict] [--unchecked]\n"
    "\n"
    "Builds the data file from the sources in CONTENT-DIR (default: content):\n"
    "pictures/NNN-name.png|.pbm|.draw, screens/NNN-name.txt, scripts/N-name.script.\n"
    "Every item is fitted to its directory entry exactly, and the finished file is\n"
    "checked as 'vireo-data check' would; any problem stops the build, and FILE\n"
    "(default: 47demo.dat) is then left as it was.\n"
    "\n"
    "  -o FILE       where to write the data file\n"
    "  --legibility  also the check's legibility rules, the drawings' text\n"
    "                included, as notes (see 'vireo-data check --help')\n"
    "  --strict      the legibility rules, their findings counted as problems\n"
    "  --unchecked   write the file even when the check finds problems (for\n"
    "                rebuilding a file that was taken apart, problems and all)\n";

}  // namespace

// Parses the options, builds the whole file in memory, prints the findings and only then touches
// the output, so a failed build leaves an existing file as it was. Returns 0, EXIT_USAGE or
// EXIT_PROBLEMS.
int run_build(int argc, char** argv) {
    CommandLine cl;
    std::string err;
    // Parsing starts at argument 2, after the program's name and the command. The options may
    // parse well and still contradict each other; err is then empty, which is how the next line
    // knows to fill in its own message.
    if (!parse_command_line(argc, argv, 2, {"-o"}, {"--unchecked", "--legibility", "--strict"}, 1, cl, err) ||
        (cl.has("--unchecked") && (cl.has("--legibility") || cl.has("--strict")))) {
        if (err.empty()) err = "--unchecked leaves the check out, and its legibility rules with it";
        std::fprintf(stderr, "vireo-data build: %s\n\n%s", err.c_str(), kUsage);
        return EXIT_USAGE;
    }
    if (cl.help) return std::fputs(kUsage, stdout), 0;
    const std::string dir = cl.operands.empty() ? "content" : cl.operands[0];
    const std::string out = cl.get("-o", "47demo.dat");
    Diagnostics d;
    std::vector<uint8_t> file;
    // --strict wins when both options are given.
    const Legibility legibility = cl.has("--strict")        ? Legibility::errors
                                  : cl.has("--legibility") ? Legibility::notes
                                                           : Legibility::off;
    const bool ok = build_data(dir, file, d, !cl.has("--unchecked"), legibility);
    // Printed before the result is looked at, so that notes show after a successful build too.
    d.print();
    if (!ok) {
        std::fprintf(stderr, "vireo-data build: %zu problem%s; %s was not written\n", d.errors.size(),
                     d.errors.size() == 1 ? "" : "s", out.c_str());
        return EXIT_PROBLEMS;
    }
    // Reached only with a complete file; err says why the writing failed.
    if (!write_file_replacing(out, file, err)) {
        std::fprintf(stderr, "error: %s\n", err.c_str());
        return EXIT_PROBLEMS;
    }
    std::printf("%s: %zu bytes built from %s\n", out.c_str(), file.size(), dir.c_str());
    return 0;
}
