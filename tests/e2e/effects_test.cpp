// The picture effects run end to end on the handheld's virtual clock: shots at
// whole ticks compared pixel by pixel with a model of what should be there.
// Each action of a script starts on a tick: the page marker at tick 0, the
// next action at tick 1, and so on, unless an action waits longer.
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "e2e/demo_run.h"

namespace {

using namespace demo_run;

// The screen as the test expects it.
struct Model {
    // Starts all light, the screen a test expects before anything is drawn, so an untouched Model
    // doubles as the expected blank screen.
    std::vector<bool> px = std::vector<bool>(240 * 128, false);

    // Draws opaquely: light bits overwrite dark pixels too. Rows are padded to whole bytes with
    // the leftmost pixel in the top bit, so a 101-pixel row has a stride of 13 bytes. A count in
    // columns draws just that many from the left, as a wipe would have by then; -1 means the full
    // width. The caller keeps the area on the screen, since nothing is clipped.
    void put(int x, int y, const DataPicture& p, int columns = -1) {
        int row = (p.width + 7) / 8;
        if (columns < 0) columns = p.width;
        for (int j = 0; j < p.height; ++j)
            for (int i = 0; i < columns; ++i)
                px[(y + j) * 240 + x + i] = (p.rows[j * row + i / 8] >> (7 - i % 8)) & 1;
    }
    void blank(int x, int y, int w, int h) {
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i) px[j * 240 + i] = false;
    }
    void invert(int x, int y, int w, int h) {
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i) px[j * 240 + i] = !px[j * 240 + i];
    }
    // A shot that could not be read counts as 30720 differences, so a missing file fails a
    // comparison with 0.
    int differences(const Shot& s) const { return s.differences(px); }
};

// The seed fixes the generator's sequence, so the same arguments give the same picture in every
// run. With a width such as 100, the four padding bits of each row are random as well; put does
// not look at them.
DataPicture pattern_picture(int16_t w, int16_t h, uint32_t seed) {
    DataPicture p{w, h, std::vector<uint8_t>(static_cast<size_t>((w + 7) / 8) * h)};
    std::mt19937 rng(seed);
    for (uint8_t& b : p.rows) b = static_cast<uint8_t>(rng());
    return p;
}

// First line of several fatal messages; the tests append the line that names the particular error.
const std::string framing = "\nMAIN: Program exit";

class EffectsRun : public DemoRun {
protected:
    // Stores p under a picture number whose directory entry its encoding can
    // fill exactly, and returns that number.
    uint16_t store(const DataPicture& p) {
        // SetUp fills pictures 0 to 8, so a search from 13 cannot replace one of them.
        for (uint16_t n = 13; n < PICTURE_COUNT; ++n) {
            if (used.count(n)) continue;
            std::vector<uint8_t> item;
            std::string err;
            // The encoding is only a trial of whether the picture can fill this entry; item is
            // dropped, and run encodes the file from data.pictures.
            if (!encode_picture_item(p, picture_item_length(n), item, err)) continue;
            used.insert(n);
            data.pictures[n] = p;
            return n;
        }
        // The failure is recorded without stopping the test, which goes on with picture 0.
        ADD_FAILURE() << "no picture entry fits a " << p.width << " by " << p.height << " picture";
        return 0;
    }
    size_t load(uint8_t slot, uint16_t picture) {
        // Fills the slot without drawing; a later action has to put the picture on the screen.
        return script.add(action(9, {slot, lo(picture), hi(picture)}));
    }
    // Plays the script as section 0, which runs at the start without a key. The break is appended
    // last, so the events must come before break_tick. Each run overwrites the data file, the
    // events and any shots of the same name, so shots are read before the next run.
    RunResult run_script(const std::string& events, int break_tick = 300) {
        set_script(0, script);
        return run(events + std::to_string(break_tick) + " break\n");
    }

    std::set<uint16_t> used;
    // Actions are appended, so a test that runs several cases assigns a new Script for each;
    // pictures already stored stay in data.
    Script script;
};

TEST_F(EffectsRun, FlashWithCount3ShowsThePictureFourTimesAndBlanksItThreeTimes) {
    DataPicture p = solid_picture(40, 20);
    uint16_t n = store(p);
    script.page();                                  // tick 0
    load(1, n);                                     // tick 1
    script.add(action(3, {1, 50, 60, 3, 4}));       // ticks 2 to 26, a phase each 4
    script.pause(200);
    std::string events;
    // The shots fall in the middle of the phases, two ticks from the nearest change: the picture
    // is blank from 6 to 10, 14 to 18 and 22 to 26, which ticks 8, 16 and 24 catch.
    for (int t = 4; t <= 32; t += 4) events += shot_at(t, "t" + std::to_string(t));
    run_script(events);
    Model shown, blank;
    shown.put(50, 60, p);
    const bool expect_shown[] = {true, false, true, false, true, false, true, true};
    for (int i = 0; i < 8; ++i) {
        int t = 4 + 4 * i;
        EXPECT_EQ((expect_shown[i] ? shown : blank).differences(shot("t" + std::to_string(t))), 0)
            << "tick " << t;
    }
}

TEST_F(EffectsRun, AKeyDuringAFlashLeavesThePictureOnTheScreen) {
    DataPicture p = pattern_picture(40, 20, 3);
    uint16_t n = store(p);
    // The flash starts at tick 2 and would blank at 6, 14, 22 and 30.
    const struct {
        // A count of 0 shows the picture with no blanking. A key_tick of 0 means that no key is
        // sent.
        uint8_t count;
        int key_tick;
    } cases[] = {{4, 4}, {4, 7}, {4, 15}, {0, 0}};
    Model want;
    want.put(50, 60, p);
    for (const auto& c : cases) {
        script = Script();
        script.page();
        load(1, n);
        script.add(action(3, {1, 50, 60, c.count, 4}));
        script.pause(200);
        std::string key = c.key_tick ? std::to_string(c.key_tick) + " key x\n" : "";
        // Without a key the shots are timed from the flash's start at tick 2. With the key at 7
        // they come at 8 and 16, both inside blankings that an uninterrupted flash would make.
        int after = c.key_tick ? c.key_tick : 2;
        run_script(key + shot_at(after + 1, "just") + shot_at(after + 9, "later"));
        EXPECT_EQ(want.differences(shot("just")), 0) << c.key_tick;
        EXPECT_EQ(want.differences(shot("later")), 0) << c.key_tick;
    }
}

TEST_F(EffectsRun, BlinksReverseTheirAreaAndAKeyLeavesItAsItWas) {
    DataPicture stripes = striped_screen();
    uint16_t bg = store(stripes);
    const struct {
        // The pixels the blink should reverse. Corners are inclusive, so 10 to 59 is 50 wide; text
        // cells are 6 by 8, so five cells from column 3, row 2 cover 30 by 8 pixels at (18, 16).
        std::vector<uint8_t> blink;  // the action, count 2 and delay 4
        int x, y, w, h;
    } areas[] = {
        {action(13, {10, 20, 59, 39, 2, 4}), 10, 20, 50, 20},   // corners included
        {action(20, {0, 15, 40, 2, 4}), 0, 120, 240, 8},       // the bottom 8 rows
        {action(20, {3, 2, 5, 2, 4}), 18, 16, 30, 8},
    };
    // Without a key: reversed at ticks 2 to 6 and 10 to 14.
    const struct {
        // Tick 3 falls in a reversed phase, which the key must undo; tick 7 falls in a normal one,
        // after which the area must not reverse again at 10.
        int key_tick;
        bool reversed[5];  // at ticks 4, 8, 12, 16, 20
    } keys[] = {
        {0, {true, false, true, false, false}},
        {3, {false, false, false, false, false}},
        {7, {false, false, false, false, false}},
    };
    for (const auto& a : areas) {
        for (const auto& k : keys) {
            script = Script();
            script.page();
            script.load_show(0, bg);
            script.add(a.blink);
            script.pause(200);
            std::string events = k.key_tick ? std::to_string(k.key_tick) + " key x\n" : "";
            for (int t = 4; t <= 20; t += 4) events += shot_at(t, "t" + std::to_string(t));
            run_script(events);
            for (int i = 0; i < 5; ++i) {
                Model want;
                want.put(0, 0, stripes);
                if (k.reversed[i]) want.invert(a.x, a.y, a.w, a.h);
                int t = 4 + 4 * i;
                EXPECT_EQ(want.differences(shot("t" + std::to_string(t))), 0)
                    << a.x << "," << a.y << " key " << k.key_tick << " tick " << t;
            }
        }
    }
}

TEST_F(EffectsRun, WipeDrawsAColumnEveryTenFineUnitsAndAKeyFinishesIt) {
    DataPicture p = pattern_picture(100, 20, 11);
    uint16_t n = store(p);
    // Columns from tick 2 on, one each 10 of the 256 fine units of a tick.
    const struct {
        // The first column is drawn at once and column k after 10k units. One tick is 256 units,
        // so columns 0 to 25 are there at tick 3, making 26; at tick 5, 768 units give 77. By tick
        // 6 the count is capped by the width of 100.
        int key_tick;
        int columns[4];  // seen at ticks 3, 4, 5, 6
    } cases[] = {
        {0, {26, 52, 77, 100}},
        {3, {26, 100, 100, 100}},
    };
    for (const auto& c : cases) {
        script = Script();
        script.page();
        load(2, n);
        script.add(action(12, {2, 70, 30}));
        script.pause(200);
        std::string events;
        for (int t = 3; t <= 6; ++t) {
            // The shot's line precedes the key's line for the same tick, so the shot at tick 3
            // still sees 26 columns and the finished picture first shows at tick 4.
            events += shot_at(t, "t" + std::to_string(t));
            if (t == c.key_tick) events += std::to_string(t) + " key x\n";
        }
        run_script(events);
        for (int i = 0; i < 4; ++i) {
            Model want;
            want.put(70, 30, p, c.columns[i]);
            EXPECT_EQ(want.differences(shot("t" + std::to_string(3 + i))), 0)
                << "key " << c.key_tick << " tick " << 3 + i;
        }
    }
}

TEST_F(EffectsRun, LoadWipeOfAnOddWidthLeavesItsLastColumnAndSetsTheSlot) {
    DataPicture p = pattern_picture(101, 10, 17);
    uint16_t n = store(p);
    script.page();
    script.add(action(7, {3, lo(n), hi(n)}));  // tick 1: 50 steps of two columns
    // Drawing from slot 3 shows that the wipe also filled the slot. The 50 steps take 500 units,
    // less than two ticks, so this action starts at tick 3.
    script.add(action(10, {3, 120, 50}));      // tick 3: the whole picture
    script.pause(200);
    run_script(shot_at(2, "during") + shot_at(5, "after"));
    Model during;
    during.put(0, 0, p, 52);  // 26 steps in the first tick
    EXPECT_EQ(during.differences(shot("during")), 0);
    Model after;
    // The wiped copy stops at 100 columns, while the copy from the slot has all 101.
    after.put(0, 0, p, 100);
    after.put(120, 50, p);
    EXPECT_EQ(after.differences(shot("after")), 0);
}

TEST_F(EffectsRun, FadeOutAfterDownClearsAtOnceAndKeepsThePoolElsewhereItEmptiesIt) {
    // After the fade, a full-screen picture and a flash of it with four
    // blankings take 5 x 3848 bytes: they fit an empty pool, not one that
    // still holds the shortcut's blank screen.
    const struct {
        const char* what;
        bool press_down;
        bool pause_first;
        bool out_of_memory;
    } cases[] = {
        {"first after Down", true, false, true},
        {"reached without a key", false, false, false},
        {"second after Down", true, true, false},
    };
    for (const auto& c : cases) {
        script = Script();
        size_t first = script.page();
        script.load_show(0, PICTURE_B);
        // Down at tick 4 interrupts the long pause; with no key, the short one lets the script run
        // on into the second page by itself.
        script.pause(c.press_down ? 200 : 3);
        size_t second = script.page();
        // Down follows this distance from the first marker to the second, so it has to be patched
        // in once the second page's place is known.
        script.set_forward(first, second);
        // Even a pause of 0 is an action, so the fade-out is no longer the first one after the
        // jump and empties the pool.
        if (c.pause_first) script.pause(0);
        script.add(action(1));
        script.pause(10);
        load(5, PICTURE_A);
        // With a delay of 0 the four blankings pass at once, but each still takes its memory; the
        // picture is left showing for the shot at tick 60.
        script.add(action(3, {5, 0, 0, 4, 0}));
        script.pause(200);
        std::string key = c.press_down ? "4 key Down\n" : "";
        set_script(0, script);
        RunResult r = run(key + "60 shot " + shot_path("end") + "\n300 break\n",
                          {{"VIREO_FINAL_SHOT", shot_path("final")}});
        // The break also ends the program with code 1, so the output and the shot tell the cases
        // apart.
        EXPECT_EQ(r.exit_code, 1) << c.what;
        if (c.out_of_memory) {
            EXPECT_EQ(r.out, "\nBITMAP MEMORY:  Program exit.\nOut of memory.") << c.what;
        } else {
            EXPECT_EQ(r.out, "") << c.what;
            EXPECT_TRUE(shot("end").shows_row(PICTURE_A_ROW)) << c.what;
        }
    }
}

TEST_F(EffectsRun, FadeOutLeavesALightScreenAndFadeInThePicture) {
    DataPicture p = pattern_picture(40, 20, 23);
    uint16_t n = store(p);
    script.page();
    script.load_show(0, PICTURE_A);  // tick 1
    script.add(action(1));           // tick 2
    load(7, n);                      // tick 3
    script.add(action(2, {7, 33, 41}));  // tick 4
    script.pause(200);
    // The fade-in's three steps of 20/256 tick are over within its first tick, so a shot one tick
    // after its start sees the complete picture.
    run_script(shot_at(3, "faded") + shot_at(5, "in"));
    EXPECT_EQ(Model().differences(shot("faded")), 0);
    Model in;
    in.put(33, 41, p);
    EXPECT_EQ(in.differences(shot("in")), 0);
}

TEST_F(EffectsRun, BadAreasAndSlotsEndTheProgramWithTheirLines) {
    uint16_t small = store(solid_picture(40, 20));
    // Several cases miss by a single pixel: 200 to 240 is 41 wide and ends at 241, and a 20-row
    // picture at y = 109 ends at 129. The largest cells give 255 * 6 = 1530 and 255 * 8 = 2040,
    // which must be reported without wrapping to a byte.
    const struct {
        const char* what;
        std::vector<uint8_t> act;
        std::string out;
    } cases[] = {
        {"x1 > x2", action(13, {50, 10, 40, 20, 1, 1}),
         framing + "\nBlink corners reversed, x1 = 50  y1 = 10  x2 = 40  y2 = 20"},
        {"y1 > y2", action(13, {10, 21, 40, 20, 1, 1}),
         framing + "\nBlink corners reversed, x1 = 10  y1 = 21  x2 = 40  y2 = 20"},
        {"rect past the right edge", action(13, {200, 0, 240, 7, 1, 1}),
         framing + "\nBlink area off the screen, x = 200  y = 0  w = 41  h = 8"},
        {"rect past the bottom", action(13, {0, 100, 7, 128, 1, 1}),
         framing + "\nBlink area off the screen, x = 0  y = 100  w = 8  h = 29"},
        {"no cells", action(20, {3, 4, 0, 1, 1}),
         framing + "\nBlink of no text cells, column 3  row 4"},
        {"cells past the right edge", action(20, {39, 0, 2, 1, 1}),
         framing + "\nBlink area off the screen, x = 234  y = 0  w = 12  h = 8"},
        {"cells below the grid", action(20, {0, 16, 1, 1, 1}),
         framing + "\nBlink area off the screen, x = 0  y = 128  w = 6  h = 8"},
        {"largest cells", action(20, {255, 255, 255, 1, 1}),
         framing + "\nBlink area off the screen, x = 1530  y = 2040  w = 1530  h = 8"},
        {"fade-in past the edge", action(2, {1, 201, 0}),
         "\nPUT_BITMAP: Program exit.\nBitmap won't fit.\nx = 201  y = 0  w = 40  h = 20"},
        {"flash past the bottom", action(3, {1, 0, 109, 1, 1}),
         "\nPUT_BITMAP: Program exit.\nBitmap won't fit.\nx = 0  y = 109  w = 40  h = 20"},
        {"fade-in work slots past 30", action(2, {28, 0, 0}),
         framing + "\nSlot number out of range, 28"},
        {"wipe of an empty slot", action(12, {9, 0, 0}), framing + "\nSlot 9 holds no picture"},
    };
    for (const auto& c : cases) {
        script = Script();
        script.page();
        // Only slot 1 is filled, which the fade-in and flash past the edge need in order to reach
        // their size check; slot 9 stays empty for the wipe.
        load(1, small);
        script.add(c.act);
        RunResult r = run_script("");
        EXPECT_EQ(r.exit_code, 1) << c.what;
        // A run stopped by the break at tick 300 would also exit with 1, so the exact text is what
        // proves that the action was refused.
        EXPECT_EQ(r.out, c.out) << c.what;
    }
}

}  // namespace
