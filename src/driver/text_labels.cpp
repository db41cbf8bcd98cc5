// Text labels in the proportional fonts, and key caps.
#include "driver/text_labels.h"

#include "driver/interpreter.h"

TextCursor text_cursor = {0, 0};

static void skip_glyphs() {
    script_byte();
    script_byte();
    uint8_t n = script_byte();
    for (int i = 0; i < n; ++i) script_byte();
}
void act_key_cap() { skip_glyphs(); }
void act_text_next() { skip_glyphs(); }
void act_text_at() { skip_glyphs(); }
void act_text_underlined() { skip_glyphs(); }
