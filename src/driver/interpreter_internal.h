// What the interpreter's own files share: the simple token handlers, the keys
// between actions, and whether the running script has reached a page marker.
#pragma once

#include <cstdint>

// False from the start of a script until its first ACT_PAGE: the down key then
// goes on to that first marker (or ends a script that has none), the other
// page keys go to the script's start.
extern bool page_marker_set;

// The state of a page that begins at the script's first byte: marker there,
// both distances 0. Set at start-up and whenever an action begins at the start
// of the buffer, so that the page keys never use a marker of another script.
void start_of_script_page();

// Acts on one command code read between two actions.
void handle_script_key(int16_t command);

// The simple actions; each is called with script_pos on its first operand and
// leaves it on the end byte.
void act_clear();
void act_page();
void act_pause();
void act_load_show();
void act_load();
void act_show();
void act_snapshot();
void act_text_screen();
