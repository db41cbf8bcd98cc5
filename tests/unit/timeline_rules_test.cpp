// The pacing rules over timelines made by hand: what each rule notes, and the
// near misses it leaves alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "timeline.h"

namespace {

// The cast drops any part of a period, so a time such as 1.1 s lands on the whole period at or
// just below it.
uint64_t at(double s) { return static_cast<uint64_t>(s * PERIODS_PER_SECOND); }

// A moment: kind, page, when it starts and ends (seconds), its words.
Moment moment(Moment::Kind kind, int page, double start, double done, int words = 0, bool clears = false) {
    Moment m;
    m.kind = kind;
    m.page = page;
    m.start = at(start);
    m.done = at(done);
    m.words = words;
    m.clears = clears;
    // The text is made from the count, so two moments of three words both carry "w3". A moment
    // without words keeps an empty list.
    if (words > 0) m.texts = {"w" + std::to_string(words)};
    return m;
}

Timeline timeline(std::vector<Moment> ms, double end) {
    Timeline t;
    t.moments = std::move(ms);
    t.reached_menu = true;
    t.end = at(end);
    // This comes last because it works over the moments already in the timeline.
    set_next_changes(t);
    return t;
}

// Notes with a negative page concern the section's whole length. They are left out here because
// these timelines last 12 to 41 s, far below the 90 s a section needs, and each would carry one.
std::string notes_of(const Timeline& t) {
    std::string s;
    for (const PacingNote& n : pacing_notes(t))
        if (n.page >= 0) s += "[" + std::to_string(n.page) + "] " + n.what + "\n";
    return s;
}

using K = Moment::Kind;

struct Case {
    const char* name;
    std::vector<Moment> moments;
    double end;
    const char* expected;  // the notes, one a line; empty for none
};

TEST(PacingRules, NoteWhatAViewerCannotReadAndLeaveTheRest) {
    // In the second case the captions start at 1 s and 3 s, so the first stands 2.0 s; in the
    // first case the gap is 0.1 s and draws no note. Thirty words need 30 / 3 = 10 s. A finished
    // screen stands until the next page's first change, not its page moment: 8.5 - 6 = 2.5 s. In
    // the last case the words' 10 s are over before the change at 15 s, so all 20 s up to 35 s are
    // dead time.
    const Case cases[] = {
        {"a caption in two lines is read as one",
         {moment(K::change, 1, 0, 0, 0, true), moment(K::change, 1, 1, 1, 3), moment(K::change, 1, 1.1, 1.1, 3),
          moment(K::page, 2, 8, 8), moment(K::change, 2, 8, 8, 0, true), moment(K::menu, 2, 14, 14)},
         14, ""},
        {"a caption the next words follow too soon",
         {moment(K::change, 1, 0, 0, 0, true), moment(K::change, 1, 1, 1, 3), moment(K::change, 1, 3, 3, 3),
          moment(K::page, 2, 8, 8), moment(K::change, 2, 8, 8, 0, true), moment(K::menu, 2, 14, 14)},
         14, "[1] 3 words stand 2.0 s before what comes next: at least 3 s\n"},
        {"words taken away before they can be read",
         {moment(K::change, 1, 0, 0, 30, true), moment(K::page, 2, 6, 6), moment(K::change, 2, 6, 6, 0, true),
          moment(K::menu, 2, 12, 12)},
         12, "[1] 30 words stay 6.0 s: they need 10.0 s, a second for every three\n"},
        {"a finished page that stands too short, and the last page before the menu",
         {moment(K::change, 1, 0, 0, 0, true), moment(K::change, 1, 2, 2, 9), moment(K::change, 1, 6, 6),
          moment(K::page, 2, 8, 8), moment(K::change, 2, 8.5, 8.5, 0, true), moment(K::menu, 2, 12, 12)},
         12,
         "[1] the page's finished screen stands 2.5 s: at least 3 s\n"
         "[2] the last page's finished screen stands 3.5 s before the menu: at least 5 s\n"},
        {"dead time counts beyond what the words need",
         {moment(K::change, 1, 0, 0, 30, true), moment(K::change, 1, 15, 15), moment(K::page, 2, 35, 35),
          moment(K::change, 2, 35, 35, 0, true), moment(K::menu, 2, 41, 41)},
         41, "[1] nothing changes for 20.0 s, 20.0 s beyond what the words on the screen need\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(notes_of(timeline(c.moments, c.end)), c.expected) << c.name;
}

TEST(PacingRules, ASectionLastsNinetyToHundredFiftySeconds) {
    for (double length : {89.0, 90.0, 150.0, 151.0}) {
        Timeline t = timeline({moment(K::change, 0, 0, 0, 0, true), moment(K::menu, 0, length, length)}, length);
        bool noted = false;
        // Only notes with a negative page count, so a note about page 0 itself cannot pass for one
        // on the length. Both limits, 90 and 150 s, are still allowed.
        for (const PacingNote& n : pacing_notes(t)) noted |= n.page < 0;
        EXPECT_EQ(noted, length < 90 || length > 150) << length;
    }
}

TEST(TraceLines, AreReadOrRefusedWithTheirLine) {
    std::vector<TraceLine> lines;
    std::string err;
    ASSERT_TRUE(parse_trace("# VIREO trace\n0 00000000000000FF start\n65536 0A script 12 720\n", lines, err)) << err;
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_FALSE(lines[0].in_script);
    EXPECT_EQ(lines[1].hash, 10u);
    EXPECT_EQ(lines[1].pos, 12u);
    EXPECT_EQ(lines[1].end, 720u);
    // In turn: a position beyond the script's end, a missing end, a time that is no number, a word
    // too many after start, a time earlier than the line before, and a hash that is not
    // hexadecimal.
    for (const char* bad : {"5 0A script 800 720\n", "5 0A script 1\n", "x 0A start\n", "5 0A start 7\n",
                            "9 0A start\n5 0A start\n", "5 zz start\n"}) {
        EXPECT_FALSE(parse_trace(bad, lines, err)) << bad;
        EXPECT_NE(err.find("line "), std::string::npos) << err;
    }
}

}  // namespace
