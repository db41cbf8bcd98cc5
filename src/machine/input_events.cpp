/*
 * Turns the text of an events file into a list of timed events, line by line, and stops at the
 * first line it cannot accept. A line is split at blanks into a tick, an event word and at most
 * one argument, except that a shot takes the rest of its line as a path. The loop also refuses a
 * tick that goes back, because the queue that hands the events out looks only at the front one.
 */
#include "machine/input_events.h"

#include <cctype>
#include <sstream>

#include "common/keywords.h"

namespace {

// At most 14 digits: the machine counts time in timer periods, 65536 a tick,
// and a larger tick would wrap round in 64 bits to an early time that the
// clock could never move past.
constexpr size_t TICK_DIGITS = 14;

}  // namespace

// tick is written only on success, so a refused text leaves the caller's value alone. A sign or a
// decimal point is refused like a letter.
bool parse_tick(const std::string& s, uint64_t& tick) {
    if (s.empty() || s.size() > TICK_DIGITS) return false;
    uint64_t v = 0;
    for (char c : s) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        // "120" goes 1, 12, 120. The length check keeps v below 10^14, so this cannot overflow.
        v = v * 10 + static_cast<uint64_t>(c - '0');
    }
    tick = v;
    return true;
}

bool parse_input_events(const std::string& text, const std::string& file_name,
                        std::vector<InputEvent>& out, std::string& err) {
    // After a failure out still holds the events of the lines before the bad one, so the return
    // value decides whether it may be used.
    out.clear();
    std::istringstream in(text);
    std::string line;
    int number = 0;
    uint64_t last_tick = 0;
    // number is captured by reference, so the message names the line being read; blank and comment
    // lines are counted too.
    auto fail = [&](const std::string& what) {
        err = printable("VIREO: " + file_name + ", line " + std::to_string(number) + ": " + what);
        return false;
    };
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        std::istringstream fields(line);
        std::string tick_text, event, argument, extra;
        fields >> tick_text >> event;
        InputEvent e;
        if (!parse_tick(tick_text, e.tick))
            return fail("the tick \"" + tick_text + "\" is not a whole number of ticks of at most " +
                        std::to_string(TICK_DIGITS) + " digits");
        // Equal ticks pass, and their events keep the order of the file.
        if (e.tick < last_tick) return fail("events must come in non-decreasing tick order");
        if (event.empty()) return fail("an event (key, ctrl, break or shot) must follow the tick");
        if (event == "shot") {
            // The path is the rest of the line, so it may hold blanks.
            size_t at = line.find("shot", line.find(tick_text) + tick_text.size());
            // Steps over the word itself: "120 shot  a b.png " leaves "  a b.png ", which the trim
            // below cuts to "a b.png".
            std::string rest = line.substr(at + 4);
            size_t b = rest.find_first_not_of(" \t");
            size_t t = rest.find_last_not_of(" \t");
            if (b == std::string::npos) return fail("shot needs a file path");
            e.kind = InputEvent::Kind::shot;
            e.path = rest.substr(b, t - b + 1);
        } else {
            fields >> argument;
            if (fields >> extra) return fail("unexpected \"" + extra + "\" after the event");
            if (event == "key") {
                if (argument.empty()) return fail("key needs a key name");
                if (!key_word_for_name(argument, e.key_word))
                    return fail("unknown key name \"" + argument + "\"");
                e.kind = InputEvent::Kind::key;
            } else if (event == "ctrl") {
                if (argument == "down") e.kind = InputEvent::Kind::ctrl_down;
                else if (argument == "up") e.kind = InputEvent::Kind::ctrl_up;
                else return fail("ctrl takes down or up");
            } else if (event == "break") {
                if (!argument.empty()) return fail("break takes no argument");
                e.kind = InputEvent::Kind::interrupt;
            } else {
                return fail("unknown event \"" + event + "\" (key, ctrl, break or shot)");
            }
        }
        last_tick = e.tick;
        out.push_back(e);
    }
    return true;
}
