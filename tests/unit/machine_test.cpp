// The machine's seams to the program and to its host: the host chosen from the
// program's offers and handed in, VIREO_HOST read against those offers, the
// two clocks behind one interface, the date, and the service log that only a
// test that asks for it gets.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "host/headless/headless.h"
#include "machine/clock.h"
#include "machine/input_events.h"
#include "seam/host.h"
#include "seam/machine.h"
#include "start/choose_host.h"
#include "support/machine_fixture.h"
#include "support/quiet_host.h"
#include "support/run_program.h"

namespace {

// ---- choosing the host --------------------------------------------------

// A host that tells which offer made it.
class TaggedHost : public QuietHost {
public:
    explicit TaggedHost(std::string tag) : tag(std::move(tag)) {}
    std::string tag;
};

int made_a = 0, made_b = 0, made_c = 0;
std::unique_ptr<Host> make_a() { return ++made_a, nullptr; }  // cannot be had here
std::unique_ptr<Host> make_b() { return ++made_b, std::make_unique<TaggedHost>("b"); }
std::unique_ptr<Host> make_c() { return ++made_c, nullptr; }  // cannot be had here

// What a chosen host is: an offer's tag, or the headless or screenless host.
std::string what(Host& h) {
    if (auto* t = dynamic_cast<TaggedHost*>(&h)) return t->tag;
    if (h.has_keyboard()) return "?";
    return h.open_screen(HostFrame{}) ? "headless" : "screenless";
}

TEST(HostChoice, TheNamedOfferOrTheFirstThatCanBeHad) {
    const std::vector<HostOffer> offers = {{"a", make_a, true}, {"b", make_b}, {"c", make_c}};
    const struct {
        const char* name;
        const char* chosen;
        int a, b, c;  // how often each factory was asked
    } cases[] = {
        {"", "b", 1, 1, 0},          // a cannot be had, b can: c is never tried
        {"b", "b", 0, 1, 0},         // a named host: no other is tried
        {"c", "headless", 0, 0, 1},  // asked for, not to be had: runs headless
    };
    for (const auto& c : cases) {
        made_a = made_b = made_c = 0;
        std::unique_ptr<Host> h = choose_host(offers, c.name);
        ASSERT_NE(h, nullptr) << c.name;
        EXPECT_EQ(what(*h), c.chosen) << c.name;
        EXPECT_EQ(made_a, c.a) << c.name;
        EXPECT_EQ(made_b, c.b) << c.name;
        EXPECT_EQ(made_c, c.c) << c.name;
    }
    // When no offer can be had the program runs headless.
    const std::vector<HostOffer> none = {{"a", make_a, true}, {"c", make_c}};
    EXPECT_EQ(what(*choose_host(none, "")), "headless");
    EXPECT_EQ(host_names(offers), (std::vector<std::string>{"a", "b", "c"}));
}

// A host that cannot be had and refuses the screen makes the graphics mode fail:
// the machine opens no screen on it.
TEST(HostChoice, TheScreenlessHostRefusesTheScreen) {
    const struct {
        std::unique_ptr<Host> (*make)();
        bool opens;
    } cases[] = {{make_headless_host, true}, {make_screenless_host, false}};
    for (const auto& c : cases) {
        start_test_machine(MachineSettings::Kind::handheld, "", c.make());
        EXPECT_EQ(test_machine().open_screen(), c.opens);
        EXPECT_EQ(test_machine().screen.open, c.opens);
        test_machine().close_screen();
    }
}

// ---- VIREO_HOST against the program's offers -----------------------------

class HostSetting : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* v : {"VIREO_MACHINE", "VIREO_HOST", "VIREO_CLOCK", "VIREO_INPUT",
                              "VIREO_STATUS_PORT", "VIREO_VIDEO", "VIREO_FINAL_SHOT"}) {
            if (const char* was = std::getenv(v)) saved_.push_back({v, was});
            unsetenv(v);
        }
    }
    void TearDown() override {
        unsetenv("VIREO_HOST");
        for (const auto& s : saved_) setenv(s.first.c_str(), s.second.c_str(), 1);
    }
    std::vector<std::pair<std::string, std::string>> saved_;
};

TEST_F(HostSetting, OnlyTheOfferedNamesAreTaken) {
    const std::vector<std::string> three = {"window", "terminal", "headless"};
    const struct {
        const char* value;  // nullptr: unset
        std::vector<std::string> names;
        bool ok;
        const char* result;  // the host setting, or the error line
    } cases[] = {
        {nullptr, three, true, ""},
        {"terminal", three, true, "terminal"},
        {"browser", three, false,
         "VIREO: VIREO_HOST=browser is not understood; it takes window, terminal or headless."},
        {"web", {"headless", "web"}, true, "web"},  // a new host is taken once it is offered
        {"window", {"headless", "web"}, false,
         "VIREO: VIREO_HOST=window is not understood; it takes headless or web."},
        {"Headless", {"headless"}, false,
         "VIREO: VIREO_HOST=Headless is not understood; it takes headless."},
    };
    for (const auto& c : cases) {
        if (c.value) setenv("VIREO_HOST", c.value, 1);
        else unsetenv("VIREO_HOST");
        MachineSettings s;
        std::string err;
        const std::string label = c.value ? c.value : "(unset)";
        ASSERT_EQ(machine_read_settings(s, err, c.names), c.ok) << label << ": " << err;
        EXPECT_EQ(c.ok ? s.host : err, c.result) << label;
    }
}

// ---- VIREO_FULLSCREEN: read once, handed to the host with every frame -------

// A host that keeps whether each frame it was handed asked for the whole display.
class FullScreenHost : public QuietHost {
public:
    explicit FullScreenHost(std::vector<bool>& seen) : seen(seen) {}
    bool open_screen(const HostFrame& f) override { return seen.push_back(f.full_screen), true; }
    void present(const HostFrame& f) override { seen.push_back(f.full_screen); }
    std::vector<bool>& seen;
};

TEST(FullScreenSetting, IsReadAndReachesTheHostAtEveryFrame) {
    const struct {
        const char* value;  // nullptr: unset
        bool ok, full;
    } cases[] = {{nullptr, true, false}, {"0", true, false}, {"1", true, true},
                 {"yes", false, false}, {"2", false, false}, {"on", false, false}};
    for (const auto& c : cases) {
        if (c.value) setenv("VIREO_FULLSCREEN", c.value, 1);
        else unsetenv("VIREO_FULLSCREEN");
        MachineSettings s;
        std::string err;
        const std::string label = c.value ? c.value : "(unset)";
        ASSERT_EQ(machine_read_settings(s, err, {"headless"}), c.ok) << label;
        if (!c.ok) {
            EXPECT_EQ(err, "VIREO: VIREO_FULLSCREEN=" + label + " is not understood; it takes 0 or 1.");
            continue;
        }
        EXPECT_EQ(s.full_screen, c.full) << label;
        std::vector<bool> seen;
        s.clock = MachineSettings::Clock::virtual_clock;
        Machine& m = start_machine_with(s, std::make_unique<FullScreenHost>(seen));
        ASSERT_TRUE(m.open_screen());
        m.screen.dirty = true;
        mach_wait_tick();  // the changed screen is presented before the wait
        m.close_screen();
        ASSERT_GE(seen.size(), 2u) << label;
        for (bool full : seen) EXPECT_EQ(full, c.full) << label;
    }
    unsetenv("VIREO_FULLSCREEN");
    // Only how the screen is shown: a replay of recorded input needs it not.
    MachineSettings full;
    full.full_screen = true;
    EXPECT_EQ(machine_replay_settings(full), machine_replay_settings(MachineSettings{}));
}

// ---- the clocks -------------------------------------------------------------

TEST(Clocks, TheVirtualClockOnlyMovesForwardWhenMoved) {
    std::unique_ptr<MachineClock> clock = make_virtual_clock();
    EXPECT_EQ(clock->now(), 0u);
    const struct {
        uint64_t move_to, now;
    } steps[] = {{100, 100}, {50, 100}, {100, 100}, {TICK * 7 + 3, TICK * 7 + 3}, {0, TICK * 7 + 3}};
    for (const auto& s : steps) {
        clock->move_to(s.move_to);
        EXPECT_EQ(clock->now(), s.now) << "moved to " << s.move_to;
        EXPECT_EQ(clock->now(), s.now) << "computing takes no time";
    }
}

TEST(Clocks, TheRealClockFollowsTheMonotonicClockAndCannotBeMoved) {
    std::unique_ptr<MachineClock> clock = make_real_clock();
    uint64_t first = clock->now();
    EXPECT_LT(first, PIT_HZ);  // it starts at zero when made
    clock->move_to(1000 * PIT_HZ);
    uint64_t second = clock->now();
    EXPECT_GE(second, first);
    EXPECT_LT(second, 1000 * PIT_HZ);
}

// A clock driven by hand: the little of a machine that a clock is handed.
class HandMachine : public ClockMachine {
public:
    uint64_t next_event = UINT64_MAX;
    bool keyboard = false;
    int sleeps = 0;
    const MachineClock* clock = nullptr;
    std::vector<uint64_t> synced_at;  // the clock's time at each catch-up
    struct NoEnd {};
    uint64_t next_event_time() const override { return next_event; }
    uint64_t inputs_taken() const override { return 0; }
    bool key_waiting() const override { return false; }
    bool has_keyboard() const override { return keyboard; }
    void sleep(int64_t) override { ++sleeps; }
    void sync() override { synced_at.push_back(clock->now()); }
    [[noreturn]] void no_end() override { throw NoEnd{}; }
};

// The virtual clock's wait jumps to its deadline or to the next event, whichever
// comes first, and catches the machine up there, and at every tick on the way,
// so that each tick comes at its own time; a wait that nothing can end sleeps
// for a person's key, or, with no keyboard, stops the program.
TEST(Clocks, AVirtualWaitJumpsToItsEndOrTheNextEvent) {
    const struct {
        uint64_t deadline;
        bool forever;
        uint64_t next_event;
        bool keyboard;
        uint64_t now_after;  // UINT64_MAX: the program was stopped
        int sleeps;
        std::vector<uint64_t> synced_at;
    } cases[] = {
        {500, false, UINT64_MAX, false, 500, 0, {500}},
        {500, false, 300, false, 300, 0, {300}},
        {500, true, 300, false, 300, 0, {300}},
        {500, true, UINT64_MAX, true, 0, 1, {0}},
        {500, true, UINT64_MAX, false, UINT64_MAX, 0, {}},
        // A wait that only a key or an event ends (the help picture), and a long one.
        {0, true, 3 * TICK + 5, false, 3 * TICK + 5, 0, {TICK, 2 * TICK, 3 * TICK, 3 * TICK + 5}},
        {2 * TICK + 7, false, UINT64_MAX, false, 2 * TICK + 7, 0, {TICK, 2 * TICK, 2 * TICK + 7}},
    };
    for (const auto& c : cases) {
        std::unique_ptr<MachineClock> clock = make_virtual_clock();
        HandMachine m;
        m.next_event = c.next_event;
        m.keyboard = c.keyboard;
        m.clock = clock.get();
        bool stopped = false;
        try {
            clock->wait_until(c.deadline, c.forever, m);
        } catch (HandMachine::NoEnd) {
            stopped = true;
        }
        EXPECT_EQ(stopped, c.now_after == UINT64_MAX) << c.deadline << " " << c.next_event;
        if (!stopped) {
            EXPECT_EQ(clock->now(), c.now_after) << c.deadline << " " << c.next_event;
        }
        EXPECT_EQ(m.synced_at, c.synced_at) << c.deadline << " " << c.next_event;
        EXPECT_EQ(m.sleeps, c.sleeps);
    }
}

// The machine takes the clock its settings name; every wait goes through it.
TEST(Clocks, TheMachinesWaitsGoThroughItsClock) {
    const std::string dir = make_temp_dir("vireo-clock");
    write_file(dir + "/events.txt", "5 key a\n");
    start_test_machine(MachineSettings::Kind::pc, dir + "/events.txt");
    const struct {
        uint32_t periods;
        uint64_t now_after;  // the wait ends early at the event of tick 5
    } waits[] = {{1000, 1000}, {3 * TICK, 3 * TICK + 1000}, {10 * TICK, 5 * TICK}, {0, 5 * TICK}};
    for (const auto& w : waits) {
        mach_wait_periods(w.periods);
        EXPECT_EQ(machine_now(), w.now_after) << w.periods;
    }
    EXPECT_EQ(machine_ticks_delivered(), 5u);
    remove_tree(dir);

    MachineSettings s;
    s.clock = MachineSettings::Clock::real;
    start_machine_with(s, make_headless_host());
    move_machine_clock(1000 * PIT_HZ);  // no effect on the real clock
    EXPECT_LT(machine_now(), 1000 * PIT_HZ);
}

// Ctrl held is a wait that only input can end: the machine lets the program
// ask on as long as some input can still come, or on the real clock.
TEST(Clocks, CtrlHeldIsWaitedOnWhileInputCanStillCome) {
    const std::string dir = make_temp_dir("vireo-ctrl");
    const struct {
        const char* events;
        bool keyboard;
        MachineSettings::Clock clock;
        bool held_at_end;
    } cases[] = {
        {"0 ctrl down\n500 ctrl up\n", false, MachineSettings::Clock::virtual_clock, false},
        {"0 ctrl down\n", true, MachineSettings::Clock::virtual_clock, true},
        {"0 ctrl down\n", false, MachineSettings::Clock::real, true},
    };
    for (const auto& c : cases) {
        write_file(dir + "/events.txt", c.events);
        MachineSettings s;
        s.clock = c.clock;
        s.input_path = dir + "/events.txt";
        std::unique_ptr<Host> host = c.keyboard ? std::make_unique<TaggedHost>("k") : make_headless_host();
        start_machine_with(s, std::move(host));
        bool held = true;
        for (int i = 0; i < 1000 && held; ++i) {
            held = (test_machine().shift_state() & 0x04) != 0;
            if (held && c.clock == MachineSettings::Clock::virtual_clock) mach_wait_tick();
        }
        EXPECT_EQ(held, c.held_at_end) << c.events;
    }
    remove_tree(dir);
}

// The machine's lines show every byte that is not printable ASCII as \xHH.
TEST(MachineLines, UnprintableBytesAreEscaped) {
    const struct {
        std::string in, out;
    } cases[] = {
        {"", ""},
        {" ~azAZ09\\\"", " ~azAZ09\\\""},
        {std::string("\0", 1), "\\x00"},
        {"\x1f\x20\x7e\x7f", "\\x1f ~\\x7f"},
        {"\x80\xff", "\\x80\\xff"},
        {"a\x1b[2Jb\r\n", "a\\x1b[2Jb\\x0d\\x0a"},
    };
    for (const auto& c : cases) EXPECT_EQ(printable(c.in), c.out) << c.out;
}

// ---- the date ---------------------------------------------------------------

TEST(MachineDate, TheHostsDateUnlessATestFixesIt) {
    start_test_machine(MachineSettings::Kind::handheld, "", make_headless_host(), {2, 29, 2028});
    int m = 0, d = 0, y = 0;
    mach_get_date(m, d, y);
    EXPECT_EQ((std::vector<int>{m, d, y}), (std::vector<int>{2, 29, 2028}));

    start_test_machine();  // a fresh machine has the host's date again
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    mach_get_date(m, d, y);
    EXPECT_EQ(y, tm.tm_year + 1900);
    EXPECT_EQ(m, tm.tm_mon + 1);
}

// ---- the service log --------------------------------------------------------

void call_some_services() {
    Regs r;
    r.ax = 0x4503;
    mach_int86(0x15, r);
    mach_setvect(0x1C, nullptr);
}

TEST(ServiceLog, RecordedOnlyOnceATestAsksForIt) {
    start_test_machine();
    call_some_services();
    EXPECT_TRUE(test_machine().services.calls.empty()) << "recorded without being asked";

    test_machine().services.start();
    call_some_services();
    EXPECT_EQ(test_machine().services.calls, (std::vector<std::string>{"int15 4503", "setvect 1C bios"}));
    test_machine().services.start();  // asked again: from empty
    EXPECT_TRUE(test_machine().services.calls.empty());

    start_test_machine();  // a fresh machine records nothing again
    call_some_services();
    EXPECT_TRUE(test_machine().services.calls.empty());
}

}  // namespace
