// The timeline of a section: every moment the screen changes as a viewer sees
// it, read from the machine's trace of a real run of the program (VIREO_TRACE),
// never from a model of how long the actions take. The trace says, at each
// wait, what the screen is (a hash) and where the interpreter stands in its
// script; the script's own actions then tell which action made each change
// and which words it brought: the text screens' rows and the labels' strings.
//
// Use:
//   std::vector<TraceLine> trace;  parse_trace(text, trace, err);
//   Timeline t;  make_timeline(section, items, names, trace, begin, t, err);
//   for (const PacingNote& n : pacing_notes(t)) ...
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data_items.h"
#include "item_names.h"

constexpr double PERIODS_PER_SECOND = 1193182.0;  // the timer chip's input
constexpr uint64_t PERIODS_PER_TICK = 65536;

// One line of the trace: "PERIODS HASH script POS END" (or "PERIODS HASH start"
// before the program has a script).
struct TraceLine {
    uint64_t periods = 0;
    uint64_t hash = 0;
    bool in_script = false;
    size_t pos = 0, end = 0;
};

// False with err naming the line when the text is not a trace.
bool parse_trace(const std::string& text, std::vector<TraceLine>& out, std::string& err);

struct Moment {
    enum class Kind {
        change,    // an action changed the screen
        page,      // a page marker was performed (the print-out prints the screen here)
        snapshot,  // a snapshot was performed (printed too)
        menu,      // the script ran out: the menu is on the screen
    };
    Kind kind = Kind::change;
    int page = 0;          // 0 for the title (before the first page marker), k for the k-th page
    size_t pos = 0;        // where its action starts in the script
    std::string action;    // the action and what it shows ("load_wipe sheet-title")
    uint64_t start = 0;    // periods since the program started: its first change, or when performed
    uint64_t done = 0;     // its last change (start for a marker)
    uint64_t next = 0;     // the next change of the screen after done (the end of the run when none)
    std::vector<std::string> texts;  // the texts it adds: label strings, key cap labels, text rows
    int words = 0;                   // the words among them
    bool clears = false;   // it takes away whatever words were on the screen (a whole new screen)
    bool blinks = false;   // it only blinks what is on the screen (nothing new to look at)
};

struct Timeline {
    int section = 0;
    uint64_t begin = 0;   // periods: the section's script began
    uint64_t end = 0;     // periods: the menu appeared (the run's last traced time when it never did)
    bool reached_menu = false;
    std::vector<Moment> moments;  // in the order they happened
};

// The timeline of section's run in trace, which began it at begin (periods).
// False with err when the trace does not follow the script (another data file).
bool make_timeline(int section, const DataItems& items, const ItemNames& names,
                   const std::vector<TraceLine>& trace, uint64_t begin, Timeline& out, std::string& err);

// Sets each moment's next: the start of the next change of the screen after
// it (the menu's included), or the timeline's end.
void set_next_changes(Timeline& t);

double seconds(uint64_t periods);
// "1:05.3"
std::string clock_text(double seconds);

// What reads too fast or stands still too long.
struct PacingNote {
    int page = 0;        // -1 for the whole section
    uint64_t at = 0;     // periods since the program started
    size_t pos = 0;      // the action's place in the script
    std::string what;
    std::string texts;   // the words concerned, quoted
};

// The pacing rules: a moment that adds words stands at least 3 s before
// anything new but a blink comes, and its words stay a second for every three; a page's
// finished screen stands 3 s, the last one 5 s before the menu; nothing stands
// still more than 6 s beyond what its words need; a section lasts 90 to 150 s.
std::vector<PacingNote> pacing_notes(const Timeline& t);
