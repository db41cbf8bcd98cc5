// The table of the script language against the interpreter that runs it and
// the toolkit that writes and reads it: every token's handler reads exactly the
// operand bytes the table gives, the tokens outside the table are refused, the
// first-page scan steps over every action, and the toolkit decodes and encodes
// every action by the same layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "script_actions.h"
#include "support/exit_capture.h"
#include "tables/script_language.h"
#include "unit/driver_fixture.h"

namespace {

constexpr uint8_t PICTURE = 7;  // a full screen in the fixture's data file
constexpr uint8_t GLYPH = 1;

// The text counts each text action is tried with.
const std::vector<uint8_t> kTextCounts = {0, 1, 7};

bool has_text(const ScriptAction& a) { return operand_of_kind(a, OperandKind::text) >= 0; }

// Operand bytes that every handler takes without a fault on the fixture's
// machine, with slot 0 holding a full-screen picture: places and corners at 0,
// counts, delays and lengths of 1, every text of count glyphs.
std::vector<uint8_t> operands_of(const ScriptAction& a, uint8_t count) {
    std::vector<uint8_t> b;
    for (const ScriptOperand& o : a.operands) {
        const std::string_view name = o.name;
        switch (o.kind) {
            case OperandKind::picture: b.push_back(PICTURE), b.push_back(0); break;
            case OperandKind::distance: b.push_back(0), b.push_back(0); break;
            case OperandKind::text:
                b.push_back(count);
                for (int i = 0; i < count; ++i) b.push_back(GLYPH);
                break;
            default: b.push_back(name == "count" || name == "delay" || name == "length" ? 1 : 0); break;
        }
    }
    return b;
}

std::vector<uint8_t> action_bytes(const ScriptAction& a, uint8_t count) {
    std::vector<uint8_t> bytes = {ACTION_START, a.token};
    for (uint8_t b : operands_of(a, count)) bytes.push_back(b);
    bytes.push_back(ACTION_END);
    return bytes;
}

// Every action once, each text action once per count.
struct Case {
    const ScriptAction* action;
    uint8_t count;
};
std::vector<Case> all_cases() {
    std::vector<Case> cases;
    for (const ScriptAction& a : script_language) {
        if (!has_text(a)) cases.push_back({&a, 0});
        else
            for (uint8_t c : kTextCounts) cases.push_back({&a, c});
    }
    return cases;
}

std::string what(const Case& c) {
    const std::string name = c.action->name;
    return has_text(*c.action) ? name + " with " + std::to_string(c.count) + " glyphs" : name;
}

TEST(ScriptLanguage, NamesLayoutsAndEffectsHangTogether) {
    std::set<std::string> names;
    for (const ScriptAction& a : script_language) {
        SCOPED_TRACE(a.name);
        std::string upper = "ACT_";
        for (const char* p = a.name; *p; ++p) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
        EXPECT_EQ(a.constant, upper);
        EXPECT_TRUE(names.insert(a.name).second) << "a second action of that name";
        EXPECT_EQ(script_action(a.token), &a);
        EXPECT_EQ(script_action_named(a.name), &a);
        EXPECT_LE(a.positional, static_cast<int>(a.operands.size()));
        std::set<std::string> operand_names;
        for (size_t i = 0; i < a.operands.size(); ++i) {
            EXPECT_TRUE(operand_names.insert(a.operands[i].name).second) << a.operands[i].name;
            // A text's glyphs follow its count: nothing can come after them.
            if (a.operands[i].kind == OperandKind::text) {
                EXPECT_EQ(i + 1, a.operands.size());
            }
        }
        // Every operand that the effects name is there, of its kind.
        const ActionEffect& e = a.effect;
        if (e.slot == SlotUse::loads) {
            EXPECT_GE(operand_of_kind(a, OperandKind::picture), 0);
        }
        EXPECT_EQ(e.slot != SlotUse::none, operand_of_kind(a, OperandKind::slot) >= 0);
        if (e.shown == Shown::at_operands) {
            EXPECT_GE(operand_index(a, "x"), 0);
            EXPECT_GE(operand_index(a, "y"), 0);
        }
        if (e.copies_from) {
            EXPECT_GE(operand_index(a, e.copies_from), 0);
        }
        if (e.fills_above) {
            EXPECT_EQ(e.slot, SlotUse::reads);
        }
        std::vector<const char*> named;  // the operands the checker looks up by name
        if (e.blink == Blink::rect) named = {"x1", "y1", "x2", "y2"};
        if (e.blink == Blink::cells) named = {"column", "row", "length"};
        if (e.text == TextPlace::next) named = {"dx", "dy"};
        if (e.text == TextPlace::at || e.text == TextPlace::key_cap) named = {"x", "y"};
        for (const char* n : named) EXPECT_GE(operand_index(a, n), 0) << n;
        EXPECT_EQ(e.text != TextPlace::none, has_text(a));
    }
}

TEST(ScriptLanguage, ActionLengthFollowsTheLayoutAndTheTextsCount) {
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        size_t length;
    } cases[] = {
        {"no operands", {ACTION_START, ACT_CLEAR, ACTION_END}, 3},
        {"two words", {ACTION_START, ACT_PAGE, 1, 2, 3, 4, ACTION_END}, 7},
        {"slot and picture", {ACTION_START, ACT_LOAD, 0, 7, 0, ACTION_END}, 6},
        {"six bytes", {ACTION_START, ACT_BLINK_RECT, 0, 0, 0, 0, 0, 0, ACTION_END}, 9},
        {"text of 3", {ACTION_START, ACT_TEXT_AT, 0, 0, 3, 1, 1, 1, ACTION_END}, 9},
        {"text of 0", {ACTION_START, ACT_KEY_CAP, 0, 0, 0, ACTION_END}, 6},
        // The length is what the action needs, even where fewer bytes follow.
        {"cut short", {ACTION_START, ACT_PAGE, 1}, 7},
        {"text cut short", {ACTION_START, ACT_TEXT_NEXT, 0, 0, 200}, 206},
        {"text's count missing", {ACTION_START, ACT_TEXT_NEXT, 0, 0}, 0},
        {"unknown token 11", {ACTION_START, 11, ACTION_END}, 0},
        {"unknown token 21", {ACTION_START, 21, ACTION_END}, 0},
        {"token missing", {ACTION_START}, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(action_length(c.bytes.data(), c.bytes.size()), c.length) << c.what;
}

// The toolkit's guide lists every action with its operands as the assembler
// takes them: the list and the table agree.
TEST(ScriptLanguage, TheToolkitsGuideListsEveryActionWithItsOperands) {
    const auto guide = std::filesystem::path(__FILE__).parent_path() / "../../docs/data-toolkit.md";
    std::ifstream in(guide);
    ASSERT_TRUE(in) << guide;
    std::map<std::string, std::string> listed;  // action to its operands, as the guide writes them
    std::string line;
    while (std::getline(in, line) && line != "| Action | Operands |") {
    }
    ASSERT_TRUE(in) << "no table of the actions in " << guide;
    std::getline(in, line);  // the rule under the heading
    while (std::getline(in, line) && line.rfind("| `", 0) == 0) {
        const size_t bar = line.find(" | ", 2);
        ASSERT_NE(bar, std::string::npos) << line;
        std::string operands = line.substr(bar + 3, line.rfind(" |") - bar - 3);
        operands = operands.substr(0, operands.find(" ("));  // a note on the operands
        if (operands == "none") operands.clear();
        std::string names = line.substr(2, bar - 2);
        for (size_t at = names.find('`'); at != std::string::npos; at = names.find('`', names.find('`', at + 1) + 1)) {
            const std::string name = names.substr(at + 1, names.find('`', at + 1) - at - 1);
            EXPECT_TRUE(listed.emplace(name, operands).second) << name << " is listed twice";
        }
    }
    EXPECT_EQ(listed.size(), std::size(script_language));
    for (const ScriptAction& a : script_language) {
        ASSERT_TRUE(listed.count(a.name)) << a.name << " is not in the guide";
        if (a.effect.marks_page) continue;  // the assembler computes a page's distances
        std::string operands;
        for (const ScriptOperand& o : a.operands)
            operands += (operands.empty() ? "" : " ") +
                        (o.kind == OperandKind::text ? "\"" + std::string(o.name) + "\"" : std::string(o.name));
        EXPECT_EQ(listed[a.name], operands) << a.name;
    }
}

class ScriptLanguageRun : public DriverFixture {};

// The handler alone on the operands read for it, its script ending where its
// end byte lies: reading one byte too many ends the program, one too few
// leaves script_pos short of the end byte.
TEST_F(ScriptLanguageRun, EveryHandlerReadsExactlyTheOperandsOfTheTable) {
    start();
    for (const Case& c : all_cases()) {
        const std::vector<uint8_t> bytes = action_bytes(*c.action, c.count);
        ASSERT_EQ(action_length(bytes.data(), bytes.size()), bytes.size()) << what(c);
        ActionHandler handler = action_handler(c.action->token);
        ASSERT_NE(handler, nullptr) << what(c);
        ExitResult r = run_to_exit([&] {
            load_script(bytes);
            script_pos = script_buffer + 2;
            script_end = script_buffer + bytes.size() - 1;
            reset_bitmap_pool();
            bitmap_slots[0] = fetch_bitmap(PICTURE);
            handler(read_operands(c.action->token));
            std::printf("stopped at %zu", offset());
        });
        EXPECT_EQ(r.exit_code, -1) << what(c) << ": " << r.out;
        EXPECT_EQ(r.out, "stopped at " + std::to_string(bytes.size() - 1)) << what(c);
    }
}

// What the table says an action takes from the pool and which slots it sets,
// run on operands_of: the checker models scripts by it, so it must be what
// the handler does. The pool holds an 8 by 1 Bitmap and slot 0's full-screen
// picture beforehand (so that nothing made after a reset lands where slot 0's
// picture was).
struct PoolModel {
    int used = 0;
    std::vector<int> slots;
};

int bitmap_bytes(int w, int h) { return BITMAP_HEADER_SIZE + (w + 7) / 8 * h; }

PoolModel model_of(const ScriptAction& a) {
    const ActionEffect& e = a.effect;
    const int screen = bitmap_bytes(240, 128);  // slot 0's picture, and the picture loaded
    PoolModel m;
    m.used = e.resets_before ? 0 : bitmap_bytes(8, 1) + screen;
    m.used += e.screens * screen;
    if (e.slot == SlotUse::loads) m.used += screen, m.slots.push_back(0);
    if (e.strip) m.used += bitmap_bytes(e.strip, 128);
    m.used += (e.copies_from ? 1 : e.copies) * screen;  // operands_of gives a count of 1
    for (int k = 1; k <= e.fills_above; ++k) m.slots.push_back(k);
    m.used += e.text_rows * bitmap_bytes(240, 8);
    for (int k = 0; k < e.text_rows; ++k) m.slots.push_back(k);
    if (e.blink == Blink::rect) m.used += 2 * bitmap_bytes(1, 1);   // the corners (0, 0) and (0, 0)
    if (e.blink == Blink::cells) m.used += 2 * bitmap_bytes(6, 8);  // one cell
    if (e.resets_after) m = PoolModel{};
    return m;
}

TEST_F(ScriptLanguageRun, EveryHandlerTakesFromThePoolAndSetsTheSlotsAsTheTableSays) {
    start();
    for (const Case& c : all_cases()) {
        const std::vector<uint8_t> bytes = action_bytes(*c.action, c.count);
        const PoolModel m = model_of(*c.action);
        std::string expected = "pool " + std::to_string(m.used) + ", slots";
        for (int k : m.slots) expected += " " + std::to_string(k);
        ExitResult r = run_to_exit([&] {
            load_script(bytes);
            script_pos = script_buffer + 2;
            reset_bitmap_pool();
            new_bitmap(8, 1);
            bitmap_slots[0] = fetch_bitmap(PICTURE);
            Bitmap* before[SLOT_COUNT];
            std::copy(bitmap_slots, bitmap_slots + SLOT_COUNT, before);
            action_handler(c.action->token)(read_operands(c.action->token));
            std::printf("pool %td, slots", pool_cursor - bitmap_pool);
            for (int k = 0; k < SLOT_COUNT; ++k)
                if (bitmap_slots[k] != before[k] && bitmap_in_use(bitmap_slots[k])) std::printf(" %d", k);
        });
        EXPECT_EQ(r.out, expected) << what(c);
    }
}

// Through the interpreter's framing, action after action: each ends on the
// next one's start byte.
TEST_F(ScriptLanguageRun, PerformActionStepsOverEveryActionByItsLength) {
    start();
    for (const Case& c : all_cases()) {
        const std::vector<uint8_t> bytes = action_bytes(*c.action, c.count);
        ExitResult r = run_to_exit([&] {
            load_script(join({op(ACT_LOAD, {0, PICTURE, 0}), bytes, op(ACT_PAUSE, {0})}));
            perform_action();
            const size_t from = offset();
            perform_action();
            std::printf("%zu bytes", offset() - from);
        });
        EXPECT_EQ(r.exit_code, -1) << what(c) << ": " << r.out;
        EXPECT_EQ(r.out, std::to_string(bytes.size()) + " bytes") << what(c);
    }
}

TEST_F(ScriptLanguageRun, EveryTokenOutsideTheTableIsUnknown) {
    start();
    int unknown = 0;
    for (int t = 0; t < 256; ++t) {
        const uint8_t token = static_cast<uint8_t>(t);
        EXPECT_EQ(action_handler(token) != nullptr, script_action(token) != nullptr) << t;
        if (script_action(token)) continue;
        ++unknown;
        ExitResult r = run_to_exit([&] {
            load_script({ACTION_START, token, ACTION_END});
            perform_action();
        });
        EXPECT_EQ(r.exit_code, 1) << t;
        EXPECT_EQ(r.out, "\nDEMO: Program exit.\nUnknown token, " + std::to_string(t)) << t;
    }
    EXPECT_EQ(unknown, 256 - 19);
}

// Down before a script's first page marker goes to that marker, across every
// other action of the language; what is no whole action before it ends the
// script instead.
TEST_F(ScriptLanguageRun, DownBeforeTheFirstMarkerStepsOverEveryAction) {
    std::vector<uint8_t> before;
    for (const Case& c : all_cases())
        if (!c.action->effect.marks_page) {
            const std::vector<uint8_t> b = action_bytes(*c.action, c.count);
            before.insert(before.end(), b.begin(), b.end());
        }
    const std::vector<uint8_t> page = page_op(0, 0), pause0 = op(ACT_PAUSE, {0});
    const struct {
        const char* what;
        std::vector<uint8_t> script;
        size_t to;  // SIZE_MAX: the script's end
    } cases[] = {
        {"every action", join({pause0, before, page, pause0}), pause0.size() + before.size()},
        {"token 11 before the marker", join({pause0, before, op(11), page, pause0}), SIZE_MAX},
        {"a text running into the marker", join({pause0, {ACTION_START, ACT_TEXT_AT, 0, 0, 200}, page}), SIZE_MAX},
        {"a marker cut short is still the marker", join({pause0, {ACTION_START, ACT_PAGE, 0}}), pause0.size()},
    };
    for (const auto& c : cases) {
        start();
        load_script(c.script);
        press(KEY_DOWN);
        perform_action();
        EXPECT_EQ(offset(), c.to == SIZE_MAX ? c.script.size() : c.to) << c.what;
    }
}

// The toolkit reads and writes every action by the same layout: decoding the
// bytes gives the action's length and its text, and encoding gives the bytes.
// The writer's padding is bytes of its own: each must be one whole action of
// the language that draws nothing, the snapshot alone touching the pool.
TEST(ScriptLanguageToolkit, ThePaddingActionsAreActionsOfTheLanguageThatDrawNothing) {
    for (const PaddingAction& p : padding_actions) {
        Action a;
        ASSERT_EQ(decode_action(p.bytes, p.length, 0, a), DecodeStatus::ok);
        EXPECT_EQ(a.length, p.length) << a.info->name;
        EXPECT_EQ(a.info->token == ACT_SNAPSHOT, p.snapshot) << a.info->name;
        EXPECT_EQ(is_padding_action(a), !p.snapshot) << a.info->name;
        EXPECT_FALSE(a.info->effect.shown != Shown::not_shown || a.info->effect.slot != SlotUse::none ||
                     a.info->effect.marks_page)
            << a.info->name;
    }
}

TEST(ScriptLanguageToolkit, EveryActionDecodesAndEncodesByTheTable) {
    for (const Case& c : all_cases()) {
        const std::vector<uint8_t> bytes = action_bytes(*c.action, c.count);
        Action a;
        ASSERT_EQ(decode_action(bytes.data(), bytes.size(), 0, a), DecodeStatus::ok) << what(c);
        EXPECT_EQ(a.info, c.action) << what(c);
        EXPECT_EQ(a.length, bytes.size()) << what(c);
        EXPECT_EQ(a.values.size(), c.action->operands.size()) << what(c);
        EXPECT_EQ(a.text.size(), has_text(*c.action) ? c.count : 0u) << what(c);
        std::vector<uint8_t> out;
        encode_action(a, out);
        EXPECT_EQ(out, bytes) << what(c);
        // One byte fewer is an action cut short.
        EXPECT_EQ(decode_action(bytes.data(), bytes.size() - 1, 0, a), DecodeStatus::truncated) << what(c);
    }
}

}  // namespace
