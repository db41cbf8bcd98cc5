// vireo-data: the data toolkit. Builds the data file from the editable
// sources in a content folder, and takes any data file apart again.
#include <cstdio>
#include <cstring>

#include "command_line.h"
#include "input_file.h"

namespace {

const char kUsage[] =
    "usage: vireo-data COMMAND [ARGUMENTS]\n"
    "\n"
    "  build [CONTENT-DIR] [-o FILE]   build the data file from its sources\n"
    "  check FILE                      check a data file and report every problem\n"
    "  list FILE                       list the items of a data file\n"
    "  export FILE DIR                 take a data file apart into a content folder\n"
    "  disasm FILE [SCRIPT]            write scripts in the assembly language\n"
    "  timeline FILE [--section N]     every moment of a section, from a run of the program\n"
    "\n"
    "'vireo-data COMMAND --help' tells more. The source formats are described in\n"
    "docs/data-toolkit.md.\n";

// A command receives the whole argument vector, so its own name is still at argv[1] and its
// arguments start at argv[2].
struct Command {
    const char* name;
    int (*run)(int, char**);
};
// main compares names exactly and in this order. The usage text is separate, so a new command
// needs an entry here and a line there.
constexpr Command kCommands[] = {
    {"build", run_build}, {"check", run_check}, {"list", run_list}, {"export", run_export}, {"disasm", run_disasm},
    {"timeline", run_timeline},
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs(kUsage, stderr);
        return EXIT_USAGE;
    }
    // Help that was asked for goes to standard output with status 0; the same text for a missing
    // command goes to standard error with EXIT_USAGE.
    if (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h") || !std::strcmp(argv[1], "help")) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    fail_writes_at_the_file_size_limit();
    for (const Command& c : kCommands)
        if (!std::strcmp(argv[1], c.name)) {
            const int code = c.run(argc, argv);
            std::string err;
            // The command's own code stands only if its standard output was written; otherwise
            // even a command that returned 0 ends with EXIT_PROBLEMS.
            if (standard_output_written(err)) return code;
            std::fprintf(stderr, "error: %s\n", err.c_str());
            return EXIT_PROBLEMS;
        }
    std::fprintf(stderr, "vireo-data: unknown command '%s'\n\n%s", argv[1], kUsage);
    return EXIT_USAGE;
}
