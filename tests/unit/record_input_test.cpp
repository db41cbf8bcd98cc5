// The input recording: every key word's name reads back as that word; input
// from the host waits for the next tick while the input is recorded, and is
// written with that tick; the paced clock's waits end where the virtual
// clock's do, never before the monotonic clock gets there.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "common/keywords.h"
#include "host/headless/headless.h"
#include "machine/input_events.h"
#include "machine/record_input.h"
#include "seam/machine.h"
#include "support/exit_capture.h"
#include "support/machine_fixture.h"
#include "support/quiet_host.h"
#include "support/run_program.h"

namespace {

TEST(RecordedKeyNames, EveryKeyWordReadsBackAsItself) {
    // Every word as a line of its own, read back by the events' own parser.
    std::string text;
    for (uint32_t w = 0; w <= 0xFFFF; ++w) {
        InputEvent e;
        e.key_word = static_cast<uint16_t>(w);
        text += input_event_line(w, e) + "\n";
    }
    std::vector<InputEvent> events;
    std::string err;
    ASSERT_TRUE(parse_input_events(text, "all", events, err)) << err;
    ASSERT_EQ(events.size(), 0x10000u);
    for (uint32_t w = 0; w <= 0xFFFF; ++w) {
        ASSERT_EQ(events[w].kind, InputEvent::Kind::key) << w;
        ASSERT_EQ(events[w].key_word, w) << key_name_for_word(static_cast<uint16_t>(w));
    }
    // The names a person would write, where the key has one.
    const struct {
        uint16_t word;
        const char* name;
    } cases[] = {
        {0x011B, "Esc"},      {0x1C0D, "Enter"},       {0x5000, "Down"},   {0x3B00, "F1"},
        {0x8600, "F12"},      {0x2E03, "Ctrl+C"},      {0x1F00, "Alt+S"},  {0xBC00, "App-Sheet"},
        {0xA400, "App-Extra"}, {0x1E61, "a"},          {0x1E41, "A"},      {0x0423, "#"},
        {0x3920, "0x3920"},   {0x0F09, "0x0F09"},      {0x0000, "0x0000"}, {0x1E62, "0x1E62"},
    };
    for (const auto& c : cases) EXPECT_EQ(key_name_for_word(c.word), c.name) << std::hex << c.word;
    // Input only: a shot is not recorded.
    InputEvent shot;
    shot.kind = InputEvent::Kind::shot;
    shot.path = "x.png";
    EXPECT_EQ(input_event_line(3, shot), "");
}

// A host with a keyboard that gives each of its inputs at the first poll or
// wait at or after the machine time given.
struct Given {
    uint64_t at;
    InputEvent::Kind kind;
    uint16_t word = 0;
};
class ScriptedHost : public QuietHost {
public:
    explicit ScriptedHost(std::vector<Given> inputs) : inputs_(std::move(inputs)) {}
    void poll(HostInput& in) override { give(in); }
    void wait(int64_t timeout_ns, HostInput& in) override {
        if (timeout_ns > 0) {  // a short nap, so that the paced clock need not spin
            timespec ts{0, static_cast<long>(std::min<int64_t>(timeout_ns, 5000000))};
            nanosleep(&ts, nullptr);
        }
        give(in);
    }

private:
    void give(HostInput& in) {
        while (next_ < inputs_.size() && inputs_[next_].at <= machine_now()) {
            const Given& g = inputs_[next_++];
            if (g.kind == InputEvent::Kind::key) in.host_key(g.word);
            else if (g.kind == InputEvent::Kind::interrupt) in.host_interrupt();
            else in.host_ctrl(g.kind == InputEvent::Kind::ctrl_down);
        }
    }
    std::vector<Given> inputs_;
    size_t next_ = 0;
};

class RecordInput : public ::testing::Test {
protected:
    void SetUp() override { dir = make_temp_dir("vireo-record-input"); }
    void TearDown() override {
        if (test_machine_slot()) test_machine().input_recording.close();
        remove_tree(dir);
    }
    void start(std::vector<Given> inputs, bool recording = true,
               MachineSettings::Clock clock = MachineSettings::Clock::virtual_clock) {
        MachineSettings s;
        s.machine = MachineSettings::Kind::pc;
        s.clock = clock;
        if (recording) s.record_input = path();
        start_machine_with(s, std::make_unique<ScriptedHost>(std::move(inputs)));
    }
    std::string path() const { return dir + "/input.txt"; }
    // The recording's lines after its header.
    std::string recorded() const {
        std::string text = read_file(path());
        EXPECT_EQ(text.compare(0, 2, "# "), 0) << text;
        return text.substr(text.find('\n') + 1);
    }
    std::string dir;
};

// What the program sees of one input the host gives half-way into tick 0.
struct Seen {
    bool at_half = false;  // right after it arrived
    bool at_hook = false;  // in the tick vector of tick 1
    bool after = false;    // once tick 1 has come
};
Seen seen_now;
bool input_seen(InputEvent::Kind kind) {
    if (kind == InputEvent::Kind::key) return !test_machine().keyboard.keys.empty();
    return (test_machine().keyboard.shift_state & SHIFT_CTRL) != 0;
}
InputEvent::Kind watched;
void watching_hook() { seen_now.at_hook = input_seen(watched); }

TEST_F(RecordInput, HostInputComesWithTheNextTickAndIsWrittenWithIt) {
    const struct {
        InputEvent::Kind kind;
        uint16_t word;
        bool recording;
        bool at_half;
        const char* lines;
    } cases[] = {
        {InputEvent::Kind::key, 0x1E61, true, false, "1 key a\n"},
        {InputEvent::Kind::ctrl_down, 0, true, false, "1 ctrl down\n"},
        // Without a recording the program sees it at once, as ever.
        {InputEvent::Kind::key, 0x1E61, false, true, nullptr},
        {InputEvent::Kind::ctrl_down, 0, false, true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.recording ? "recorded " : "not recorded ") +
                     (c.kind == InputEvent::Kind::key ? "key" : "ctrl"));
        std::remove(path().c_str());
        seen_now = Seen{};
        start({{TICK / 2, c.kind, c.word}}, c.recording);
        watched = c.kind;
        mach_setvect(0x1C, watching_hook);
        mach_wait_periods(TICK / 2);
        test_machine().sync();
        Seen s;
        s.at_half = input_seen(c.kind);
        mach_wait_tick();
        s.at_hook = seen_now.at_hook;
        s.after = input_seen(c.kind);
        EXPECT_EQ(machine_now(), TICK);
        EXPECT_EQ(s.at_half, c.at_half);
        EXPECT_EQ(s.at_hook, c.at_half);  // held input comes after the tick vector
        EXPECT_TRUE(s.after);
        if (c.lines) EXPECT_EQ(recorded(), c.lines);
        else EXPECT_FALSE(file_exists(path()));
    }
}

TEST_F(RecordInput, AKeyAwaitedWithoutEndMovesTheVirtualClockToTheNextTick) {
    // The host gives the key while the machine waits for one with no event to
    // come: the wait ends at tick 3, where the replay will hand it over.
    start({{2 * TICK + 100, InputEvent::Kind::key, 0x011B},
           {2 * TICK + 100, InputEvent::Kind::key, 0x1C0D}});
    move_machine_clock(2 * TICK + 100);
    EXPECT_EQ(test_machine().read_key(), 0x011B);
    EXPECT_EQ(machine_now(), 3 * TICK);
    EXPECT_EQ(test_machine().read_key(), 0x1C0D);
    EXPECT_EQ(recorded(), "3 key Esc\n3 key Enter\n");
}

// The interrupt, from the host or a signal, half-way into tick 4: the program's
// handler runs at tick 5, and the recording has its line by then.
void break_handler() {
    std::printf("break at %llu\n", static_cast<unsigned long long>(machine_ticks_delivered()));
    std::fflush(stdout);
    std::_Exit(3);
}

TEST_F(RecordInput, TheInterruptComesWithTheNextTickAndEndsACompleteFile) {
    const struct {
        const char* name;
        bool by_signal;
    } cases[] = {{"the host's interrupt", false}, {"SIGTERM", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExitResult r = run_to_exit([&] {
            std::vector<Given> inputs = {{4 * TICK + TICK / 3, InputEvent::Kind::key, 0x5000}};
            if (!c.by_signal) inputs.push_back({4 * TICK + TICK / 2, InputEvent::Kind::interrupt});
            start(inputs);
            mach_install_break_handler(break_handler);
            move_machine_clock(4 * TICK + TICK / 2);
            if (c.by_signal) std::raise(SIGTERM);
            test_machine().sync();
            std::printf("still running at %llu\n",
                        static_cast<unsigned long long>(machine_ticks_delivered()));
            mach_wait_tick();
        });
        EXPECT_EQ(r.exit_code, 3);
        EXPECT_EQ(r.out, "still running at 4\nbreak at 5\n");
        EXPECT_EQ(recorded(), "5 key Down\n5 break\n");
    }
}

TEST_F(RecordInput, InputEventsAreWrittenAsTheProgramGetsThem) {
    write_file(dir + "/events.txt",
               "0 key F1\n0 ctrl down\n2 key 0x2D00\n7 ctrl up\n9 break\n");
    MachineSettings s;
    s.clock = MachineSettings::Clock::virtual_clock;
    s.input_path = dir + "/events.txt";
    s.record_input = path();
    start_machine_with(s, make_headless_host());
    for (int i = 0; i < 8; ++i) mach_wait_tick();
    EXPECT_EQ(recorded(), "0 key F1\n0 ctrl down\n2 key Alt+X\n7 ctrl up\n");
    EXPECT_EQ(read_file(path()).substr(0, read_file(path()).find('\n')),
              "# the input of a session, recorded on the pc, virtual clock; replay with "
              "VIREO_CLOCK=virtual VIREO_MACHINE=pc");
}

// ---- the paced clock ---------------------------------------------------------

uint64_t monotonic_periods() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    uint64_t ns = static_cast<uint64_t>(ts.tv_sec) * 1000000000ull + static_cast<uint64_t>(ts.tv_nsec);
    return static_cast<uint64_t>(static_cast<unsigned __int128>(ns) * PIT_HZ / 1000000000ull);
}

TEST_F(RecordInput, ThePacedClockEndsWaitsWhereTheVirtualClockDoes) {
    // A few ticks of waits, fine and whole, with computation between them.
    auto run = [&](MachineSettings::Clock clock, std::vector<uint64_t>& times, bool& early) {
        uint64_t start_wall = monotonic_periods();  // no later than the clock's start
        start({{TICK + 5000, InputEvent::Kind::key, 0x3B00}}, true, clock);
        auto note = [&] {
            times.push_back(machine_now());
            if (clock != MachineSettings::Clock::virtual_clock)
                early |= monotonic_periods() - start_wall + 1 < machine_now();
        };
        for (int i = 0; i < 6; ++i) {
            mach_wait_periods(7000);
            note();
            volatile uint64_t sum = 0;  // time stands still meanwhile
            for (int k = 0; k < 200000; ++k) sum = sum + static_cast<uint64_t>(k);
            note();
        }
        while (!test_machine().key_available()) mach_wait_tick();
        note();
        mach_wait_tick();
        note();
    };
    std::vector<uint64_t> virtual_times, paced_times;
    bool early = false;
    run(MachineSettings::Clock::virtual_clock, virtual_times, early);
    std::string virtual_lines = recorded();
    run(MachineSettings::Clock::real, paced_times, early);
    EXPECT_EQ(paced_times, virtual_times);
    EXPECT_FALSE(early) << "a wait of the paced clock ended before the monotonic clock got there";
    EXPECT_EQ(recorded(), virtual_lines);
    EXPECT_EQ(virtual_lines, "3 key F1\n");
}

}  // namespace
