// The terminal host: the machine's screen in quarter-block characters on the
// terminal's alternate screen, redrawn by difference; the keys read from the
// terminal in raw mode. The terminal is given back as it was on every way out:
// the screen's close, the host's shut-down and the process exit.
//
// Standard input is read only while the screen is open, so a console read
// before the display starts (the print question) gets its byte untouched.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "host/host.h"
#include "host/host_look.h"
#include "host/terminal_draw.h"
#include "host/terminal_keys.h"

namespace {

constexpr uint64_t SIZE_CHECK_NS = 100000000;  // the terminal's size is looked at 10 times a second
// Caps every wait, even one without a limit, so that a resized terminal is noticed while no key is
// pressed. A wait can therefore return with no input and its time not yet up.
constexpr int64_t LONGEST_SLEEP_NS = 250000000;

uint64_t now_ns() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000000000ull + static_cast<uint64_t>(ts.tv_nsec);
}

// write may take only part of the string, so the loop goes on from where it stopped. A signal
// causes a retry; any other error drops the rest.
void write_all(const std::string& s) {
    size_t done = 0;
    while (done < s.size()) {
        ssize_t n = write(STDOUT_FILENO, s.data() + done, s.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += static_cast<size_t>(n);
    }
}

// Draws by difference: shown_ records the picture now on the terminal, and draw sends what turns
// it into the next one. Whatever clears the terminal must also empty shown_, or the two disagree.
// open_ and raw_ record what restore has to undo.
class TerminalHost : public Host {
public:
    explicit TerminalHost(bool keyboard) : keyboard_(keyboard) {
        const char* ct = std::getenv("COLORTERM");
        std::string c = ct ? ct : "";
        // An unset COLORTERM or any other value falls back to the 256-colour palette.
        colours_ = (c == "truecolor" || c == "24bit") ? TermColours::truecolor
                                                      : TermColours::palette256;
    }
    ~TerminalHost() override { restore(); }

    bool open_screen(const HostFrame& frame) override {
        frame_ = frame;
        // A fresh decoder drops any half-read key sequence left from an earlier opening.
        decoder_ = TerminalDecoder{};
        decoder_.handheld = frame.kind == HostFrame::Kind::lcd;
        // write_all bypasses stdio, so text still buffered would otherwise come out later, over
        // the picture.
        std::fflush(stdout);
        // The raw_ test keeps a second opening without a close from saving the raw settings as the
        // ones to restore.
        if (keyboard_ && !raw_) {
            tcgetattr(STDIN_FILENO, &saved_);
            termios raw = saved_;
            // No signals from the keyboard: Ctrl+C comes as a key.
            raw.c_iflag &= static_cast<tcflag_t>(~(ICRNL | INLCR | IGNCR | IXON | ISTRIP | BRKINT));
            raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ISIG | IEXTEN));
            // With both at 0 a read returns at once even when no byte is there; poll and read_keys
            // rely on this.
            raw.c_cc[VMIN] = 0;
            raw.c_cc[VTIME] = 0;
            tcsetattr(STDIN_FILENO, TCSANOW, &raw);
            raw_ = true;
        }
        // Switches to the alternate screen, hides the cursor, resets the colours and clears.
        write_all("\x1b[?1049h\x1b[?25l\x1b[0m\x1b[2J");
        open_ = true;
        cols_ = rows_ = -1;  // the first look at the size draws everything
        check_size(true);
        return true;
    }

    void close_screen() override { restore(); }

    void present(const HostFrame& frame) override {
        frame_ = frame;
        if (open_) draw(false);
    }

    void poll(HostInput& input) override {
        if (!open_) return;
        read_keys(input);
        check_size(false);
    }

    void wait(int64_t timeout_ns, HostInput& input) override {
        if (timeout_ns < 0 || timeout_ns > LONGEST_SLEEP_NS) timeout_ns = LONGEST_SLEEP_NS;
        // Without keys to wait for this is a plain sleep, so a closed standard input cannot make
        // it return at once over and over.
        if (!open_ || !keyboard_) {
            timespec ts{static_cast<time_t>(timeout_ns / 1000000000),
                        static_cast<long>(timeout_ns % 1000000000)};
            nanosleep(&ts, nullptr);  // a signal cuts it short
            if (open_) check_size(true);
            return;
        }
        // A lone ESC byte may be the Esc key or the start of a longer sequence. The sleep is cut
        // to the decoder's deadline so that the question is settled on time; a negative value sets
        // no deadline.
        int64_t esc = terminal_esc_deadline(decoder_, now_ns());
        if (esc >= 0 && esc < timeout_ns) timeout_ns = esc;
        pollfd fd{STDIN_FILENO, POLLIN, 0};
        timespec ts{static_cast<time_t>(timeout_ns / 1000000000),
                    static_cast<long>(timeout_ns % 1000000000)};
        // The result is not needed: read_keys copes with no input, whether the time ran out or a
        // signal came.
        ppoll(&fd, 1, &ts, nullptr);
        read_keys(input);
        check_size(true);
    }

    bool has_keyboard() const override { return keyboard_; }

    void shutdown() override { restore(); }

private:
    void read_keys(HostInput& input) {
        if (!keyboard_) return;
        char bytes[256];
        std::vector<TerminalInput> keys;
        ssize_t n = read(STDIN_FILENO, bytes, sizeof bytes);
        uint64_t now = now_ns();
        // The decoder runs even when no byte came, since the passing of time alone can complete a
        // pending ESC.
        if (n > 0) terminal_feed(decoder_, bytes, static_cast<size_t>(n), now, keys);
        else terminal_decode(decoder_, now, keys);
        for (const TerminalInput& k : keys) {
            switch (k.kind) {
                case TerminalInput::Kind::key: input.host_key(k.word); break;
                case TerminalInput::Kind::interrupt: input.host_interrupt(); break;
                case TerminalInput::Kind::pause_toggle:
                    // A terminal does not report a key being held or let go, so one key press
                    // holds Ctrl for the machine and the next releases it.
                    paused_ = !paused_;
                    input.host_ctrl(paused_);
                    draw_status();
                    break;
            }
        }
    }

    // now skips the rate limit. poll passes false, so frequent polling does not ask for the size
    // on every call.
    void check_size(bool now) {
        uint64_t t = now_ns();
        if (!now && t - last_size_check_ < SIZE_CHECK_NS) return;
        last_size_check_ = t;
        winsize ws{};
        // Used when the size cannot be had or is reported as zero.
        int cols = 80, rows = 24;
        if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
            cols = ws.ws_col;
            rows = ws.ws_row;
        }
        if (cols == cols_ && rows == rows_) return;
        cols_ = cols;
        rows_ = rows;
        draw(true);
    }

    // everything is true after a change of size, when nothing on the terminal can be kept.
    // Otherwise only the differences from shown_ are sent.
    void draw(bool everything) {
        TermPicture next;
        term_picture(frame_, host_look(frame_), next);
        std::string out;
        if (everything) {
            out += "\x1b[0m\x1b[2J";
            shown_ = TermPicture{};
        }
        if (next.cols > cols_ || next.rows > rows_) {
            // The message is written once, not for each frame, and again after a change of size
            // because its numbers are then out of date.
            if (everything || !too_small_) {
                out += "\x1b[0m\x1b[2J";
                char line[160];
                std::snprintf(line, sizeof line,
                              "The terminal is %dx%d; the screen needs %dx%d characters.",
                              cols_, rows_, next.cols, next.rows);
                centre_line(out, line, rows_ / 2);
                centre_line(out, "Enlarge the terminal or choose a smaller font.", rows_ / 2 + 1);
            }
            too_small_ = true;
            shown_ = TermPicture{};
            write_all(out);
            return;
        }
        // Needed when a smaller frame fits without a change of size: the message is then still on
        // the terminal.
        if (too_small_) {
            out += "\x1b[0m\x1b[2J";
            too_small_ = false;
        }
        // Terminal positions count from 1: a picture 60 wide on 80 columns starts at (80 - 60) / 2
        // + 1 = 11.
        left_ = (cols_ - next.cols) / 2 + 1;
        top_ = (rows_ - next.rows) / 2 + 1;
        term_diff(shown_, next, left_, top_, host_look(frame_), colours_, out);
        // Only after term_diff, which needs the old picture, and before draw_status, which reads
        // shown_.rows.
        shown_ = std::move(next);
        write_all(out);
        // The full clear wiped the status line as well.
        if (everything) draw_status();
    }

    // Under the picture, when there is a line for it: the pause's state.
    void draw_status() {
        if (!open_ || too_small_) return;
        int line = top_ + shown_.rows;
        if (line > rows_) return;
        std::string out = "\x1b[0m";
        char text[32];
        // The line is erased even when not paused, which removes the message once the pause ends.
        std::snprintf(text, sizeof text, "\x1b[%d;1H\x1b[2K", line);
        out += text;
        if (paused_) centre_line(out, "Paused (Ctrl held). Space goes on.", line);
        write_all(out);
    }

    void centre_line(std::string& out, const std::string& text, int line) {
        // Cut to the terminal's width so that a long text does not wrap onto the next line.
        std::string t = text.substr(0, static_cast<size_t>(cols_));
        char pos[32];
        std::snprintf(pos, sizeof pos, "\x1b[%d;%dH", line < 1 ? 1 : line,
                      (cols_ - static_cast<int>(t.size())) / 2 + 1);
        out += pos;
        out += t;
    }

    // Reached from the screen's close, the shut-down and the destructor. Each half clears its
    // flag, so a repeated call does nothing.
    void restore() {
        if (open_) {
            write_all("\x1b[0m\x1b[?25h\x1b[?1049l");
            open_ = false;
        }
        if (raw_) {
            tcsetattr(STDIN_FILENO, TCSANOW, &saved_);
            raw_ = false;
        }
    }

    bool keyboard_;
    TermColours colours_;
    bool open_ = false, raw_ = false, paused_ = false, too_small_ = false;
    // Holds the terminal's own settings only while raw_ is true.
    termios saved_{};
    // The copy shares the caller's pixel and palette pointers. They must stay valid while the
    // screen is open, because check_size may redraw from them between two calls of present.
    HostFrame frame_;
    TerminalDecoder decoder_;
    TermPicture shown_;
    int cols_ = -1, rows_ = -1, left_ = 1, top_ = 1;
    uint64_t last_size_check_ = 0;
};

}  // namespace

// Without a terminal on standard output there is nothing to draw on: the
// machine then runs headless.
std::unique_ptr<Host> make_terminal_host() {
    if (!isatty(STDOUT_FILENO)) return nullptr;
    // When standard input is not a terminal, the host still draws but neither reads it nor changes
    // its settings.
    return std::make_unique<TerminalHost>(isatty(STDIN_FILENO) != 0);
}
