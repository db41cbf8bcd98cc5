// The viewer's keys between two actions: the page keys, help and speed, the
// section keys, Esc and Ctrl+C.
#include <cstddef>

#include "data/bitmap.h"
#include "data/loaders.h"
#include "driver/demo.h"
#include "driver/interpreter.h"
#include "driver/interpreter_internal.h"
#include "driver/menu.h"
#include "driver/section_keys.h"
#include "input/keyboard.h"
#include "tables/script_language.h"

namespace {

// The up key: back to the previous page's marker, or to this page's own with a
// back distance of 0. A distance that reaches before the script's first byte
// would put script_pos outside the buffer.
void page_up() {
    if (page_back > page_marker - script_buffer)
        script_fault("Page distance leads before the start of the script");
    script_pos = page_marker - page_back;
    jumped_back = 1;
}

// The first page marker of the running script, or script_end when there is
// none, or when what comes before it is no run of whole actions of the
// script language.
uint8_t* first_page_marker() {
    for (uint8_t* p = script_buffer; script_end - p >= 3 && p[0] == ACTION_START;) {
        const ScriptAction* a = script_action(p[1]);
        if (!a) break;
        if (a->effect.marks_page) return p;
        const std::size_t n = action_length(p, static_cast<std::size_t>(script_end - p));
        if (n == 0 || n > static_cast<std::size_t>(script_end - p)) break;
        p += n;
    }
    return script_end;
}

// The down key: on to the next page's marker. A distance that leads to the end
// of the script or beyond ends the section, as the end of the script does;
// script_pos stops at script_end so that it never points past the script.
// Before the script's first marker (while its title shows), the next page is
// the first.
void page_down() {
    if (!page_marker_set) script_pos = first_page_marker();
    else if (page_forward >= script_end - page_marker) script_pos = script_end;
    else script_pos = page_marker + page_forward;
    jumped_forward = 1;
}

// A section key loads another script; section keeps the section the menu last
// gave, so the menu after this script starts there.
void load_section(int16_t n) {
    reset_bitmap_pool();
    script_pos = script_buffer;
    script_end = get_script(n);
}

}  // namespace

void handle_script_key(int16_t command) {
    switch (command) {
        case CMD_F1:
            show_help(1);
            script_pos = page_marker;
            return;
        case CMD_F4:
            speed_screen();
            script_pos = page_marker;
            return;
        case CMD_CTRL_C: quit_demo();
        // The section ends here: the run loop sees script_pos at script_end and
        // goes on to the menu.
        case CMD_ESC: script_pos = script_end; return;
        case CMD_UP: page_up(); return;
        case CMD_DOWN: page_down(); return;
        default: break;
    }
    int16_t n = section_for_command(command);
    if (n >= 0) load_section(n);
    // Every other code is dropped: the key only cut the action short.
}
