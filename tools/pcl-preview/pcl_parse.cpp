// The printer's reading of a print file, as far as this system's commands go.
#include "pcl_parse.h"

#include <cstdio>
#include <string>

namespace {

constexpr uint8_t ESC = 0x1B;

// What the printer keeps between commands. A reset brings all of it back.
struct PrinterState {
    // Separate flags, since 0 is a valid position and cannot mean unset; the rule size below needs
    // its own for the same reason.
    bool x_set = false, y_set = false;
    int x = 0, y = 0;
    bool width_set = false, height_set = false;
    int rule_width = 0, rule_height = 0;
    bool in_raster = false;
    size_t raster_offset = 0;
    bool text_run_open = false;  // the last thing written was text: more text joins it
};

std::string byte_name(uint8_t b) {
    char s[8];
    snprintf(s, sizeof s, "0x%02X", b);
    return s;
}

// One pass over the bytes: run() hands each position to command(), text() or stray_byte(), and
// each of them moves pos_ past what it read or fails. Drawn things gather in page_, until reset()
// or the end of the input moves the page into doc_. The first failure stops the pass and travels
// up as false.
class Parser {
public:
    Parser(const uint8_t* data, size_t size, PclDocument& doc, PclError& err)
        : data_(data), size_(size), doc_(doc), err_(err) {}

    bool run() {
        // Clears what an earlier parse left. Pages finished before a failure stay in the document,
        // so the caller must go by the return value.
        doc_.pages.clear();
        while (pos_ < size_) {
            const uint8_t b = data_[pos_];
            // Raster row bytes do not reach this choice, even when they equal ESC or a letter:
            // raster_row() steps over them while its command is being read.
            bool ok = b == ESC ? command() : b >= 0x20 && b <= 0x7E ? text() : stray_byte();
            if (!ok) return false;
        }
        if (st_.in_raster)
            return fail(st_.raster_offset, "the file ends inside the raster graphics started here "
                                           "(no \\e*rB)");
        // A page without a closing reset is kept with ended_by_reset still false; after a final
        // \eE page_ is empty and no blank page is added.
        if (!page_empty()) doc_.pages.push_back(std::move(page_));
        return true;
    }

private:
    bool fail(size_t at, const std::string& message) {
        err_.offset = at;
        err_.message = message;
        return false;
    }

    bool page_empty() const {
        return page_.texts.empty() && page_.rules.empty() && page_.rasters.empty();
    }

    bool cursor_placed() const { return st_.x_set && st_.y_set; }

    bool stray_byte() {
        return fail(pos_, "byte " + byte_name(data_[pos_]) +
                              " is neither a printable character nor the start of a command");
    }

    bool text() {
        const size_t at = pos_;
        if (st_.in_raster) return fail(at, "text inside raster graphics");
        if (!cursor_placed()) return fail(at, "text before the cursor was placed on this page");
        // Text after a command starts a new PclText at the cursor, even if the command did not
        // move it.
        if (!st_.text_run_open) {
            page_.texts.push_back({st_.x, st_.y, {}});
            st_.text_run_open = true;
        }
        while (pos_ < size_ && data_[pos_] >= 0x20 && data_[pos_] <= 0x7E) {
            // Each character moves the cursor one pitch on; the last one that
            // fits leaves it on the page's right edge at most.
            if (st_.x > PCL_MAX_VALUE - PCL_CHAR_PITCH)
                return fail(pos_, "the character '" + std::string(1, static_cast<char>(data_[pos_])) +
                                      "' at x " + std::to_string(st_.x) + " runs off the page (x at most " +
                                      std::to_string(PCL_MAX_VALUE) + ")");
            page_.texts.back().text.push_back(static_cast<char>(data_[pos_]));
            // With a pitch of 30, a character at x 32737 is the last to fit and leaves x at 32767;
            // at 32738 it is refused before it is stored.
            st_.x += PCL_CHAR_PITCH;
            pos_++;
        }
        return true;
    }

    // The command as read so far, for messages: "\e*p0100".
    std::string shown(size_t from, size_t to) const {
        std::string s;
        for (size_t i = from; i < to && i < size_; i++) {
            const uint8_t b = data_[i];
            if (b == ESC) s += "\\e";
            else if (b >= 0x20 && b <= 0x7E) s += static_cast<char>(b);
            else s += "\\x" + byte_name(b).substr(2);
        }
        return s;
    }

    bool command() {
        const size_t start = pos_;
        st_.text_run_open = false;
        if (pos_ + 1 >= size_) return fail(start, "the file ends inside a command");
        const uint8_t second = data_[pos_ + 1];
        if (second == 'E') {
            pos_ += 2;
            return reset(start);
        }
        if (second != '*')
            return fail(start, "unknown command " + shown(start, start + 2) +
                                   " (only \\eE and \\e*... are written here)");
        if (pos_ + 2 >= size_) return fail(start, "the file ends inside a command");
        const uint8_t group = data_[pos_ + 2];
        if (group != 'p' && group != 'c' && group != 't' && group != 'r' && group != 'b')
            return fail(start, "unknown command group " + shown(start, start + 3));
        pos_ += 3;
        return parameters(start, static_cast<char>(group));
    }

    // One parameter after another, each a number and a letter; a capital letter
    // ends the command, as PCL has it.
    bool parameters(size_t start, char group) {
        // For \e*p100x200Y the first turn reads 100 and x, the second 200 and Y, which is lowered
        // to y for parameter() and ends the loop. Parameters take effect one at a time, left to
        // right, so the size must come before the fill in \e*c300a4b0P.
        for (;;) {
            bool has_value = false;
            int value = 0;
            if (!number(start, has_value, value)) return false;
            if (pos_ >= size_) return fail(start, "the file ends inside the command " +
                                                      shown(start, pos_));
            const uint8_t c = data_[pos_];
            const bool last = c >= 'A' && c <= 'Z';
            if (!last && !(c >= 'a' && c <= 'z'))
                return fail(start, "byte " + byte_name(c) + " where a parameter letter belongs in " +
                                       shown(start, pos_ + 1));
            // Steps past the letter first, because parameter() shows the command up to pos_ and
            // raster_row() takes its data from there.
            pos_++;
            const char letter = static_cast<char>(last ? c - 'A' + 'a' : c);
            if (!parameter(start, group, letter, last, has_value, value)) return false;
            if (last) return true;
        }
    }

    // Decimal digits only: the system writes no sign, no fraction, no leading zero.
    bool number(size_t start, bool& has_value, int& value) {
        const size_t first = pos_;
        while (pos_ < size_ && data_[pos_] >= '0' && data_[pos_] <= '9') {
            // The check after each digit keeps this within int: value is at most 32767 here, so
            // the largest result is 327679. 32768 is refused at its fifth digit.
            value = value * 10 + (data_[pos_] - '0');
            pos_++;
            if (value > PCL_MAX_VALUE)
                return fail(start, "number out of range in " + shown(start, pos_));
        }
        // A lone 0 is a value, while no digits at all leave value at 0 with has_value false;
        // parameter() tells the two apart.
        has_value = pos_ > first;
        if (pos_ - first > 1 && data_[first] == '0')
            return fail(start, "number with a leading zero in " + shown(start, pos_));
        return true;
    }

    bool parameter(size_t start, char group, char letter, bool last, bool has_value, int value) {
        const std::string cmd = shown(start, pos_);
        const bool no_value_allowed = group == 'r' && letter == 'b';
        if (!has_value && !no_value_allowed) return fail(start, "number missing in " + cmd);
        // Until the raster ends only row transfers and the end itself can succeed, so the cursor
        // holds still and page_.rasters.back() stays the open raster.
        if (st_.in_raster && !(group == 'b' || (group == 'r' && letter == 'b')))
            return fail(start, cmd + " inside raster graphics");

        switch (group) {
        case 'p':
            if (letter == 'x') { st_.x = value; st_.x_set = true; return true; }
            if (letter == 'y') { st_.y = value; st_.y_set = true; return true; }
            break;
        case 'c':
            if (letter == 'a') { st_.rule_width = value; st_.width_set = true; return true; }
            if (letter == 'b') { st_.rule_height = value; st_.height_set = true; return true; }
            if (letter == 'p') return fill_rule(start, cmd, value);
            break;
        case 't':
            if (letter == 'r') {
                if (value != 75) return fail(start, cmd + ": only 75 dpi rasters are written here");
                return true;
            }
            break;
        case 'r':
            if (letter == 'a') return raster_start(start, cmd, value);
            if (letter == 'b') {
                if (has_value) return fail(start, cmd + ": the raster end is written without a number");
                return raster_end(start, cmd);
            }
            break;
        case 'b':
            if (letter == 'w') {
                // The row's bytes follow the letter directly, so with a small w the loop in
                // parameters() would go on after them as if more parameters came.
                if (!last) return fail(start, cmd + ": a row transfer must end its command");
                return raster_row(start, cmd, value);
            }
            break;
        }
        return fail(start, "unknown command " + cmd);
    }

    // The rule starts at the cursor and leaves it there. The size stays set, so a second \e*c0P at
    // a new position repeats the same rule.
    bool fill_rule(size_t start, const std::string& cmd, int pattern) {
        if (pattern != 0) return fail(start, cmd + ": only solid black rules are written here");
        if (!cursor_placed()) return fail(start, cmd + ": rule before the cursor was placed");
        if (!st_.width_set || !st_.height_set)
            return fail(start, cmd + ": rule filled before its size was set");
        page_.rules.push_back({st_.x, st_.y, st_.rule_width, st_.rule_height});
        return true;
    }

    bool raster_start(size_t start, const std::string& cmd, int mode) {
        if (mode != 1) return fail(start, cmd + ": only rasters started at the cursor are written here");
        if (!cursor_placed()) return fail(start, cmd + ": raster before the cursor was placed");
        st_.in_raster = true;
        st_.raster_offset = start;
        page_.rasters.push_back({st_.x, st_.y, {}});
        return true;
    }

    bool raster_end(size_t start, const std::string& cmd) {
        if (!st_.in_raster) return fail(start, cmd + ": raster end without a raster start");
        st_.in_raster = false;
        // The cursor stays below the last row, as the printer leaves it.
        const PclRaster& r = page_.rasters.back();
        // A raster at y 100 with 3 rows puts the cursor at y 112; with none it stays at 100.
        st_.x = r.x;
        st_.y = r.y + PCL_RASTER_DOT * static_cast<int>(r.rows.size());
        return true;
    }

    bool raster_row(size_t start, const std::string& cmd, int count) {
        if (!st_.in_raster) return fail(start, cmd + ": raster row outside raster graphics");
        const size_t left = size_ - pos_;
        if (static_cast<size_t>(count) > left)
            return fail(start, cmd + ": the row's " + std::to_string(count) + " bytes run past the "
                               "end of the file (" + std::to_string(left) + " left)");
        // The raster's end leaves the cursor below its last row: that too stays
        // on the page.
        PclRaster& r = page_.rasters.back();
        // Counts the row about to be added: at y 32763 a first row has its foot at 32767 and fits,
        // at 32764 it is refused. The foot depends on the number of rows alone, not on their
        // lengths.
        const int below = r.y + PCL_RASTER_DOT * static_cast<int>(r.rows.size() + 1);
        if (below > PCL_MAX_VALUE)
            return fail(start, cmd + ": row " + std::to_string(r.rows.size() + 1) + " of the raster at y " +
                                   std::to_string(r.y) + " runs off the page (its foot at y " +
                                   std::to_string(below) + ", at most " + std::to_string(PCL_MAX_VALUE) + ")");
        // Copies the bytes, so the document does not depend on the input afterwards. A count of 0
        // adds an empty row, which still takes 4 dots of height.
        r.rows.emplace_back(data_ + pos_, data_ + pos_ + count);
        pos_ += static_cast<size_t>(count);
        return true;
    }

    // The reset prints the page if anything is on it and starts a new one.
    bool reset(size_t start) {
        if (st_.in_raster) return fail(start, "reset inside raster graphics");
        if (!page_empty()) {
            page_.ended_by_reset = true;
            doc_.pages.push_back(std::move(page_));
        }
        // page_ may just have been moved from, so it is set anew before more is added. With the
        // state cleared too, the next page must place its cursor and set its rule size again.
        page_ = PclPage{};
        st_ = PrinterState{};
        return true;
    }

    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
    PclDocument& doc_;
    PclError& err_;
    PclPage page_;
    PrinterState st_;
};

}  // namespace

// Returns true with the pages in doc, or false with the offset and message in err, which success
// leaves untouched. An empty input succeeds with no pages.
bool parse_pcl(const uint8_t* data, size_t size, PclDocument& doc, PclError& err) {
    return Parser(data, size, doc, err).run();
}
