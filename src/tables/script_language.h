// The script language in one table: every action's token, its names, the
// layout of its operands and what it does to the slots and the bitmap pool.
// The interpreter frames and dispatches by it, the toolkit assembles,
// disassembles and checks scripts by it, and the tests build scripts from it.
// Pure data: it needs nothing but the standard library, so that the toolkit
// can use it without the machine.
//
// An action is the start byte, its token, its operands and the end byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <string_view>

constexpr uint8_t ACTION_START = 0x3F;
constexpr uint8_t ACTION_END = 0x7F;

constexpr uint8_t ACT_FADE_OUT = 1;
constexpr uint8_t ACT_FADE_IN = 2;
constexpr uint8_t ACT_FLASH = 3;
constexpr uint8_t ACT_CLEAR = 4;
constexpr uint8_t ACT_PAGE = 5;
constexpr uint8_t ACT_PAUSE = 6;
constexpr uint8_t ACT_LOAD_WIPE = 7;
constexpr uint8_t ACT_LOAD_SHOW = 8;
constexpr uint8_t ACT_LOAD = 9;
constexpr uint8_t ACT_SHOW = 10;
// Token 11 is unassigned: the interpreter refuses it as an unknown token.
constexpr uint8_t ACT_WIPE = 12;
constexpr uint8_t ACT_BLINK_RECT = 13;
constexpr uint8_t ACT_SNAPSHOT = 14;
constexpr uint8_t ACT_TEXT_SCREEN = 15;
constexpr uint8_t ACT_KEY_CAP = 16;
constexpr uint8_t ACT_TEXT_NEXT = 17;
constexpr uint8_t ACT_TEXT_AT = 18;
constexpr uint8_t ACT_TEXT_UNDERLINED = 19;
constexpr uint8_t ACT_BLINK_CELLS = 20;

enum class OperandKind : uint8_t {
    byte,      // 0 to 255
    slot,      // a slot of bitmap_slots, one byte
    picture,   // a stored picture, 16-bit, low byte first
    screen,    // a text screen, one byte
    distance,  // a page distance, 16-bit, low byte first
    text,      // a count byte, then that many glyph codes
};

// The bytes an operand takes in the script; for a text, its count byte only.
constexpr size_t operand_width(OperandKind k) {
    return k == OperandKind::picture || k == OperandKind::distance ? 2 : 1;
}

struct ScriptOperand {
    const char* name = nullptr;  // the name the assembly language gives it (x=, slot=, ...)
    OperandKind kind = OperandKind::byte;
};

// An action's operands in script order.
struct ScriptOperands {
    static constexpr size_t CAPACITY = 6;
    ScriptOperand items[CAPACITY] = {};
    size_t count = 0;

    constexpr ScriptOperands() = default;
    constexpr ScriptOperands(std::initializer_list<ScriptOperand> operands) {
        for (const ScriptOperand& o : operands) items[count++] = o;
    }
    constexpr size_t size() const { return count; }
    constexpr bool empty() const { return count == 0; }
    constexpr const ScriptOperand& operator[](size_t i) const { return items[i]; }
    constexpr const ScriptOperand* begin() const { return items; }
    constexpr const ScriptOperand* end() const { return items + count; }
};

// What an action does with its slot operand.
enum class SlotUse : uint8_t {
    none,
    loads,  // sets the slot to a Bitmap of its picture operand, made in the pool
    reads,  // takes the Bitmap the slot holds, refused when it holds none
};

// Where an action puts the picture it loads or takes from its slot.
enum class Shown : uint8_t {
    not_shown,
    at_origin,    // at (0, 0)
    at_operands,  // at its operands x and y
};

// The two Bitmaps of a blink (the area as it is and reversed), taken from the pool.
enum class Blink : uint8_t {
    none,
    rect,   // the pixels from the corner (x1, y1) to (x2, y2), both included
    cells,  // length text cells of 6 by 8 from column and row
};

// How a text action places its glyphs.
enum class TextPlace : uint8_t {
    none,
    key_cap,  // a key cap at (x, y), eight pixels of frame each side
    at,       // at (x, y), which becomes the text cursor
    next,     // at the text cursor moved by (dx, dy)
};

// What an action does to the bitmap pool and the slots. The pool is emptied
// (every slot voided) by a page marker, a snapshot, a fade-out and a text
// screen; everything else an action makes is taken from the pool until then.
struct ActionEffect {
    bool marks_page = false;     // a page marker: the page keys and the print-out go by it
    bool resets_before = false;  // empties the pool before anything else
    uint8_t screens = 0;         // full-screen Bitmaps taken (read back, fade steps, clearing)
    bool resets_after = false;   // empties the pool again at its end
    bool blanks = false;         // leaves the whole screen light
    SlotUse slot = SlotUse::none;
    Shown shown = Shown::not_shown;
    uint8_t strip = 0;                   // a column strip this wide, of the picture's height, taken
    uint8_t copies = 0;                  // copies of the slot's picture taken
    const char* copies_from = nullptr;   // or as many copies as this operand says
    uint8_t fills_above = 0;             // the slots above its own set to those copies
    uint8_t text_rows = 0;               // slots from 0 set to text rows of 240 by 8, taken
    Blink blink = Blink::none;
    TextPlace text = TextPlace::none;
};

struct ScriptAction {
    uint8_t token;
    const char* constant;  // its constant's name, ACT_...
    const char* name;      // the assembly language's name: the constant's in small letters
    ScriptOperands operands;
    int positional;  // how many leading operands the disassembler writes without their names
    ActionEffect effect;
};

// The operands that several actions share.
namespace operand {
constexpr ScriptOperand slot{"slot", OperandKind::slot}, x{"x", OperandKind::byte}, y{"y", OperandKind::byte},
    picture{"picture", OperandKind::picture}, count{"count", OperandKind::byte},
    delay{"delay", OperandKind::byte}, text{"text", OperandKind::text};
constexpr ScriptOperand byte(const char* name) { return {name, OperandKind::byte}; }
}  // namespace operand

// Every action, by token.
inline constexpr ScriptAction script_language[] = {
    {ACT_FADE_OUT, "ACT_FADE_OUT", "fade_out", {}, 0,
     {.resets_before = true, .screens = 5, .resets_after = true, .blanks = true}},
    {ACT_FADE_IN, "ACT_FADE_IN", "fade_in", {operand::slot, operand::x, operand::y}, 1,
     {.slot = SlotUse::reads, .shown = Shown::at_operands, .copies = 3, .fills_above = 3}},
    {ACT_FLASH, "ACT_FLASH", "flash", {operand::slot, operand::x, operand::y, operand::count, operand::delay}, 1,
     {.slot = SlotUse::reads, .shown = Shown::at_operands, .copies_from = "count"}},
    {ACT_CLEAR, "ACT_CLEAR", "clear", {}, 0, {.screens = 1, .blanks = true}},
    {ACT_PAGE, "ACT_PAGE", "page", {{"back", OperandKind::distance}, {"forward", OperandKind::distance}}, 0,
     {.marks_page = true, .resets_before = true}},
    {ACT_PAUSE, "ACT_PAUSE", "pause", {operand::delay}, 1, {}},
    {ACT_LOAD_WIPE, "ACT_LOAD_WIPE", "load_wipe", {operand::slot, operand::picture}, 2,
     {.slot = SlotUse::loads, .shown = Shown::at_origin, .strip = 2}},
    {ACT_LOAD_SHOW, "ACT_LOAD_SHOW", "load_show", {operand::slot, operand::picture}, 2,
     {.slot = SlotUse::loads, .shown = Shown::at_origin}},
    {ACT_LOAD, "ACT_LOAD", "load", {operand::slot, operand::picture}, 2, {.slot = SlotUse::loads}},
    {ACT_SHOW, "ACT_SHOW", "show", {operand::slot, operand::x, operand::y}, 3,
     {.slot = SlotUse::reads, .shown = Shown::at_operands}},
    {ACT_WIPE, "ACT_WIPE", "wipe", {operand::slot, operand::x, operand::y}, 3,
     {.slot = SlotUse::reads, .shown = Shown::at_operands, .strip = 1}},
    {ACT_BLINK_RECT, "ACT_BLINK_RECT", "blink_rect",
     {operand::byte("x1"), operand::byte("y1"), operand::byte("x2"),
      operand::byte("y2"), operand::count, operand::delay}, 4,
     {.blink = Blink::rect}},
    {ACT_SNAPSHOT, "ACT_SNAPSHOT", "snapshot", {}, 0, {.resets_before = true}},
    {ACT_TEXT_SCREEN, "ACT_TEXT_SCREEN", "text_screen", {{"screen", OperandKind::screen}}, 1,
     {.resets_before = true, .text_rows = 16}},
    {ACT_KEY_CAP, "ACT_KEY_CAP", "key_cap", {operand::x, operand::y, operand::text}, 3, {.text = TextPlace::key_cap}},
    {ACT_TEXT_NEXT, "ACT_TEXT_NEXT", "text_next",
     {operand::byte("dx"), operand::byte("dy"), operand::text}, 3, {.text = TextPlace::next}},
    {ACT_TEXT_AT, "ACT_TEXT_AT", "text_at", {operand::x, operand::y, operand::text}, 3, {.text = TextPlace::at}},
    {ACT_TEXT_UNDERLINED, "ACT_TEXT_UNDERLINED", "text_underlined", {operand::x, operand::y, operand::text}, 3,
     {.text = TextPlace::at}},
    {ACT_BLINK_CELLS, "ACT_BLINK_CELLS", "blink_cells",
     {operand::byte("column"), operand::byte("row"), operand::byte("length"), operand::count,
      operand::delay}, 3,
     {.blink = Blink::cells}},
};

// The index in the table of a token's action; -1 for a token the language
// does not know. (For constant expressions: GCC's sanitizers keep an address
// from being compared with nullptr there.)
constexpr int action_index(uint8_t token) {
    for (size_t i = 0; i < std::size(script_language); ++i)
        if (script_language[i].token == token) return static_cast<int>(i);
    return -1;
}

// The action of a token; nullptr for a token the language does not know.
constexpr const ScriptAction* script_action(uint8_t token) {
    const int i = action_index(token);
    return i < 0 ? nullptr : &script_language[i];
}

// The action of an assembly-language name; nullptr for none.
constexpr const ScriptAction* script_action_named(std::string_view name) {
    for (const ScriptAction& a : script_language)
        if (name == a.name) return &a;
    return nullptr;
}

// The index of the action's operand of that name, or -1.
constexpr int operand_index(const ScriptAction& a, std::string_view name) {
    for (size_t i = 0; i < a.operands.size(); ++i)
        if (name == a.operands[i].name) return static_cast<int>(i);
    return -1;
}

// The index of the action's first operand of that kind, or -1.
constexpr int operand_of_kind(const ScriptAction& a, OperandKind kind) {
    for (size_t i = 0; i < a.operands.size(); ++i)
        if (a.operands[i].kind == kind) return static_cast<int>(i);
    return -1;
}

// The bytes of the action's operands, without a text's glyphs.
constexpr size_t operand_bytes(const ScriptAction& a) {
    size_t n = 0;
    for (const ScriptOperand& o : a.operands) n += operand_width(o.kind);
    return n;
}

// The length of the action whose start byte is at p, start and end bytes
// included, with the n bytes from p available: 0 when fewer than two bytes
// are there, the token is unknown, or a text's count byte lies beyond them.
// The length may exceed n (a cut-short action); the start and end bytes
// themselves are not looked at.
constexpr size_t action_length(const uint8_t* p, size_t n) {
    if (n < 2) return 0;
    const int i = action_index(p[1]);
    if (i < 0) return 0;
    size_t length = 2;
    for (const ScriptOperand& o : script_language[i].operands) {
        if (o.kind == OperandKind::text) {
            if (length >= n) return 0;
            length += p[length];
        }
        length += operand_width(o.kind);
    }
    return length + 1;
}

static_assert(std::size(script_language) == 19, "tokens 1 to 20, 11 unassigned");
static_assert([] {
    for (size_t i = 1; i < std::size(script_language); ++i)
        if (script_language[i].token <= script_language[i - 1].token) return false;
    return true;
}(), "the table is in token order");
