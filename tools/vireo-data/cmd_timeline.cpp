// vireo-data timeline: every moment of a section as a viewer sees it, from a
// run of the program itself, and the pacing rules over them.
#include <cstdio>
#include <cstdlib>

#include "assembler.h"
#include "command_line.h"
#include "content_folder.h"
#include "data_items.h"
#include "source_lines.h"
#include "timeline.h"
#include "traced_run.h"

namespace {

const char kUsage[] =
    "usage: vireo-data timeline FILE [--section N] [--machine pc|handheld]\n"
    "                           [--names CONTENT-DIR] [--tsv] [--strict] [--program PATH]\n"
    "\n"
    "Runs the program (47demo beside the toolkit, or --program) on the data file,\n"
    "on the virtual clock with no screen, and lists every moment of each section\n"
    "(of section N alone with --section, 0 to 8 or its name): when the screen\n"
    "changes, in which page, by which action, the words it brings, and how long\n"
    "it stands before the next change. Section 0 plays from the program's start;\n"
    "any other is chosen by its letter as a key at tick 2. Page markers and\n"
    "snapshots, whose screens the print-out prints, are listed too, and the menu\n"
    "at the end.\n"
    "\n"
    "Then the pacing rules, as notes: a moment that adds words stands at least 3 s\n"
    "before anything new but a blink comes, and its words stay a second for every\n"
    "three; what follows within a second is part of the same moment; a\n"
    "page's finished screen stands at least 3 s, the last page's 5 s before the\n"
    "menu; nothing stands still more than 6 s beyond what the words on the screen\n"
    "need; a section lasts 90 to 150 s at speed 0.\n"
    "\n"
    "--names takes the names of pictures and screens, and the script lines, from\n"
    "the content folder the file was built from. --tsv writes one tab-separated\n"
    "row per moment instead of the table, with a header line. --strict makes\n"
    "every note an error. Exit code 0, or 1 when the program cannot be run, the\n"
    "trace does not follow the data file, or (with --strict) a rule is broken.\n";

// Indexed by section number: the key event run_timeline sends to choose that section, so the order
// must match kTitles.
constexpr char kLetters[SCRIPT_COUNT] = {'I', 'L', 'C', 'A', 'P', 'M', 'F', 'H', 'S'};
constexpr uint64_t KEY_TICK = 2;
// The multiplication is done in 64 bits before the division, which rounds down: 357954600 / 65536
// gives 5461 ticks.
constexpr uint64_t RUN_TICKS = 300 * 1193182ull / 65536;  // five minutes for a section

const char* const kTitles[SCRIPT_COUNT] = {"Intro", "Sheet", "Link", "Plan", "Cards",
                                           "Note",  "Drive", "Numbers", "Config"};

// Accepts the plain decimal number or the exact name, so "3" matches but "03" does not. n is left
// as it was when nothing matches.
bool section_number(const std::string& s, int& n) {
    for (int i = 0; i < SCRIPT_COUNT; ++i)
        if (s == std::to_string(i) || s == script_names[i]) return n = i, true;
    return false;
}

// The script's lines, for a source line beside each moment.
struct ScriptLines {
    std::string file;
    AssembledScript assembled;
    bool ok = false;

    // 0 means that no source line is known: the table then leaves its column blank, and a pacing
    // note names the section instead of a file.
    int line(size_t pos) const { return ok ? line_of_offset(assembled, pos) : 0; }
};

// A section whose script is absent, unreadable or does not assemble comes back with ok false. Its
// timeline is still printed, only without line numbers, because err and d stay local to this
// function.
ScriptLines script_lines(const ContentFolder& cf, int n) {
    ScriptLines s;
    for (const SourceFile& f : cf.scripts) {
        if (f.number != n) continue;
        std::vector<std::string> lines;
        std::string err;
        Diagnostics d;
        s.file = f.path;
        // Both steps must succeed, since line() looks offsets up in assembled as soon as ok is
        // set.
        s.ok = read_text_lines(f.path, lines, err) &&
               assemble_script(lines, f.path, script_sizes[n], cf.names, s.assembled, d);
    }
    return s;
}

const char* kind_name(Moment::Kind k) {
    switch (k) {
        case Moment::Kind::page: return "page";
        case Moment::Kind::snapshot: return "snapshot";
        case Moment::Kind::menu: return "menu";
        default: return "change";
    }
}

// The program's lines, each begun with a new line, as one line of the toolkit's.
std::string one_line(const std::string& text) {
    // "\nNo file\n\nStop\n" becomes "No file Stop": a newline adds a blank only after other text,
    // and the last blank is cut off. Other control characters are dropped. The cast keeps bytes
    // from 0x80 up, which a signed char would turn negative and so below 0x20.
    std::string s;
    for (char c : text) {
        if (c == '\n') {
            if (!s.empty() && s.back() != ' ') s += ' ';
        } else if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) {
            s += c;
        }
    }
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// The separator goes in front of a text only once something has been gathered, so a single text
// comes back unchanged.
std::string joined(const std::vector<std::string>& texts, const char* between) {
    std::string s;
    for (const std::string& t : texts) s += (s.empty() ? "" : between) + t;
    return s;
}

void print_table(const Timeline& t, const ScriptLines& lines, const char* machine) {
    std::printf("%s (section %d) on the %s: %s from its start to the %s\n", kTitles[t.section], t.section,
                machine, clock_text(seconds(t.end - t.begin)).c_str(),
                t.reached_menu ? "menu" : "end of the run, without reaching the menu");
    std::printf("    time  page  stands  line  action / words\n");
    for (const Moment& m : t.moments) {
        // Page markers, snapshots and the menu are not changes of the screen, so they get no
        // standing time and are set off by dashes.
        const bool marker = m.kind != Moment::Kind::change;
        // Standing time runs from the end of a moment to the start of the next, so the time spent
        // drawing it is not counted.
        const std::string stands = marker ? "" : strf("%.1f", seconds(m.next - m.done));
        const int line = lines.line(m.pos);
        std::printf("  %6s  %4d  %6s  %4s  %s%s%s\n", clock_text(seconds(m.start - t.begin)).c_str(), m.page,
                    stands.c_str(), line ? std::to_string(line).c_str() : "", marker ? "-- " : "",
                    m.action.c_str(), marker ? " --" : "");
        // The columns before the action take 30 characters, so 32 blanks set the words two further
        // in than the action.
        if (!m.texts.empty())
            std::printf("%32s\"%s\" (%d word%s)\n", "", joined(m.texts, "\" / \"").c_str(), m.words,
                        m.words == 1 ? "" : "s");
    }
    std::printf("\n");
}

void print_tsv(const Timeline& t, const ScriptLines& lines, bool header) {
    if (header)
        std::printf("section\tpage\ttick\tperiods\tseconds\tdone\tstands\tkind\taction\tpos\tline\twords\ttexts\n");
    // The tick and periods columns count from the program's start, the three columns of seconds
    // from the section's start or, for stands, from the moment's end. A moment at tick 2 of a
    // section begun by key therefore has 0.000 seconds. The casts match %llu whatever type
    // uint64_t is.
    for (const Moment& m : t.moments)
        std::printf("%d\t%d\t%llu\t%llu\t%.3f\t%.3f\t%.3f\t%s\t%s\t%zu\t%d\t%d\t%s\n", t.section, m.page,
                    static_cast<unsigned long long>(m.start / PERIODS_PER_TICK),
                    static_cast<unsigned long long>(m.start), seconds(m.start - t.begin), seconds(m.done - t.begin),
                    seconds(m.next - m.done), kind_name(m.kind), m.kind == Moment::Kind::change ? m.action.c_str() : kind_name(m.kind),
                    m.pos, lines.line(m.pos), m.words, joined(m.texts, " / ").c_str());
}

}  // namespace

int run_timeline(int argc, char** argv) {
    CommandLine cl;
    std::string err;
    // Parsing starts at argv[2], after the program and the subcommand. A missing file is noticed
    // here and not by the parser, so err is empty in that case and the message falls back to
    // "which file?".
    if (!parse_command_line(argc, argv, 2, {"--section", "--machine", "--names", "--program"}, {"--tsv", "--strict"},
                            1, cl, err) ||
        (!cl.help && cl.operands.empty())) {
        std::fprintf(stderr, "vireo-data timeline: %s\n\n%s", err.empty() ? "which file?" : err.c_str(), kUsage);
        return EXIT_USAGE;
    }
    if (cl.help) return std::fputs(kUsage, stdout), 0;
    const std::string machine = cl.get("--machine", "pc");
    // -1 selects every section; section_number overwrites it in the condition below.
    int only = -1;
    if ((machine != "pc" && machine != "handheld") ||
        (cl.has("--section") && !section_number(cl.get("--section", ""), only))) {
        std::fprintf(stderr, "vireo-data timeline: %s\n\n%s",
                     machine != "pc" && machine != "handheld" ? "--machine is pc or handheld"
                                                              : "--section is 0 to 8 or a section's name",
                     kUsage);
        return EXIT_USAGE;
    }
    const std::string& file = cl.operands[0];
    std::vector<uint8_t> bytes;
    DataItems items;
    if (!load_data_file(file, bytes, items)) return EXIT_PROBLEMS;
    ContentFolder cf;
    Diagnostics d;
    // The same d later collects the pacing notes, so anything a successful scan noted is printed
    // together with them at the end.
    if (cl.has("--names") && !scan_content(cl.get("--names", ""), cf, d)) return d.print(), EXIT_PROBLEMS;
    const std::string program = cl.get("--program", program_beside_toolkit());
    const bool tsv = cl.has("--tsv");
    bool first = true;

    // Each section is played by a separate run of the program, so one section's run cannot affect
    // the timing of another.
    for (int n = 0; n < SCRIPT_COUNT; ++n) {
        if (only >= 0 && n != only) continue;
        const uint64_t begin_tick = n == 0 ? 0 : KEY_TICK;
        // Section 3 gets the events "2 key A" and "5463 break", section 0 only "5461 break". The
        // break ends a run that would otherwise go on past the time allowed.
        std::string events = n == 0 ? "" : strf("%llu key %c\n", static_cast<unsigned long long>(KEY_TICK), kLetters[n]);
        events += strf("%llu break\n", static_cast<unsigned long long>(begin_tick + RUN_TICKS));
        TracedRun run;
        std::vector<TraceLine> trace;
        Timeline t;
        // Each step uses the result of the one before, and || stops at the first failure, so err
        // holds that step's reason. The start is converted from ticks to periods, the unit of the
        // moments. A failure ends the whole command, not just this section.
        if (!run_traced(program, file, machine.c_str(), events, run, err) || !parse_trace(run.trace, trace, err) ||
            !make_timeline(n, items, cf.names, trace, begin_tick * PERIODS_PER_TICK, t, err)) {
            std::fprintf(stderr, "vireo-data timeline: %s: %s\n", kTitles[n], err.c_str());
            return EXIT_PROBLEMS;
        }
        const ScriptLines lines = cl.has("--names") ? script_lines(cf, n) : ScriptLines{};
        if (tsv) print_tsv(t, lines, first);
        else print_table(t, lines, machine.c_str());
        first = false;
        // A run that ended before the menu: what the program said is the reason.
        if (!t.reached_menu && !run.output.empty() && run.output.find("Thank you") == std::string::npos) {
            // This counts as an error even without --strict, so the exit code is 1. The timeline
            // up to that point has already been printed.
            d.error(kTitles[n], "the program stopped before the menu, saying: " + one_line(run.output));
            // The pacing rules are skipped, because a run cut short would break them for reasons
            // that have nothing to do with the script.
            continue;
        }
        for (const PacingNote& p : pacing_notes(t)) {
            // A negative page marks a note on the section as a whole, which has no position to
            // look up.
            const int line = p.page < 0 ? 0 : lines.line(p.pos);
            const std::string when = strf("page %d, %s", p.page, clock_text(seconds(p.at - t.begin)).c_str());
            // With a known line the note is placed at file and line, and the page and time move
            // into the message below. Without one they follow the section's title, except in a
            // note on the whole section, which shows the title alone.
            const std::string where = line ? at_line(lines.file, line)
                                      : p.page < 0 ? std::string(kTitles[n])
                                                   : std::string(kTitles[n]) + ", " + when;
            const std::string what =
                (line ? when + ": " : "") + p.what + (p.texts.empty() ? "" : ": " + p.texts);
            if (cl.has("--strict")) d.error(where, what);
            else d.note(where, what);
        }
    }
    // Standard output may be buffered while the messages go to standard error, so it is flushed
    // first to keep the timelines ahead of the notes when both reach the same terminal.
    std::fflush(stdout);
    d.print();
    return d.ok() ? 0 : EXIT_PROBLEMS;
}
