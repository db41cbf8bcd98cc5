// Temporary stand-ins for the effect and text handlers, until effects.cpp and
// text_labels.cpp land; this file goes then. They are weak and compile to
// nothing once the real file is there, so the real handlers always win.
#include "driver/effects.h"
#include "driver/interpreter.h"
#include "driver/text_labels.h"

#if !__has_include("effects.cpp")
// Each reads its fixed operands so that the end byte check still holds.
static void skip_operands(int n) {
    for (int i = 0; i < n; ++i) script_byte();
}
__attribute__((weak)) void act_fade_out() {}
__attribute__((weak)) void act_fade_in() { skip_operands(3); }
__attribute__((weak)) void act_flash() { skip_operands(5); }
__attribute__((weak)) void act_load_wipe() { skip_operands(3); }
__attribute__((weak)) void act_wipe() { skip_operands(3); }
__attribute__((weak)) void act_blink_rect() { skip_operands(6); }
__attribute__((weak)) void act_blink_cells() { skip_operands(5); }
#endif

#if !__has_include("text_labels.cpp")
__attribute__((weak)) TextCursor text_cursor = {0, 0};
static void skip_glyphs() {
    script_byte();
    script_byte();
    uint8_t n = script_byte();
    for (int i = 0; i < n; ++i) script_byte();
}
__attribute__((weak)) void act_key_cap() { skip_glyphs(); }
__attribute__((weak)) void act_text_next() { skip_glyphs(); }
__attribute__((weak)) void act_text_at() { skip_glyphs(); }
__attribute__((weak)) void act_text_underlined() { skip_glyphs(); }
#endif
