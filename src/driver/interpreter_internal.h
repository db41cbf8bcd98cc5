// What the interpreter's own files share: the simple token handlers, the keys
// between actions, and whether the running script has reached a page marker.
#pragma once

#include <cstdint>

#include "driver/interpreter.h"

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

// The simple actions.
void act_clear(const ActionOperands&);
void act_page(const ActionOperands& a);
void act_pause(const ActionOperands& a);
void act_load_show(const ActionOperands& a);
void act_load(const ActionOperands& a);
void act_show(const ActionOperands& a);
void act_snapshot(const ActionOperands&);
void act_text_screen(const ActionOperands& a);
