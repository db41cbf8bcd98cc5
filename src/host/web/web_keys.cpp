#include "host/web/web_keys.h"

#include "common/keywords.h"
#include "host/common/host_keys.h"

namespace {

struct NamedKey {
    std::string_view key;
    HostKey host_key;
};

constexpr NamedKey named_keys[] = {
    {"Escape", HostKey::esc},     {"Enter", HostKey::enter},      {"Backspace", HostKey::backspace},
    {"Tab", HostKey::tab},        {"ArrowUp", HostKey::up},       {"ArrowDown", HostKey::down},
    {"ArrowLeft", HostKey::left}, {"ArrowRight", HostKey::right}, {"Home", HostKey::home},
    {"End", HostKey::end},        {"PageUp", HostKey::page_up},   {"PageDown", HostKey::page_down},
    {"Insert", HostKey::insert},  {"Delete", HostKey::del},
};

// F1 to F12, 0 for anything else.
int function_number(std::string_view key) {
    if (key.size() < 2 || key.size() > 3 || key[0] != 'F') return 0;
    int n = 0;
    for (char c : key.substr(1)) {
        if (c < '0' || c > '9') return 0;
        n = n * 10 + (c - '0');
    }
    return n >= 1 && n <= 12 ? n : 0;
}

// The letter or digit a code names ("KeyA" 'a', "Digit1" '1'), 0 for others.
char code_character(std::string_view code) {
    if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z')
        return static_cast<char>(code[3] - 'A' + 'a');
    if (code.size() == 6 && code.substr(0, 5) == "Digit" && code[5] >= '0' && code[5] <= '9')
        return code[5];
    return 0;
}

}  // namespace

uint16_t web_key_word(std::string_view key, std::string_view code, unsigned mods, bool handheld) {
    if (int n = function_number(key)) return host_function_key(n, mods, handheld);
    for (const NamedKey& k : named_keys)
        if (k.key == key) return host_key_word(k.host_key, mods);
    // With Ctrl or Alt the key itself counts, not the character a layout makes
    // of it (Alt+1 may type a symbol, Ctrl+C none).
    if (mods & (HOST_CTRL | HOST_ALT)) {
        char c = code_character(code);
        if (c >= '0' && c <= '9') return (mods & HOST_ALT) ? host_alt_digit(c, handheld) : 0;
        return c ? host_modified_letter(c, mods) : 0;
    }
    // A printable character as typed, in the viewer's own layout.
    if (key.size() == 1) return key_word_for_char(key[0]);
    return 0;
}

void WebKeyboard::take(WebInput kind, std::string_view key, std::string_view code, unsigned mods,
                       HostInput& input) {
    switch (kind) {
        case WebInput::key_down: key_down(key, code, mods, input); break;
        case WebInput::key_up:
            if (code == "ControlRight") ctrl_.set(input, ctrl_.left, false);
            else if (key == "Control") ctrl_.set(input, false, ctrl_.right);
            break;
        // Keys let go elsewhere are never reported here.
        case WebInput::focus_lost: ctrl_.set(input, false, false); break;
        case WebInput::app_key:
            if (uint16_t word = host_app_key(static_cast<int>(mods))) input.host_key(word);
            break;
        case WebInput::none: break;
    }
}

void WebKeyboard::key_down(std::string_view key, std::string_view code, unsigned mods,
                           HostInput& input) {
    if (key == "Control") {
        if (code == "ControlRight") ctrl_.set(input, ctrl_.left, true);
        else ctrl_.set(input, true, ctrl_.right);
        return;
    }
    // Ctrl+Break, as a browser reports it: the interrupt signal.
    if (key == "Cancel" || (key == "Pause" && (mods & HOST_CTRL))) {
        input.host_interrupt();
        return;
    }
    // Pause alone holds Ctrl until it is pressed again, as in the window.
    if (key == "Pause") {
        if (!(mods & WEB_REPEAT)) {
            pause_held_ = !pause_held_;
            input.host_ctrl(pause_held_);
        }
        return;
    }
    uint16_t word = web_key_word(key, code, mods & (HOST_SHIFT | HOST_CTRL | HOST_ALT), handheld);
    if (word) input.host_key(word);
}
