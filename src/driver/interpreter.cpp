// The script interpreter: the framing of each action, the dispatch on its token,
// the pause while Ctrl is held, and the bounds-checked reads every handler uses.
#include "driver/interpreter.h"

#include <array>
#include <cstdarg>
#include <cstdio>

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

Bitmap* load_slot() {
    uint8_t s = script_byte();
    uint16_t p = script_word();
    check_slot(s);
    return bitmap_slots[s] = fetch_bitmap(p);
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
    handlers[token]();
    if (script_byte() != ACTION_END) script_fault("Incorrect ending action byte");

    // Each call waits for the next tick, so a script advances by at most one
    // action per tick; holding Ctrl freezes it here.
    while (ctrl_held()) {
    }
    if (key_waiting()) handle_script_key(read_command());
}
