// The command line of one subcommand: its operands, and its options, some of
// which take a value ("-o FILE", "--names DIR") and some not ("--all").
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

struct CommandLine {
    std::vector<std::string> operands;
    std::map<std::string, std::string> options;  // flags map to ""
    bool help = false;

    bool has(const std::string& o) const { return options.count(o) != 0; }
    std::string get(const std::string& o, const std::string& otherwise) const {
        auto it = options.find(o);
        return it == options.end() ? otherwise : it->second;
    }
};

// Parses argv[first..argc); false with err on an unknown option, a missing
// value, or more operands than max_operands.
bool parse_command_line(int argc, char** argv, int first, const std::set<std::string>& with_value,
                        const std::set<std::string>& flags, size_t max_operands, CommandLine& out,
                        std::string& err);

// Every subcommand: its arguments after the subcommand's name; returns the exit code.
int run_build(int argc, char** argv);
int run_check(int argc, char** argv);
int run_list(int argc, char** argv);
int run_export(int argc, char** argv);
int run_disasm(int argc, char** argv);
int run_timeline(int argc, char** argv);

// Exit codes: 0 done, 1 problems found or a failure, 2 a wrong command line.
constexpr int EXIT_PROBLEMS = 1;
constexpr int EXIT_USAGE = 2;
