// The terminal host: the machine's screen on the terminal's alternate screen,
// in the densest form of characters that fits (terminal_fit.h), redrawn by
// difference; the keys read from the terminal in raw mode. The terminal is
// given back as it was on every way out: the screen's close, the host's
// shut-down and the process exit.
//
// Standard input is read only while the screen is open, so a console read
// before the display starts (the print question) gets its byte untouched.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "host/common/host_look.h"
#include "host/terminal/terminal_draw.h"
#include "host/terminal/terminal_fit.h"
#include "host/terminal/terminal_host.h"
#include "host/terminal/terminal_keys.h"

namespace {

constexpr uint64_t SIZE_CHECK_NS = 100000000;  // the terminal's size is looked at 10 times a second
constexpr int64_t LONGEST_SLEEP_NS = 250000000;

// A change of the terminal's size, noted by SIGWINCH; the signal also cuts a
// wait short, so that the picture follows at once.
volatile std::sig_atomic_t resized = 0;
void on_resize(int) { resized = 1; }

uint64_t now_ns() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000000000ull + static_cast<uint64_t>(ts.tv_nsec);
}

void write_all(const std::string& s) {
    size_t done = 0;
    while (done < s.size()) {
        ssize_t n = write(STDOUT_FILENO, s.data() + done, s.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += static_cast<size_t>(n);
    }
}

class TerminalHost : public Host {
public:
    explicit TerminalHost(bool keyboard) : keyboard_(keyboard) {
        const char* ct = std::getenv("COLORTERM");
        std::string c = ct ? ct : "";
        colours_ = (c == "truecolor" || c == "24bit") ? TermColours::truecolor
                                                      : TermColours::palette256;
    }
    ~TerminalHost() override { restore(); }

    bool open_screen(const HostFrame& frame) override {
        frame_ = frame;
        decoder_ = TerminalDecoder{};
        decoder_.handheld = frame.kind == HostFrame::Kind::lcd;
        std::fflush(stdout);
        take();
        return true;
    }

    void close_screen() override { restore(); }

    void suspend() override {
        suspended_ = open_;
        restore();
    }

    void resume() override {
        if (!open_ && !suspended_) return;
        suspended_ = false;
        // Stopped from outside (SIGSTOP) the terminal may have been changed
        // under the program: its modes are taken as they are now.
        if (raw_) {
            tcsetattr(STDIN_FILENO, TCSANOW, &saved_);
            raw_ = false;
        }
        take();
    }

private:
    // Raw mode, the alternate screen, and the whole picture drawn.
    void take() {
        if (keyboard_ && !raw_) {
            tcgetattr(STDIN_FILENO, &saved_);
            termios raw = saved_;
            // No signals from the keyboard: Ctrl+C comes as a key.
            raw.c_iflag &= static_cast<tcflag_t>(~(ICRNL | INLCR | IGNCR | IXON | ISTRIP | BRKINT));
            raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ISIG | IEXTEN));
            raw.c_cc[VMIN] = 0;
            raw.c_cc[VTIME] = 0;
            tcsetattr(STDIN_FILENO, TCSANOW, &raw);
            raw_ = true;
        }
        if (!open_) {
            struct sigaction sa {};
            sa.sa_handler = on_resize;
            sigemptyset(&sa.sa_mask);
            sa.sa_flags = SA_RESTART;  // others' reads and writes go on; waits end early
            sigaction(SIGWINCH, &sa, &saved_winch_);
        }
        write_all("\x1b[?1049h\x1b[?25l\x1b[0m\x1b[2J");
        open_ = true;
        cols_ = rows_ = -1;  // the first look at the size draws everything
        check_size(true);
    }

public:
    void present(const HostFrame& frame) override {
        frame_ = frame;
        if (open_ && !check_size(true)) draw(false);
    }

    void poll(HostInput& input) override {
        if (!open_) return;
        read_keys(input);
        check_size(false);
    }

    void wait(int64_t timeout_ns, HostInput& input) override {
        if (timeout_ns < 0 || timeout_ns > LONGEST_SLEEP_NS) timeout_ns = LONGEST_SLEEP_NS;
        if (!open_ || !keyboard_) {
            timespec ts{static_cast<time_t>(timeout_ns / 1000000000),
                        static_cast<long>(timeout_ns % 1000000000)};
            nanosleep(&ts, nullptr);  // a signal cuts it short
            if (open_) check_size(true);
            return;
        }
        int64_t esc = terminal_esc_deadline(decoder_, now_ns());
        if (esc >= 0 && esc < timeout_ns) timeout_ns = esc;
        pollfd fd{STDIN_FILENO, POLLIN, 0};
        timespec ts{static_cast<time_t>(timeout_ns / 1000000000),
                    static_cast<long>(timeout_ns % 1000000000)};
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
        if (n > 0) terminal_feed(decoder_, bytes, static_cast<size_t>(n), now, keys);
        else terminal_decode(decoder_, now, keys);
        for (const TerminalInput& k : keys) {
            switch (k.kind) {
                case TerminalInput::Kind::key: input.host_key(k.word); break;
                case TerminalInput::Kind::interrupt: input.host_interrupt(); break;
                case TerminalInput::Kind::pause_toggle:
                    paused_ = !paused_;
                    input.host_ctrl(paused_);
                    draw_status();
                    break;
            }
        }
    }

    // Draws everything when the size changed; true then.
    bool check_size(bool now) {
        uint64_t t = now_ns();
        if (!now && !resized && t - last_size_check_ < SIZE_CHECK_NS) return false;
        last_size_check_ = t;
        resized = 0;
        winsize ws{};
        int cols = 80, rows = 24;
        if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
            cols = ws.ws_col;
            rows = ws.ws_row;
        }
        if (cols == cols_ && rows == rows_) return false;
        cols_ = cols;
        rows_ = rows;
        draw(true);
        return true;
    }

    void draw(bool everything) {
        TermFit fit = term_fit(frame_.kind, frame_.width, frame_.height, cols_, rows_);
        if (!(fit == fit_)) everything = true;  // a new form, or a frame of another size
        fit_ = fit;
        std::string out;
        if (everything) {
            out += "\x1b[0m\x1b[2J";
            shown_ = TermPicture{};
        }
        if (fit.form == TermForm::too_small) {
            if (everything) {
                char line[2][80];
                std::snprintf(line[0], sizeof line[0], "The terminal is %dx%d characters;", cols_, rows_);
                std::snprintf(line[1], sizeof line[1], "the picture needs at least %dx%d.",
                              TERM_MIN_COLS, TERM_MIN_ROWS);
                centre_line(out, line[0], rows_ / 2);
                centre_line(out, line[1], rows_ / 2 + 1);
            }
            write_all(out);
            return;
        }
        TermPicture next;
        HostFrame part = term_fit_frame(frame_, fit, pixels_);
        if (fit.form == TermForm::quarter) term_picture(part, host_look(part), next);
        else term_braille_picture(part, next);
        left_ = (cols_ - next.cols) / 2 + 1;
        top_ = (rows_ - fit.status_rows - next.rows) / 2 + 1;
        term_diff(shown_, next, left_, top_, host_look(frame_), colours_, out);
        shown_ = std::move(next);
        write_all(out);
        if (everything) draw_status();
    }

    // Under the picture, when there is a line for it: the pause's state, and
    // that the picture is reduced.
    void draw_status() {
        if (!open_ || fit_.form == TermForm::too_small) return;
        int line = top_ + shown_.rows;
        if (line > rows_) return;
        std::string out = "\x1b[0m";
        char text[120];
        std::snprintf(text, sizeof text, "\x1b[%d;1H\x1b[2K", line);
        out += text;
        std::string status;
        if (paused_) status = "Paused (Ctrl held). Space goes on.";
        if (fit_.form == TermForm::reduced) {
            // The factor to a tenth, without a trailing ".0".
            int tenths = static_cast<int>((10 * fit_.src_w + fit_.px_w / 2) / fit_.px_w);
            if (tenths % 10) std::snprintf(text, sizeof text, "%d.%d", tenths / 10, tenths % 10);
            else std::snprintf(text, sizeof text, "%d", tenths / 10);
            if (!status.empty()) status += "  ";
            status += std::string("Reduced ") + text + ":1";
            std::snprintf(text, sizeof text, " (full size from %dx%d)", (fit_.src_w + 1) / 2,
                          (fit_.src_h + 3) / 4);
            status += text;
        }
        if (!status.empty()) centre_line(out, status, line);
        write_all(out);
    }

    void centre_line(std::string& out, const std::string& text, int line) {
        std::string t = text.substr(0, static_cast<size_t>(cols_));
        char pos[32];
        std::snprintf(pos, sizeof pos, "\x1b[%d;%dH", line < 1 ? 1 : line,
                      (cols_ - static_cast<int>(t.size())) / 2 + 1);
        out += pos;
        out += t;
    }

    void restore() {
        if (open_) {
            write_all("\x1b[0m\x1b[?25h\x1b[?1049l");
            sigaction(SIGWINCH, &saved_winch_, nullptr);
            open_ = false;
        }
        if (raw_) {
            tcsetattr(STDIN_FILENO, TCSANOW, &saved_);
            raw_ = false;
        }
    }

    bool keyboard_;
    TermColours colours_;
    bool open_ = false, raw_ = false, paused_ = false, suspended_ = false;
    termios saved_{};
    struct sigaction saved_winch_ {};
    TermFit fit_;
    std::vector<uint8_t> pixels_;  // the part of the frame drawn, when not all of it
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
    return std::make_unique<TerminalHost>(isatty(STDIN_FILENO) != 0);
}
