// The toolkit's timeline, from runs of the program on a small data file whose
// moments are known: each change of the screen with its page, action, words
// and stand, the markers the print-out prints, the menu at the end, and the
// pacing rules that a too quick caption, a short last page and a short section
// break.
#include <gtest/gtest.h>

#include "demo_run.h"
#include "timeline_rows.h"

namespace {

using namespace demo_run;

constexpr double TICK_SECONDS = 65536.0 / 1193182.0;

std::vector<uint8_t> text(uint8_t token, uint8_t x, uint8_t y, const std::string& s) {
    std::vector<uint8_t> ops = {x, y, static_cast<uint8_t>(s.size())};
    for (char c : s) ops.push_back(static_cast<uint8_t>(c - 32));
    return action(token, ops);
}

class TimelineRun : public DemoRun {
protected:
    // Section 1: a title, a page with a caption in two lines (the second
    // follows the first too soon), a page with a picture and a snapshot.
    void SetUp() override {
        DemoRun::SetUp();
        Script s;
        s.load_show(16, PICTURE_A);
        s.pause(60);
        const size_t first = s.page();
        s.clear();
        s.add(text(ACT_TEXT_AT, 10, 20, "Good morning"));
        s.pause(80);
        s.add(text(ACT_TEXT_NEXT, 0, 14, "from the Vireo team"));
        s.pause(10);
        const size_t second = s.page();
        s.set_forward(first, second);
        s.load_show(16, PICTURE_B);
        s.pause(30);
        s.add(action(ACT_SNAPSHOT));
        set_script(1, s);
        std::string err;
        ASSERT_TRUE(write_data_file((dir + "/47demo.dat").c_str(), data, err)) << err;
    }

    const TimelineRow* find(const std::vector<TimelineRow>& rows, const std::string& kind, int page) {
        for (const TimelineRow& r : rows)
            if (r.kind == kind && r.page == page) return &r;
        return nullptr;
    }
};

TEST_F(TimelineRun, ListsEveryMomentOfTheSectionInOrder) {
    TimelineResult t = read_timeline(dir + "/47demo.dat", {"--section", "1"});
    ASSERT_EQ(t.run.exit_code, 0) << t.run.err;
    std::vector<std::string> seen;
    for (const TimelineRow& r : t.rows) {
        EXPECT_EQ(r.section, 1);
        seen.push_back(std::to_string(r.page) + " " + (r.kind == "change" ? r.action : r.kind));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"0 load_show picture 7", "1 page", "1 clear", "1 text_at",
                                              "1 text_next", "2 page", "2 load_show picture 8", "2 snapshot",
                                              "2 menu"}));
    ASSERT_EQ(t.rows.size(), seen.size());
    // The section starts with its letter at tick 2; each moment stands as its
    // pause (and the tick after each action) lets it.
    EXPECT_EQ(t.rows[0].tick, 2u);
    EXPECT_NEAR(t.rows[0].stands, 62 * TICK_SECONDS, 2 * TICK_SECONDS);
    EXPECT_NEAR(t.rows[3].stands, 82 * TICK_SECONDS, 2 * TICK_SECONDS);
    EXPECT_NEAR(t.rows[4].seconds - t.rows[3].seconds, 82 * TICK_SECONDS, 2 * TICK_SECONDS);
    EXPECT_EQ(t.rows[3].words, 2);
    EXPECT_EQ(t.rows[3].texts, "Good morning");
    EXPECT_EQ(t.rows[4].words, 4);
    EXPECT_EQ(t.rows[4].texts, "from the Vireo team");
    EXPECT_EQ(t.rows[2].words, 0);
    // The page marker comes as the page before ends, the menu after the last.
    EXPECT_NEAR(t.rows[5].seconds - t.rows[4].seconds, 12 * TICK_SECONDS, 2 * TICK_SECONDS);
    EXPECT_GT(t.rows[8].seconds, t.rows[7].seconds);
}

TEST_F(TimelineRun, NotesWhatReadsTooFastAndStrictMakesThemErrors) {
    TimelineResult t = read_timeline(dir + "/47demo.dat", {"--section", "1"});
    EXPECT_EQ(t.run.exit_code, 0) << t.run.err;
    const std::string& notes = t.run.err;
    // The script's padding, a tick for every few bytes, keeps the last
    // picture on the screen long after its pause.
    for (const char* expected : {
             "note: Sheet, page 1, 0:08.0: 4 words stand 0.7 s before what comes next: at least 3 s: "
             "\"from the Vireo team\"",
             "note: Sheet, page 1, 0:08.0: the page's finished screen stands 0.7 s: at least 3 s",
             "note: Sheet, page 2, 0:08.7: nothing changes for 7.6 s, 7.6 s beyond what the words",
             "the section lasts 0:16.3, outside 90 to 150 s",
         })
        EXPECT_NE(notes.find(expected), std::string::npos) << expected << "\nin:\n" << notes;
    // The caption that stands long enough is not noted, nor the title.
    EXPECT_EQ(notes.find("Good morning"), std::string::npos) << notes;
    EXPECT_EQ(notes.find("page 0"), std::string::npos) << notes;

    TimelineResult strict = read_timeline(dir + "/47demo.dat", {"--section", "1", "--strict"});
    EXPECT_EQ(strict.run.exit_code, 1);
    EXPECT_NE(strict.run.err.find("error: Sheet, page 1"), std::string::npos) << strict.run.err;
}

TEST_F(TimelineRun, RefusesWhatItCannotRun) {
    // The first action of the section without its end byte: the program stops.
    (*data.scripts[1])[5] = 0;
    std::string err;
    ASSERT_TRUE(write_data_file((dir + "/damaged.dat").c_str(), data, err)) << err;
    struct Case {
        std::vector<std::string> args;
        int exit_code;
        const char* says;
    };
    const Case cases[] = {
        {{"timeline", dir + "/none.dat"}, 1, "none.dat"},
        {{"timeline", dir + "/47demo.dat", "--section", "9"}, 2, "--section is 0 to 8"},
        {{"timeline", dir + "/47demo.dat", "--machine", "mac"}, 2, "--machine is pc or handheld"},
        {{"timeline", dir + "/47demo.dat", "--program", dir + "/no-program"}, 1, "cannot run the program"},
        {{"timeline", dir + "/damaged.dat", "--section", "1"}, 1,
         "error: Sheet: the program stopped before the menu, saying: MAIN: Program exit Incorrect ending action byte"},
    };
    for (const Case& c : cases) {
        RunOptions o;
        o.args = c.args;
        RunResult r = run_program(out_dir() + "/vireo-data", o);
        EXPECT_EQ(r.exit_code, c.exit_code) << c.says;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
}

}  // namespace
