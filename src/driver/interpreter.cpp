// The script interpreter: the framing of each action, the dispatch on its token,
// the pause while Ctrl is held, and the bounds-checked reads every handler uses.
#include "driver/interpreter.h"

#include <array>
#include <cstdarg>
#include <cstdio>
#include <string_view>

#include "data/loaders.h"
#include "display/display.h"
#include "driver/demo.h"
#include "driver/effects.h"
#include "driver/interpreter_internal.h"
#include "driver/text_labels.h"
#include "input/keyboard.h"

uint8_t* page_marker = script_buffer;
uint16_t page_back = 0;
uint16_t page_forward = 0;
int16_t jumped_back = 0;
int16_t jumped_forward = 0;
int16_t arrived_by_jump = 0;
int16_t actions_in_page = 0;
bool page_marker_set = false;

namespace {

struct HandlerEntry {
    uint8_t token;
    ActionHandler handler;
};

constexpr HandlerEntry handler_entries[] = {
    {ACT_FADE_OUT, act_fade_out},     {ACT_FADE_IN, act_fade_in},         {ACT_FLASH, act_flash},
    {ACT_CLEAR, act_clear},           {ACT_PAGE, act_page},               {ACT_PAUSE, act_pause},
    {ACT_LOAD_WIPE, act_load_wipe},   {ACT_LOAD_SHOW, act_load_show},     {ACT_LOAD, act_load},
    {ACT_SHOW, act_show},             {ACT_WIPE, act_wipe},               {ACT_BLINK_RECT, act_blink_rect},
    {ACT_SNAPSHOT, act_snapshot},     {ACT_TEXT_SCREEN, act_text_screen}, {ACT_KEY_CAP, act_key_cap},
    {ACT_TEXT_NEXT, act_text_next},   {ACT_TEXT_AT, act_text_at},         {ACT_TEXT_UNDERLINED, act_text_underlined},
    {ACT_BLINK_CELLS, act_blink_cells},
};

// Every token of the language has one handler, and no other token has any.
static_assert([] {
    bool handled[256] = {};
    for (const HandlerEntry& e : handler_entries) {
        if (handled[e.token]) return false;
        handled[e.token] = true;
    }
    for (int t = 0; t < 256; ++t)
        if (handled[t] != (action_index(static_cast<uint8_t>(t)) >= 0)) return false;
    return true;
}(), "every action of the script language has a handler, and only they have");

// Where each operand name of the language is held.
struct OperandField {
    const char* name;
    uint16_t ActionOperands::* field;
};

constexpr OperandField operand_fields[] = {
    {"slot", &ActionOperands::slot},     {"x", &ActionOperands::x},
    {"y", &ActionOperands::y},           {"picture", &ActionOperands::picture},
    {"count", &ActionOperands::count},   {"delay", &ActionOperands::delay},
    {"screen", &ActionOperands::screen}, {"back", &ActionOperands::back},
    {"forward", &ActionOperands::forward}, {"x1", &ActionOperands::x1},
    {"y1", &ActionOperands::y1},         {"x2", &ActionOperands::x2},
    {"y2", &ActionOperands::y2},         {"column", &ActionOperands::column},
    {"row", &ActionOperands::row},       {"length", &ActionOperands::length},
    {"dx", &ActionOperands::dx},         {"dy", &ActionOperands::dy},
};

constexpr int field_index(const char* name) {
    for (size_t i = 0; i < std::size(operand_fields); ++i)
        if (std::string_view(operand_fields[i].name) == name) return static_cast<int>(i);
    return -1;
}

// Every operand the language names but a text has a field, and each action's
// operands land in fields of their own.
static_assert([] {
    for (const ScriptAction& a : script_language) {
        bool used[std::size(operand_fields)] = {};
        for (const ScriptOperand& o : a.operands) {
            if (o.kind == OperandKind::text) continue;
            const int i = field_index(o.name);
            if (i < 0 || used[i]) return false;
            used[i] = true;
        }
    }
    return true;
}(), "every operand of the script language has a field of ActionOperands");

// The field of each action's operands, in script order; -1 for a text.
constexpr auto operand_field_of = [] {
    std::array<std::array<int8_t, ScriptOperands::CAPACITY>, 256> f{};
    for (const ScriptAction& a : script_language)
        for (size_t i = 0; i < a.operands.size(); ++i)
            f[a.token][i] = static_cast<int8_t>(field_index(a.operands[i].name));
    return f;
}();

// Indexed by token; nullptr for an unknown token.
constexpr std::array<ActionHandler, 256> handlers = [] {
    std::array<ActionHandler, 256> h{};
    for (const HandlerEntry& e : handler_entries) h[e.token] = e.handler;
    return h;
}();

}  // namespace

void start_of_script_page() {
    page_marker = script_buffer;
    page_back = 0;
    page_forward = 0;
    page_marker_set = false;
    actions_in_page = 0;
}

void reset_interpreter() {
    start_of_script_page();
    jumped_back = 0;
    jumped_forward = 0;
    arrived_by_jump = 0;
    text_cursor = {0, 0};
}

uint8_t script_byte() {
    // script_pos never leaves [script_buffer, script_end]; only the upper end
    // can be reached by reading.
    if (script_pos >= script_end) script_fault("Action runs past the end of the script");
    return *script_pos++;
}

uint16_t script_word() {
    uint8_t low = script_byte();
    uint8_t high = script_byte();
    return static_cast<uint16_t>(low | high << 8);
}

void check_slot(uint8_t s, uint8_t max_slot) {
    if (s > max_slot || s >= SLOT_COUNT) script_fault("Slot number out of range, %d", s);
}

Bitmap* slot_bitmap(uint8_t s, uint8_t max_slot) {
    check_slot(s, max_slot);
    // A slot never loaded, or voided by a pool reset, may point anywhere in the
    // pool or nowhere; only a Bitmap made since the last reset is used.
    Bitmap* b = bitmap_slots[s];
    if (!bitmap_in_use(b)) script_fault("Slot %d holds no picture", s);
    return b;
}

ActionOperands read_operands(uint8_t token) {
    ActionOperands a;
    a.start = script_pos - 2;
    const ScriptAction& action = *script_action(token);
    for (size_t i = 0; i < action.operands.size(); ++i) {
        const OperandKind kind = action.operands[i].kind;
        if (kind == OperandKind::text) {
            a.text_length = script_byte();
            a.text = script_pos;
            for (int k = 0; k < a.text_length; ++k) script_byte();
            continue;
        }
        const uint16_t value = operand_width(kind) == 2 ? script_word() : script_byte();
        a.*operand_fields[operand_field_of[token][i]].field = value;
    }
    return a;
}

Bitmap* load_slot(const ActionOperands& a) {
    check_slot(static_cast<uint8_t>(a.slot));
    return bitmap_slots[a.slot] = fetch_bitmap(a.picture);
}

ActionHandler action_handler(uint8_t token) { return handlers[token]; }

void script_fault(const char* format, ...) {
    char line[128];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    fatal_exit("\nMAIN: Program exit\n%s", line);
}

void perform_action() {
    if (script_pos == script_buffer) start_of_script_page();

    if (script_byte() != ACTION_START) script_fault("Incorrect starting action byte");
    ++actions_in_page;
    uint8_t token = script_byte();
    if (!script_action(token)) fatal_exit("\nDEMO: Program exit.\nUnknown token, %d", token);
    handlers[token](read_operands(token));
    if (script_byte() != ACTION_END) script_fault("Incorrect ending action byte");

    // Each call waits for the next tick, so a script advances by at most one
    // action per tick; holding Ctrl freezes it here.
    while (ctrl_held()) {
    }
    if (key_waiting()) handle_script_key(read_command());
}
