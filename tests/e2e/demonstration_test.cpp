// The demonstration as it is built from content/: its data file passes the
// toolkit's check with every item in use, and every section runs on both
// machines on the virtual clock, unattended to the menu, and page by page with
// the Down and Up keys, without a fatal exit; left alone, the menu brings the
// Intro back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "data/directory.h"
#include "demo_run.h"
#include "support/pcl_pictures.h"
#include "tables/script_language.h"
#include "timeline_rows.h"

namespace {

using namespace demo_run;

constexpr uint32_t SCRIPT_SECTION = 120055 + 17212;
constexpr char kLetters[9] = {'I', 'L', 'C', 'A', 'P', 'M', 'F', 'H', 'S'};
const char* const kNames[9] = {"Intro", "Sheet", "Link", "Plan", "Cards",
                               "Note",  "Drive", "Numbers", "Config"};

// One action of a script: where it starts, its token and its operands.
struct Act {
    size_t pos = 0;
    uint8_t token = 0;
    std::vector<uint8_t> ops;
};

std::vector<Act> actions_of(const std::string& s) {
    std::vector<Act> acts;
    const auto* bytes = reinterpret_cast<const uint8_t*>(s.data());
    for (size_t pos = 0; pos + 1 < s.size() && bytes[pos] == ACTION_START;) {
        const size_t n = action_length(bytes + pos, s.size() - pos);
        if (n == 0 || pos + n > s.size()) break;
        Act a;
        a.pos = pos;
        a.token = bytes[pos + 1];
        a.ops.assign(s.begin() + pos + 2, s.begin() + pos + n - 1);
        acts.push_back(a);
        pos += n;
    }
    return acts;
}

// The built demonstration's data file and its scripts.
struct Demo {
    std::string file;
    std::vector<Act> scripts[9];

    static const Demo& get() {
        static Demo d = [] {
            Demo d;
            d.file = read_file(out_dir() + "/47demo.dat");
            if (d.file.size() != DATA_FILE_LENGTH) return d;
            for (int n = 0; n < 9; ++n)
                d.scripts[n] = actions_of(d.file.substr(SCRIPT_SECTION + script_offsets[n], script_sizes[n]));
            return d;
        }();
        return d;
    }
    bool built() const { return file.size() == DATA_FILE_LENGTH; }
};

// The section's pages as the timeline of the built file gives them: the
// ticks from the section's start to its first page marker (the title), from
// each marker to the next or to the menu, and to the menu in all.
struct Pages {
    int prelude = 0;
    std::vector<int> length;
    int total = 0;
};

const std::vector<TimelineRow>& built_timeline(const char* machine) {
    static std::map<std::string, std::vector<TimelineRow>> timelines;
    auto it = timelines.find(machine);
    if (it == timelines.end()) {
        TimelineResult t = read_timeline(out_dir() + "/47demo.dat", {"--machine", machine});
        EXPECT_EQ(t.run.exit_code, 0) << t.run.err;
        it = timelines.emplace(machine, t.rows).first;
    }
    return it->second;
}

// The timeline plays section 0 from the program's start and every other from
// its letter at this tick.
constexpr int KEY_TICK = 2;

Pages pages_of(int section, const char* machine) {
    Pages p;
    const int start = section == 0 ? 0 : KEY_TICK;
    int last = start;
    for (const TimelineRow& r : built_timeline(machine)) {
        if (r.section != section || (r.kind != "page" && r.kind != "menu")) continue;
        const int at = static_cast<int>(r.tick);
        if (r.page == 1 && r.kind == "page") p.prelude = at - start;
        else p.length.push_back(at - last);
        last = at;
        if (r.kind == "menu") p.total = at - start;
    }
    return p;
}

std::string key_at(int tick, const std::string& key) { return std::to_string(tick) + " key " + key + "\n"; }

class Demonstration : public DemoRun {
protected:
    void SetUp() override {
        DemoRun::SetUp();
        if (!Demo::get().built()) GTEST_SKIP() << "the demonstration's data file is not built";
    }
    // Runs the built demonstration with the events given, on one machine.
    RunResult run_built(const std::string& events, const char* machine) {
        write_file(dir + "/47demo.dat", Demo::get().file);
        write_file(dir + "/events.txt", events);
        RunOptions o;
        o.cwd = dir;
        o.env = {{"VIREO_MACHINE", machine}, {"VIREO_CLOCK", "virtual"}, {"VIREO_INPUT", dir + "/events.txt"}};
        return run_program(demo_program(), o);
    }
    static std::string goodbye(const char* machine) { return std::string(machine) == "pc" ? farewell : ""; }

    // The menu as it first appears after Esc, its arrow on the Intro.
    std::vector<bool> menu_screen(const char* machine) {
        RunResult r = run_built(key_at(1, "Esc") + shot_at(6, "menu") + "8 break\n", machine);
        EXPECT_EQ(r.out, goodbye(machine));
        Shot s = read_shot(shot_path("menu"));
        EXPECT_TRUE(s.ok);
        return s.px;
    }
};

// The menu is on the screen: everything but the arrow beside the first item
// (which blinks) is as the menu first showed it.
bool shows_menu(const Shot& s, const std::vector<bool>& menu) {
    if (!s.ok || menu.size() != s.px.size()) return false;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 240; ++x) {
            if (x >= 3 && x < 16 && y >= 6 && y < 16) continue;
            if (s.dark(x, y) != menu[static_cast<size_t>(y) * 240 + x]) return false;
        }
    return true;
}

TEST(BuiltDemonstration, PassesTheCheckWithEveryItemInUse) {
    if (!Demo::get().built()) GTEST_SKIP() << "the demonstration's data file is not built";
    RunOptions o;
    o.args = {"check", out_dir() + "/47demo.dat"};
    RunResult r = run_program(out_dir() + "/vireo-data", o);
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    // The only notes the check may give are of unused items; there must be none.
    EXPECT_EQ(r.err, "");
}

// The built demonstration keeps the pacing and legibility rules: every moment
// stands long enough to read, no page or section is too short or too long, no
// highlight eats a letter and no label touches an edge, on both machines.
TEST(BuiltDemonstration, KeepsThePacingAndLegibilityRules) {
    if (!Demo::get().built()) GTEST_SKIP() << "the demonstration's data file is not built";
    RunOptions o;
    o.args = {"check", out_dir() + "/47demo.dat", "--sources", std::string(VIREO_SOURCE_DIR) + "/content",
              "--strict"};
    RunResult check = run_program(out_dir() + "/vireo-data", o);
    EXPECT_EQ(check.exit_code, 0) << check.err;
    for (const char* machine : {"pc", "handheld"}) {
        o.args = {"timeline", out_dir() + "/47demo.dat", "--machine", machine, "--strict"};
        RunResult timeline = run_program(out_dir() + "/vireo-data", o);
        EXPECT_EQ(timeline.exit_code, 0) << machine << ":\n" << timeline.err;
    }
}

TEST(BuiltDemonstration, EverySectionHasSixPagesAndEveryActionOfTheLanguageIsUsed) {
    const Demo& d = Demo::get();
    if (!d.built()) GTEST_SKIP() << "the demonstration's data file is not built";
    bool used[256] = {};
    for (int n = 0; n < 9; ++n) {
        const auto& acts = d.scripts[n];
        ASSERT_FALSE(acts.empty()) << kNames[n];
        EXPECT_EQ(acts.back().pos + 3 + acts.back().ops.size(), script_sizes[n])
            << kNames[n] << ": the actions do not fill the script";
        int pages = 0;
        for (const Act& a : acts) pages += a.token == ACT_PAGE;
        EXPECT_GE(pages, 6) << kNames[n];
        // The title is shown before the first marker, which prints it.
        EXPECT_NE(acts.front().token, ACT_PAGE) << kNames[n] << " begins with a page marker";
        for (const Act& a : acts) used[a.token] = true;
    }
    for (const ScriptAction& a : script_language) EXPECT_TRUE(used[a.token]) << a.name << " appears in no script";
}

struct SectionCase {
    int section;
    const char* machine;
};

class SectionRun : public Demonstration, public ::testing::WithParamInterface<SectionCase> {};

std::vector<SectionCase> all_sections() {
    std::vector<SectionCase> v;
    for (const char* m : {"pc", "handheld"})
        for (int n = 0; n < 9; ++n) v.push_back({n, m});
    return v;
}

// Left alone, the section plays to its end and the menu follows.
TEST_P(SectionRun, PlaysUnattendedToTheMenu) {
    const auto [n, machine] = GetParam();
    const std::vector<bool> menu = menu_screen(machine);
    const Pages p = pages_of(n, machine);
    ASSERT_GT(p.total, 0) << kNames[n] << ": the timeline has no menu";
    const int from = KEY_TICK + p.total * 8 / 10, to = KEY_TICK + p.total + 300;
    std::string events = key_at(KEY_TICK, std::string(1, kLetters[n]));
    for (int t = from; t <= to; t += 10) events += shot_at(t, "t" + std::to_string(t));
    events += std::to_string(to + 1) + " break\n";
    RunResult r = run_built(events, machine);
    EXPECT_EQ(r.out, goodbye(machine)) << kNames[n] << " on the " << machine;
    bool seen = false;
    for (int t = from; t <= to && !seen; t += 10) seen = shows_menu(read_shot(shot_path("t" + std::to_string(t))), menu);
    EXPECT_TRUE(seen) << kNames[n] << " on the " << machine << ": no menu by tick " << to
                      << " (about " << p.total << " ticks expected)";
}

// Down from the first page through every page ends the section; from the last
// page Up leads back to the first, and Down again to the end.
TEST_P(SectionRun, DownToTheEndAndUpBackToTheFirstPage) {
    const auto [n, machine] = GetParam();
    const std::vector<bool> menu = menu_screen(machine);
    const Pages p = pages_of(n, machine);
    const int pages = static_cast<int>(p.length.size());
    ASSERT_GE(pages, 1) << kNames[n] << ": the timeline has no pages";
    // Each key comes a while into its page, never after it.
    auto gap = [&](int page) { return std::clamp(p.length[page] / 2, 2, 15); };
    std::string events = key_at(KEY_TICK, std::string(1, kLetters[n]));
    int t = KEY_TICK + p.prelude + 3, page = 0;
    auto press = [&](const char* key, int to) {
        events += key_at(t, key);
        page = to;
        if (page < pages) t += gap(page);
    };
    t += gap(0);
    for (int i = 1; i < pages; ++i) press("Down", i);   // to the last page
    for (int i = pages - 2; i >= 0; --i) press("Up", i);  // back to the first
    for (int i = 1; i <= pages; ++i) press("Down", i);  // and on past the end
    events += shot_at(t + 20, "menu-after") + std::to_string(t + 21) + " break\n";
    RunResult r = run_built(events, machine);
    EXPECT_EQ(r.out, goodbye(machine)) << kNames[n] << " on the " << machine;
    EXPECT_TRUE(shows_menu(read_shot(shot_path("menu-after")), menu))
        << kNames[n] << " on the " << machine << ": the menu, its arrow on the first item, should follow";
}

INSTANTIATE_TEST_SUITE_P(Sections, SectionRun, ::testing::ValuesIn(all_sections()),
                         [](const auto& info) {
                             return std::string(kNames[info.param.section]) + "_" + info.param.machine;
                         });

// Left alone in the menu for about half a minute, the Intro starts again: a
// screen of its first seconds appears once more.
TEST_F(Demonstration, TheMenuTimesOutIntoTheIntro) {
    RunResult fresh = run_built(shot_at(40, "intro") + "41 break\n", "pc");
    EXPECT_EQ(fresh.out, farewell);
    const Shot intro = read_shot(shot_path("intro"));
    ASSERT_TRUE(intro.ok);
    std::string events = key_at(1, "Esc");
    for (int t = 500; t <= 700; ++t) events += shot_at(t, "t" + std::to_string(t));
    events += "701 break\n";
    RunResult r = run_built(events, "pc");
    EXPECT_EQ(r.out, farewell);
    bool again = false;
    for (int t = 500; t <= 700 && !again; ++t)
        again = read_shot(shot_path("t" + std::to_string(t))).differences(intro.px) == 0;
    EXPECT_TRUE(again) << "the Intro's screen of tick 40 did not come back between ticks 500 and 700";
}

// The speed screen's knob moves over the scale through all nine levels and
// leaves it as it was drawn: every level restores the piece under the knob.
TEST_F(Demonstration, TheSpeedKnobLeavesNoTraceOnTheScale) {
    std::string events = key_at(1, "F4") + shot_at(4, "level0");
    const char* keys[] = {"Up", "Up", "Up", "Up", "Down", "Down", "Down", "Down",
                          "Down", "Down", "Down", "Down", "Up", "Up", "Up", "Up"};
    int level = 0, t = 5;
    std::vector<int> levels;
    for (const char* k : keys) {
        events += key_at(t, k) + shot_at(t + 2, "k" + std::to_string(t));
        level += std::string(k) == "Up" ? -1 : 1;
        levels.push_back(level);
        t += 4;
    }
    events += std::to_string(t) + " break\n";
    RunResult r = run_built(events, "handheld");
    EXPECT_EQ(r.out, "");
    const Shot start = read_shot(shot_path("level0"));
    ASSERT_TRUE(start.ok);
    auto knob = [](int lv, int x, int y) { return x >= 79 && x < 103 && y >= 57 + 14 * lv && y < 71 + 14 * lv; };
    t = 5;
    for (int lv : levels) {
        const Shot s = read_shot(shot_path("k" + std::to_string(t)));
        ASSERT_TRUE(s.ok);
        int traces = 0;
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 240; ++x)
                if (!knob(lv, x, y) && !knob(0, x, y)) traces += s.dark(x, y) != start.dark(x, y);
        EXPECT_EQ(traces, 0) << "level " << lv;
        t += 4;
    }
    EXPECT_EQ(read_shot(shot_path("k" + std::to_string(t - 4))).differences(start.px), 0) << "back at level 0";
}

// The print run: every section's first picture shows that section, neither
// the menu it was chosen from nor an empty screen, and the whole run prints
// some two hundred screens.
TEST_F(Demonstration, ThePrintOutStartsEverySectionWithItsOwnScreen) {
    const std::vector<bool> menu = menu_screen("pc");
    write_file(dir + "/47demo.dat", Demo::get().file);
    RunOptions o = print_options(dir, "y");
    RunResult r = run_program(demo_program(), o);
    EXPECT_EQ(r.out, std::string(print_question) + farewell);
    const std::vector<PrintedPicture> pictures = printed_pictures(read_file(dir + "/47demo.pcl"));
    EXPECT_GT(pictures.size(), 150u);
    int firsts = 0;
    for (const PrintedPicture& p : pictures) {
        if (p.caption.size() < 4 || p.caption.compare(p.caption.size() - 3, 3, "000") != 0) continue;
        ++firsts;
        ASSERT_EQ(p.rows.size(), 3840u) << p.caption;
        Shot s;
        s.ok = true;
        s.px.resize(240 * 128);
        for (int i = 0; i < 240 * 128; ++i) s.px[i] = (static_cast<uint8_t>(p.rows[i / 8]) >> (7 - i % 8)) & 1;
        EXPECT_FALSE(shows_menu(s, menu)) << p.caption << " is the menu";
        EXPECT_GT(s.dark_count(), 0) << p.caption << " is an empty screen";
    }
    EXPECT_EQ(firsts, 9);
}

// The print-out's caption times, in whole seconds since the start, one per
// picture in the order printed: the last "MM:SS" before each raster.
std::vector<int> caption_seconds(const std::string& pcl) {
    std::vector<int> times;
    for (size_t at = pcl.find("\x1b*r1A"); at != std::string::npos; at = pcl.find("\x1b*r1A", at + 1)) {
        const size_t colon = pcl.rfind(':', at);
        size_t m = colon;
        while (m > 0 && std::isdigit(static_cast<unsigned char>(pcl[m - 1]))) --m;
        times.push_back(colon == std::string::npos ? -1
                                                   : std::stoi(pcl.substr(m, colon - m)) * 60 +
                                                         std::stoi(pcl.substr(colon + 1, 2)));
    }
    return times;
}

// The timeline lists each screen the print-out prints (the page markers and
// the snapshots) at the time its caption gives, to the second: the Intro's
// from the program's start, as the print run plays it first; every other
// section's counted from the section's first picture, as the print run comes
// to each section through the menu.
TEST_F(Demonstration, TheTimelineAgreesWithThePrintOut) {
    write_file(dir + "/47demo.dat", Demo::get().file);
    RunResult r = run_program(demo_program(), print_options(dir, "y"));
    ASSERT_EQ(r.out, std::string(print_question) + farewell);
    const std::string pcl = read_file(dir + "/47demo.pcl");
    const std::vector<PrintedPicture> pictures = printed_pictures(pcl);
    const std::vector<int> times = caption_seconds(pcl);
    ASSERT_EQ(pictures.size(), times.size());
    std::vector<const TimelineRow*> printed;
    for (const TimelineRow& row : built_timeline("pc"))
        if (row.kind == "page" || row.kind == "snapshot") printed.push_back(&row);
    ASSERT_EQ(printed.size(), pictures.size()) << "the timeline lists as many printed screens as are printed";
    size_t first = 0;
    for (size_t i = 0; i < printed.size(); ++i) {
        const TimelineRow& row = *printed[i];
        ASSERT_EQ(pictures[i].caption.substr(0, pictures[i].caption.size() - 4), kNames[row.section]) << i;
        if (i == 0 || printed[i - 1]->section != row.section) first = i;
        if (row.section == 0) {
            EXPECT_EQ(times[i], static_cast<int>(row.seconds)) << pictures[i].caption;
        } else {
            const double timeline = row.seconds - printed[first]->seconds;
            const int print = times[i] - times[first];
            EXPECT_LT(std::abs(timeline - print), 1.0) << pictures[i].caption << ": the timeline " << timeline
                                                       << " s after the section's first picture, the print-out "
                                                       << print << " s";
        }
    }
}

}  // namespace
