/*
 * Sorts a subcommand's arguments into options and operands in one pass, stopping at the first
 * unknown option or missing value.
 */
#include "command_line.h"

bool parse_command_line(int argc, char** argv, int first, const std::set<std::string>& with_value,
                        const std::set<std::string>& flags, size_t max_operands, CommandLine& out,
                        std::string& err) {
    out = CommandLine{};
    for (int i = first; i < argc; i++) {
        std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            out.help = true;
        } else if (with_value.count(a)) {
            if (i + 1 >= argc) {
                err = a + " needs a value";
                return false;
            }
            // The next argument is taken whatever it looks like, so "-o -x" stores "-x"; a
            // repeated option keeps its last value.
            out.options[a] = argv[++i];
        } else if (flags.count(a)) {
            out.options[a] = "";
        } else if (a.size() > 1 && a[0] == '-') {
            err = "unknown option " + a;
            return false;
        } else {
            // A lone "-" also lands here, as an operand.
            out.operands.push_back(a);
        }
    }
    if (out.operands.size() > max_operands && !out.help) {
        err = "one operand too many: " + out.operands[max_operands];
        return false;
    }
    return true;
}
