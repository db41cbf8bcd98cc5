// The picture effects' inner steps, seen through a host that records every frame
// the machine presents (it presents at each wait, so one frame per paced step)
// and the virtual time it was presented at. Checked against a pixel model built
// from the step mask table.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "data/bitmap.h"
#include "data/loaders.h"
#include "display/display.h"
#include "display/hh_display.h"
#include "display/pc_display.h"
#include "driver/demo.h"
#include "driver/effects.h"
#include "driver/interpreter.h"
#include "input/timer.h"
#include "services/hh_services.h"
#include "support/exit_capture.h"
#include "support/machine_fixture.h"
#include "support/quiet_host.h"

namespace {

constexpr uint64_t FINE_UNIT = 256;  // timer periods
using Pixels = std::vector<bool>;    // 240 by 128, true dark

TEST(StepMask, MatchesTheTableAndRepeatsEveryFourRows) {
    // m(1, r) = d[(r+1)%4]; m(2, r) = d[(r+2)%4] | d[r%4]; m(3, r) = d[(r+3)%4] | d[(r+2)%4],
    // with d = 0x88, 0x44, 0x11, 0x22.
    const uint8_t expected[3][4] = {
        {0x44, 0x11, 0x22, 0x88},
        {0x99, 0x66, 0x99, 0x66},
        {0x33, 0xAA, 0xCC, 0x55},
    };
    for (int k = 1; k <= 3; ++k)
        for (int r = 0; r < 12; ++r) EXPECT_EQ(step_mask(k, r), expected[k - 1][r % 4]) << k << "," << r;
}

// Records the handheld's screen, whichever machine shows it, at every present.
class RecordingHost : public QuietHost {
public:
    struct Frame {
        uint64_t time;
        Pixels px;
    };
    std::vector<Frame> frames;

    void present(const HostFrame& f) override { frames.push_back({machine_now(), screen_of(f)}); }
    bool has_keyboard() const override { return false; }

    static Pixels screen_of(const HostFrame& f) {
        Pixels px(240 * 128);
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 240; ++x)
                px[y * 240 + x] = f.kind == HostFrame::Kind::lcd ? f.pixels[y * 240 + x] == 1
                                                                 : f.pixels[(33 + y) * 320 + 40 + x] == 0;
        return px;
    }
};

Pixels current_screen() { return RecordingHost::screen_of(test_machine().screen.frame()); }

// A Bitmap in the pool, its pixels random.
Bitmap* random_bitmap(int16_t w, int16_t h, uint32_t seed) {
    Bitmap* b = new_bitmap(w, h);
    std::mt19937 rng(seed);
    for (int i = 0; i < bitmap_row_bytes(b) * h; ++i) bitmap_data(b)[i] = static_cast<uint8_t>(rng());
    return b;
}

bool dark(const Bitmap* b, int i, int j) {
    return (bitmap_data(b)[j * bitmap_row_bytes(b) + i / 8] >> (7 - i % 8)) & 1;
}

bool marked(int k, int row, int column) { return (step_mask(k, row) >> (7 - column % 8)) & 1; }

class EffectSteps : public ::testing::Test {
protected:
    void start(MachineSettings::Kind kind) {
        auto host = std::make_unique<RecordingHost>();
        recorder = host.get();
        start_test_machine(kind, "", std::move(host));
        on_handheld = kind == MachineSettings::Kind::handheld;
        speed = 0;
        arrived_by_jump = 0;
        actions_in_page = 1;
        if (on_handheld) hh_init_display();
        else pc_init_display();
        reset_bitmap_pool();
        // A random screen to start from.
        put_bitmap(0, 0, random_bitmap(240, 128, 99));
        before = current_screen();
        reset_bitmap_pool();
        recorder->frames.clear();
    }
    void TearDown() override {
        speed = 0;
        shutdown_display();
        std::free(image_buffer);
        image_buffer = nullptr;
    }

    // Runs a handler over its operands and checks it stopped on the end byte.
    // The handler's operands are read by the table, as the interpreter reads them.
    void run(ActionHandler handler, const std::vector<uint8_t>& operands) {
        int token = 0;
        while (token < 256 && action_handler(static_cast<uint8_t>(token)) != handler) ++token;
        ASSERT_LT(token, 256);
        script_buffer[0] = ACTION_START;
        script_buffer[1] = static_cast<uint8_t>(token);
        std::copy(operands.begin(), operands.end(), script_buffer + 2);
        script_buffer[operands.size() + 2] = ACTION_END;
        script_pos = script_buffer + 2;
        script_end = script_buffer + operands.size() + 3;
        start_time = machine_now();
        handler(read_operands(static_cast<uint8_t>(token)));
        EXPECT_EQ(script_pos, script_buffer + operands.size() + 2);
    }

    // Fine units between successive frames, the first measured from the start.
    std::vector<uint64_t> step_units() const {
        std::vector<uint64_t> units;
        uint64_t t = start_time;
        for (const auto& f : recorder->frames) {
            units.push_back(f.time / FINE_UNIT - t / FINE_UNIT);
            t = f.time;
        }
        units.push_back(machine_now() / FINE_UNIT - t / FINE_UNIT);
        return units;
    }

    RecordingHost* recorder = nullptr;
    Pixels before;
    uint64_t start_time = 0;
};

TEST_F(EffectSteps, FadeOutShowsThreeQuartersThenTwoHalvesThenLightAndEmptiesThePool) {
    start(MachineSettings::Kind::pc);
    run(act_fade_out, {});
    ASSERT_EQ(recorder->frames.size(), 3u);
    for (int k = 1; k <= 3; ++k) {
        const Pixels& got = recorder->frames[k - 1].px;
        int wrong = 0;
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 240; ++x)
                wrong += got[y * 240 + x] != (before[y * 240 + x] && !marked(k, y, x));
        EXPECT_EQ(wrong, 0) << "step " << k;
    }
    EXPECT_EQ(current_screen(), Pixels(240 * 128, false));
    EXPECT_EQ(pool_cursor, bitmap_pool);
}

TEST_F(EffectSteps, FadeInShowsThePicturesStepsInItsOwnRowsThenThePicture) {
    start(MachineSettings::Kind::pc);
    // An odd width, and a place whose row and column are no multiples of 4 or
    // 8: the masks follow the picture's rows and bytes, not the screen's.
    const int x0 = 13, y0 = 50, w = 37, h = 21;
    Bitmap* picture = bitmap_slots[4] = random_bitmap(w, h, 5);
    run(act_fade_in, {4, x0, y0});
    ASSERT_EQ(recorder->frames.size(), 3u);
    for (int k = 1; k <= 4; ++k) {
        const Pixels& got = k <= 3 ? recorder->frames[k - 1].px : current_screen();
        int wrong = 0;
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 240; ++x) {
                int i = x - x0, j = y - y0;
                bool inside = i >= 0 && i < w && j >= 0 && j < h;
                bool want = !inside ? before[y * 240 + x]
                                    : dark(picture, i, j) && (k == 4 || marked(k, j, i));
                wrong += got[y * 240 + x] != want;
            }
        EXPECT_EQ(wrong, 0) << "step " << k;
    }
    for (int s = 5; s <= 7; ++s) EXPECT_TRUE(bitmap_in_pool(bitmap_slots[s])) << s;
}

TEST_F(EffectSteps, EachFadeStepLastsTwentyFineUnitsScaledByTheSpeed) {
    const struct {
        int16_t level;
        uint64_t units;
    } cases[] = {{0, 20}, {4, 48}, {-4, 4}, {1, 28}};
    for (const auto& c : cases) {
        for (bool fade_in : {false, true}) {
            start(MachineSettings::Kind::pc);
            speed = c.level;
            if (fade_in) {
                bitmap_slots[0] = random_bitmap(24, 8, 1);
                run(act_fade_in, {0, 0, 0});
            } else {
                run(act_fade_out, {});
            }
            // The first step is shown at once; each is followed by its wait.
            EXPECT_EQ(step_units(), (std::vector<uint64_t>{0, c.units, c.units, c.units}))
                << c.level << (fade_in ? " in" : " out");
            TearDown();
        }
    }
}

TEST_F(EffectSteps, FadesOnTheHandheldTakeNoTime) {
    for (bool fade_in : {false, true}) {
        start(MachineSettings::Kind::handheld);
        if (fade_in) {
            bitmap_slots[0] = random_bitmap(240, 128, 2);
            run(act_fade_in, {0, 0, 0});
        } else {
            run(act_fade_out, {});
        }
        EXPECT_EQ(machine_now(), start_time) << fade_in;
        EXPECT_TRUE(recorder->frames.empty()) << fade_in;
        TearDown();
    }
}

TEST_F(EffectSteps, AWaitingKeySkipsTheStepsOfBothFades) {
    for (bool fade_in : {false, true}) {
        start(MachineSettings::Kind::pc);
        test_machine().host_key(0x2D78);  // x
        Bitmap* picture = bitmap_slots[0] = random_bitmap(240, 128, 3);
        if (fade_in) run(act_fade_in, {0, 0, 0});
        else run(act_fade_out, {});
        EXPECT_EQ(machine_now(), start_time) << fade_in;
        EXPECT_TRUE(recorder->frames.empty()) << fade_in;
        Pixels want(240 * 128, false);
        if (fade_in)
            for (int y = 0; y < 128; ++y)
                for (int x = 0; x < 240; ++x) want[y * 240 + x] = dark(picture, x, y);
        EXPECT_EQ(current_screen(), want) << fade_in;
        EXPECT_TRUE(test_machine().key_available()) << "the key is left for the interpreter";
        TearDown();
    }
}

TEST_F(EffectSteps, FadeOutClearsAtOnceOnlyAsThePagesFirstActionAfterAJump) {
    const struct {
        int16_t arrived_by_jump, actions_in_page;
        bool shortcut;
    } cases[] = {{1, 1, true}, {0, 1, false}, {1, 2, false}, {0, 3, false}};
    for (const auto& c : cases) {
        start(MachineSettings::Kind::pc);
        arrived_by_jump = c.arrived_by_jump;
        actions_in_page = c.actions_in_page;
        uint8_t* kept = pool_cursor = bitmap_pool + 100;  // something of the page's own
        run(act_fade_out, {});
        EXPECT_EQ(recorder->frames.size(), c.shortcut ? 0u : 3u) << c.arrived_by_jump << c.actions_in_page;
        EXPECT_EQ(current_screen(), Pixels(240 * 128, false));
        // The shortcut leaves the pool alone but for its blank picture.
        EXPECT_EQ(pool_cursor, c.shortcut ? kept + 8 + 30 * 128 : bitmap_pool);
        TearDown();
    }
}

TEST_F(EffectSteps, AFadeInOfASlotMadeBeforeThePoolsResetIsRefused) {
    // Slot 3 still refers to an 8 by 4 Bitmap at the pool's end, made before
    // the last reset. The fade's third step would be made just in front of it,
    // its rows would land on the old header and turn it into 51 by 76 pixels,
    // and the picture put last would be read far beyond the pool.
    start(MachineSettings::Kind::pc);
    ExitResult r = run_to_exit([this] {
        bitmap_alloc(19988);
        Bitmap* old = bitmap_slots[3] = new_bitmap(8, 4);
        const uint8_t rows[4] = {0x33, 0x00, 0x4C, 0x00};
        for (int i = 0; i < 4; ++i) bitmap_data(old)[i] = rows[i];
        reset_bitmap_pool();
        bitmap_alloc(19988 - 4 - 2 * 12);
        run(act_fade_in, {3, 0, 0});
    });
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, "\nMAIN: Program exit\nSlot 3 holds no picture");
}

TEST_F(EffectSteps, WipeDrawsOneColumnEveryTenFineUnits) {
    start(MachineSettings::Kind::handheld);
    const int x0 = 70, y0 = 30, w = 100, h = 17;
    Bitmap* picture = bitmap_slots[2] = random_bitmap(w, h, 8);
    run(act_wipe, {2, x0, y0});
    ASSERT_EQ(recorder->frames.size(), static_cast<size_t>(w));
    for (int n = 1; n <= w; ++n) {
        const Pixels& got = recorder->frames[n - 1].px;
        int wrong = 0;
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 240; ++x) {
                int i = x - x0, j = y - y0;
                bool drawn = i >= 0 && i < n && j >= 0 && j < h;
                wrong += got[y * 240 + x] != (drawn ? dark(picture, i, j) : before[y * 240 + x]);
            }
        EXPECT_EQ(wrong, 0) << n << " columns";
    }
    std::vector<uint64_t> units = step_units();
    EXPECT_EQ(units, [&] {
        std::vector<uint64_t> v(w + 1, 10);
        v[0] = 0;
        return v;
    }());
}

}  // namespace
