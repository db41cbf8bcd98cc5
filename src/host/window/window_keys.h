// The window's keys: SDL's key events become the key words of a PC keyboard
// (the handheld's application keys on F1 to F8 with Alt, host_keys.h), Ctrl
// held is reported, Ctrl+Break is the interrupt signal, and Pause alone holds
// Ctrl until it is pressed again, as in the terminal.
#pragma once

#include <SDL.h>

#include "host/common/host_keys.h"
#include "seam/host.h"

class WindowKeys {
public:
    // A screen opens: neither Ctrl key is held.
    void reset() { ctrl_ = {}; }

    // A key pressed. True for Alt+Enter (not repeated): the window switches full
    // screen on or off.
    bool key_down(const SDL_KeyboardEvent& k, bool handheld, HostInput& input);
    void key_up(const SDL_KeyboardEvent& k, HostInput& input);
    // Printable characters as typed, in the keyboard's own layout.
    void text(const char* utf8, HostInput& input);
    // The window lost the keyboard: no Ctrl key is held any more.
    void focus_lost(HostInput& input) { ctrl_.set(input, false, false); }

private:
    HostCtrlKeys ctrl_;
    bool pause_held_ = false;
};
