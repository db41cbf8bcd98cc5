// The seam between the substitute machine and where its screen is shown and its
// keys come from. Only plain data crosses it: a frame of pixels out, key words
// and the Ctrl state in. A host is one file behind this interface.
#pragma once

#include <cstdint>

// The machine's visible screen, one byte per pixel.
struct HostFrame {
    enum class Kind { cga, lcd };
    Kind kind = Kind::lcd;
    int width = 0;             // 320 (CGA) or 240 (LCD)
    int height = 0;            // 200 (CGA) or 128 (LCD)
    const uint8_t* pixels = nullptr;  // CGA: colour 0 to 3; LCD: 1 dark, 0 light
    const uint8_t (*palette)[3] = nullptr;  // RGB of each value
    // The screen fills the whole display, as a kiosk shows it, with no mouse
    // pointer and no screen saver (VIREO_FULLSCREEN); a host that has no
    // display of its own (the terminal, headless) shows it as always.
    bool full_screen = false;
};

// What a host reports back to the machine.
class HostInput {
public:
    virtual ~HostInput() = default;
    virtual void host_key(uint16_t key_word) = 0;  // a key press
    virtual void host_ctrl(bool held) = 0;         // the Ctrl key held or let go
    virtual void host_interrupt() = 0;             // Ctrl+Break, window closed
};

class Host {
public:
    virtual ~Host() = default;
    // The display starts: show a screen of this kind. False when it cannot.
    virtual bool open_screen(const HostFrame& frame) = 0;
    // The display shuts down: the text screen is back.
    virtual void close_screen() = 0;
    // The screen changed.
    virtual void present(const HostFrame& frame) = 0;
    // Takes pending input without waiting.
    virtual void poll(HostInput& input) = 0;
    // Sleeps until input arrives or timeout_ns has passed (negative: no limit).
    // Returns early on a signal.
    virtual void wait(int64_t timeout_ns, HostInput& input) = 0;
    // True when a person can still press keys (a wait without end can end).
    virtual bool has_keyboard() const = 0;
    // Restores the terminal or closes the window on every way out.
    virtual void shutdown() {}
    // The process is about to stop (SIGTSTP): the terminal is given back as at
    // the screen's close, for the shell.
    virtual void suspend() {}
    // The process goes on (SIGCONT): the terminal is taken again and the whole
    // screen drawn, whatever was on it meanwhile.
    virtual void resume() {}
};
