// The window's keys, from SDL's events to key words.
#include "host/window/window_keys.h"

#include "common/keywords.h"
#include "host/common/host_keys.h"

namespace {

// Turns SDL key presses, releases and typed text into key words and Ctrl reports for a HostInput.
// A press enters key_down, which first takes out the Ctrl keys, Alt+Enter, the break keys and
// Pause, then sends the rest through key_word_for_sdl. Characters typed without Ctrl or Alt arrive
// by way of text instead. The Ctrl state is shared by key_down and key_up, while the Pause hold
// changes only on a press.
unsigned host_mods(uint16_t mod) {
    unsigned m = 0;
    if (mod & KMOD_SHIFT) m |= HOST_SHIFT;
    if (mod & KMOD_CTRL) m |= HOST_CTRL;
    if (mod & KMOD_ALT) m |= HOST_ALT;
    return m;
}

// The key word of a key press that is not plain text (text comes with
// SDL_TEXTINPUT); 0 for none.
uint16_t key_word_for_sdl(const SDL_Keysym& k, bool handheld) {
    unsigned mods = host_mods(k.mod);
    SDL_Keycode sym = k.sym;
    if (sym >= SDLK_F1 && sym <= SDLK_F12) return host_function_key(sym - SDLK_F1 + 1, mods, handheld);
    // SDL names a letter key by its lower-case code even with Shift down, so the case is carried
    // by mods alone.
    if (sym >= SDLK_a && sym <= SDLK_z) return host_modified_letter(static_cast<char>(sym), mods);
    // Without Alt a digit falls through to the switch and yields 0; its word then comes from text,
    // so it is not entered twice.
    if (sym >= SDLK_0 && sym <= SDLK_9 && (mods & HOST_ALT))
        return host_alt_digit(static_cast<char>(sym), handheld);
    switch (sym) {
        case SDLK_ESCAPE: return host_key_word(HostKey::esc, mods);
        case SDLK_RETURN: case SDLK_KP_ENTER: return host_key_word(HostKey::enter, mods);
        case SDLK_BACKSPACE: return host_key_word(HostKey::backspace, mods);
        case SDLK_TAB: return host_key_word(HostKey::tab, mods);
        case SDLK_UP: return host_key_word(HostKey::up, mods);
        case SDLK_DOWN: return host_key_word(HostKey::down, mods);
        case SDLK_LEFT: return host_key_word(HostKey::left, mods);
        case SDLK_RIGHT: return host_key_word(HostKey::right, mods);
        case SDLK_HOME: return host_key_word(HostKey::home, mods);
        case SDLK_END: return host_key_word(HostKey::end, mods);
        case SDLK_PAGEUP: return host_key_word(HostKey::page_up, mods);
        case SDLK_PAGEDOWN: return host_key_word(HostKey::page_down, mods);
        case SDLK_INSERT: return host_key_word(HostKey::insert, mods);
        case SDLK_DELETE: return host_key_word(HostKey::del, mods);
        default: return 0;
    }
}

}  // namespace

bool WindowKeys::key_down(const SDL_KeyboardEvent& k, bool handheld, HostInput& input) {
    SDL_Keycode sym = k.keysym.sym;
    // The other side's state is passed on unchanged, so that left and right Ctrl are tracked
    // apart.
    if (sym == SDLK_LCTRL) {
        ctrl_.set(input, true, ctrl_.right);
        return false;
    }
    if (sym == SDLK_RCTRL) {
        ctrl_.set(input, ctrl_.left, true);
        return false;
    }
    // Tested before the key word is looked up, so Alt+Enter never reaches the program as Enter. A
    // repeat is swallowed too, but returns false, so holding the keys switches the screen once.
    if ((sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && (k.keysym.mod & KMOD_ALT)) return !k.repeat;
    // Ctrl+Break, as the keyboard reports it: the interrupt signal.
    if (sym == SDLK_CANCEL || (sym == SDLK_PAUSE && (k.keysym.mod & KMOD_CTRL))) {
        input.host_interrupt();
        return false;
    }
    if (sym == SDLK_PAUSE) {
        // Repeats are left out because each would flip the hold again while the key stays down.
        if (!k.repeat) {
            pause_held_ = !pause_held_;
            input.host_ctrl(pause_held_);
        }
        return false;
    }
    uint16_t word = key_word_for_sdl(k.keysym, handheld);
    if (word) input.host_key(word);
    return false;
}

void WindowKeys::key_up(const SDL_KeyboardEvent& k, HostInput& input) {
    if (k.keysym.sym == SDLK_LCTRL) ctrl_.set(input, false, ctrl_.right);
    if (k.keysym.sym == SDLK_RCTRL) ctrl_.set(input, ctrl_.left, false);
}

// With Ctrl or Alt held the key down has made its own key word.
void WindowKeys::text(const char* utf8, HostInput& input) {
    if (SDL_GetModState() & (KMOD_CTRL | KMOD_ALT)) return;
    // Goes byte by byte, an ASCII character being one byte in UTF-8; a byte that yields 0 is
    // dropped.
    for (const char* p = utf8; *p; ++p) {
        uint16_t word = key_word_for_char(*p);
        if (word) input.host_key(word);
    }
}
