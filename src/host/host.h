// The seam between the substitute machine and where its screen is shown and its
// keys come from. Only plain data crosses it: a frame of pixels out, key words
// and the Ctrl state in. A host is one file behind this interface.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The machine's visible screen, one byte per pixel.
struct HostFrame {
    enum class Kind { cga, lcd };
    Kind kind = Kind::lcd;
    int width = 0;             // 320 (CGA) or 240 (LCD)
    int height = 0;            // 200 (CGA) or 128 (LCD)
    const uint8_t* pixels = nullptr;  // CGA: colour 0 to 3; LCD: 1 dark, 0 light
    const uint8_t (*palette)[3] = nullptr;  // RGB of each value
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

// ---- the hosts, one file each ------------------------------------------
// A factory gives nullptr when its host cannot be had here.

std::unique_ptr<Host> make_headless_host();
// The headless host whose screen cannot be opened: the graphics mode set fails
// on it, as on a display that cannot take the mode (for tests).
std::unique_ptr<Host> make_screenless_host();
// nullptr when the window cannot be opened (no display, or not built).
std::unique_ptr<Host> make_window_host();
bool window_host_available();
// nullptr when standard output is not a terminal.
std::unique_ptr<Host> make_terminal_host();
// The page's canvas and keys (the WebAssembly build only).
std::unique_ptr<Host> make_web_host();

// ---- choosing one ---------------------------------------------------------

// A host the program offers: its VIREO_HOST name and its factory.
struct HostOffer {
    const char* name;
    std::unique_ptr<Host> (*make)();
    // Asked for by name and not to be had: true when the program must then stop
    // before it starts, with a line naming the cause (the window), false when
    // it runs headless.
    bool stops_when_missing = false;
};

// A factory that cannot make its host notes why, for the line that stops the
// program ("no display is named"; no full stop).
void note_host_missing(const std::string& cause);

// The names of the offers, in order, for reading VIREO_HOST.
std::vector<std::string> host_names(const std::vector<HostOffer>& offers);

// name empty: the first offer that can be had here, else the headless host.
// Otherwise the offer of that name; when it cannot be had, the headless host,
// or, as the offer says, the line "VIREO: VIREO_HOST=name, but the name host
// cannot be opened: cause." on standard output and exit code 1.
std::unique_ptr<Host> choose_host(const std::vector<HostOffer>& offers, const std::string& name);
