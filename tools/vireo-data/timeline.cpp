#include "timeline.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <sstream>

#include "cp437.h"
#include "data/loaders.h"
#include "diagnostics.h"
#include "glyph_text.h"
#include "label_text.h"
#include "picture.h"
#include "script_actions.h"
#include "tables/script_language.h"

namespace {

constexpr int ROWS = TEXT_ROWS, COLUMNS = TEXT_COLUMNS;

// ---- the trace -------------------------------------------------------------

bool parse_number(const std::string& s, int base, uint64_t& out) {
    if (s.empty() || s.size() > (base == 16 ? 16u : 19u)) return false;
    out = 0;
    for (char c : s) {
        const int d = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                      : base == 16 && c >= 'A' && c <= 'F'     ? c - 'A' + 10
                                                                 : -1;
        if (d < 0) return false;
        out = out * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
    }
    return true;
}

// ---- words -------------------------------------------------------------------

// The words a viewer reads in a text: the blank-separated pieces that hold a
// letter, of two letters or digits at least unless they are "a" or "I". So
// figures, rules and column letters of a table are not counted as words.
int count_words(const std::string& text) {
    int n = 0;
    std::istringstream in(text);
    for (std::string piece; in >> piece;) {
        int letters = 0, alnum = 0;
        for (unsigned char c : piece) letters += std::isalpha(c) != 0, alnum += std::isalnum(c) != 0;
        if (letters > 0 && (alnum >= 2 || piece == "a" || piece == "I")) ++n;
    }
    return n;
}

std::string trimmed(const std::string& s) {
    const size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos) return "";
    return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// Row r of a text screen as UTF-8, its blank characters as blanks.
std::string screen_row(const DataScreen& screen, int r) {
    std::string s;
    for (int c = 0; c < COLUMNS; ++c) {
        const uint8_t ch = screen.chars[static_cast<size_t>(COLUMNS * r + c)];
        s += ch == 0x00 || ch == 0x20 || ch == 0xFF ? std::string(" ") : utf8_encode(cp437_unicode[ch]);
    }
    return trimmed(s);
}

// What a slot holds, as far as words go.
struct SlotHolds {
    int screen = -1, row = -1;  // a text screen's row
    int picture = -1;
};

// What the viewer has on the screen in words, action by action: the rows of
// text shown, so that a text screen that differs from the one before in a row
// adds only that row's words.
class WordModel {
public:
    WordModel(const DataItems& items, const ItemNames& names) : items_(items), names_(names) {}

    // The action's effect on the screen's words; sets texts, words, clears
    // and the action's description.
    void apply(const Action& a, Moment& m) {
        const uint8_t token = a.info->token;
        const auto& v = a.values;
        m.action = a.info->name;
        m.blinks = a.info->effect.blink != Blink::none;
        if (a.info->effect.blanks) {
            blank_rows();
            m.clears = true;
        }
        switch (token) {
            case ACT_TEXT_SCREEN: {
                const int n = v[0];
                m.action += " " + screen_name(n);
                m.clears = true;
                for (int r = 0; r < ROWS; ++r) {
                    slots_[r] = SlotHolds{n, r, -1};
                    show_row(n, r, r, m);
                }
                return;
            }
            case ACT_LOAD_WIPE:
            case ACT_LOAD_SHOW:
            case ACT_LOAD:
                if (v[0] < SLOT_COUNT) slots_[v[0]] = SlotHolds{-1, -1, v[1]};
                m.action += " " + picture_name(v[1]);
                if (token != ACT_LOAD) show_picture(v[1], 0, 0, m);
                return;
            case ACT_SHOW:
            case ACT_WIPE:
            case ACT_FADE_IN:
            case ACT_FLASH: {
                const SlotHolds h = v[0] < SLOT_COUNT ? slots_[v[0]] : SlotHolds{};
                if (h.screen >= 0) {
                    m.action += strf(" row %d of %s", h.row, screen_name(h.screen).c_str());
                    if (v[1] == 0 && v[2] % 8 == 0 && v[2] / 8 < ROWS) show_row(h.screen, h.row, v[2] / 8, m);
                } else if (h.picture >= 0) {
                    m.action += " " + picture_name(h.picture);
                    show_picture(h.picture, v[1], v[2], m);
                }
                if (token == ACT_FADE_IN)
                    for (int s = v[0] + 1; s <= v[0] + 3 && s < SLOT_COUNT; ++s) slots_[s] = SlotHolds{};
                return;
            }
            case ACT_KEY_CAP:
                add_text("[" + label_text(a.text) + "]", m);
                // As the script writes it, when its codes are all glyphs.
                m.action += " " + (text_problem(a.text).empty() ? format_glyph_text(a.text)
                                                                  : "\"" + label_text(a.text) + "\"");
                break;
            case ACT_TEXT_AT:
            case ACT_TEXT_NEXT:
            case ACT_TEXT_UNDERLINED:
                add_text(label_text(a.text), m);
                break;
            default: break;
        }
        // The pool emptied: every slot is void.
        if (a.info->effect.resets_before || a.info->effect.resets_after)
            for (SlotHolds& s : slots_) s = SlotHolds{};
    }

private:
    std::string screen_name(int n) const {
        if (n >= SCREEN_COUNT) return strf("screen %d", n);
        return names_.screen_name[n].empty() ? strf("screen %d", n) : names_.screen_name[n];
    }
    std::string picture_name(int p) const {
        if (p >= PICTURE_COUNT) return strf("picture %d", p);
        return names_.picture_name[p].empty() ? strf("picture %d", p) : names_.picture_name[p];
    }

    void add_text(const std::string& text, Moment& m) {
        const int w = count_words(text);
        if (text.find_first_not_of(' ') == std::string::npos) return;
        m.texts.push_back(trimmed(text));
        m.words += w;
    }

    void show_row(int screen, int row, int at, Moment& m) {
        if (screen >= SCREEN_COUNT || !items_.screens[screen].ok) return;
        const std::string text = screen_row(items_.screens[screen].screen, row);
        if (text == rows_[at]) return;
        rows_[at] = text;
        if (!text.empty()) add_text(text, m);
    }

    void show_picture(int p, int x, int y, Moment& m) {
        if (p >= PICTURE_COUNT || !items_.pictures[p].ok) return;
        const DataPicture& pic = items_.pictures[p].picture;
        // A picture across the screen takes away the text rows it covers.
        if (x != 0 || pic.width < SCREEN_WIDTH) return;
        for (int r = std::max(0, y / 8); r < ROWS && 8 * r < y + pic.height; ++r) rows_[r].clear();
        if (y == 0 && pic.height >= SCREEN_HEIGHT) m.clears = true;
    }

    void blank_rows() {
        for (std::string& r : rows_) r.clear();
    }

    const DataItems& items_;
    const ItemNames& names_;
    SlotHolds slots_[SLOT_COUNT];
    std::string rows_[ROWS];
};

// The action holding byte at of the script: actions are in order of their pos.
int action_at(const std::vector<Action>& acts, size_t at) {
    auto it = std::upper_bound(acts.begin(), acts.end(), at,
                               [](size_t p, const Action& a) { return p < a.pos; });
    if (it == acts.begin()) return -1;
    --it;
    return at < it->pos + it->length ? static_cast<int>(it - acts.begin()) : -1;
}

std::string quoted(const std::vector<std::string>& texts) {
    std::string s;
    for (const std::string& t : texts) s += (s.empty() ? "\"" : " / \"") + t + "\"";
    return s;
}

}  // namespace

double seconds(uint64_t periods) { return static_cast<double>(periods) / PERIODS_PER_SECOND; }

std::string clock_text(double s) {
    const long tenths = std::lround(s * 10);
    return strf("%ld:%02ld.%ld", tenths / 600, tenths / 10 % 60, tenths % 10);
}

bool parse_trace(const std::string& text, std::vector<TraceLine>& out, std::string& err) {
    out.clear();
    std::istringstream in(text);
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        if (line.empty() || line[0] == '#') continue;
        std::istringstream f(line);
        std::string periods, hash, what, pos, end, more;
        f >> periods >> hash >> what >> pos >> end >> more;
        TraceLine t;
        bool ok = parse_number(periods, 10, t.periods) && parse_number(hash, 16, t.hash) && more.empty();
        if (ok && what == "script") {
            uint64_t p = 0, e = 0;
            ok = parse_number(pos, 10, p) && parse_number(end, 10, e) && p <= e;
            t.in_script = true;
            t.pos = p;
            t.end = e;
        } else {
            ok = ok && what == "start" && pos.empty();
        }
        if (!ok || (!out.empty() && t.periods < out.back().periods))
            return err = strf("line %d is not a line of the trace: %s", number, line.c_str()), false;
        out.push_back(t);
    }
    return true;
}

bool make_timeline(int section, const DataItems& items, const ItemNames& names,
                   const std::vector<TraceLine>& trace, uint64_t begin, Timeline& out, std::string& err) {
    out = Timeline{};
    out.section = section;
    out.begin = begin;
    const std::vector<uint8_t>& s = items.scripts[section];
    std::vector<Action> acts;
    for (size_t pos = 0; pos < s.size();) {
        Action a;
        if (decode_action(s.data(), s.size(), pos, a) != DecodeStatus::ok) break;
        acts.push_back(a);
        pos += a.length;
    }
    const size_t size = script_sizes[section];
    const int last = static_cast<int>(acts.size()) - 1;

    WordModel model(items, names);
    uint64_t hash = 0;
    int current = -1, page = 0;
    Moment pending;          // the action under way, as a moment once it changes the screen
    long change = -1;        // its moment's index, once it has changed the screen
    for (const TraceLine& t : trace) {
        if (t.periods < begin || !t.in_script || t.end != size) {
            if (!out.moments.empty() || current >= 0) break;  // the section is over
            hash = t.hash;
            continue;
        }
        // The script's last action waits with the interpreter at the end of
        // the script too; only after it comes the menu.
        if (t.pos == t.end && current >= last) {
            Moment m;
            m.kind = Moment::Kind::menu;
            m.page = page;
            m.pos = size;
            m.action = "menu";
            m.start = m.done = t.periods;
            out.moments.push_back(m);
            out.end = t.periods;
            out.reached_menu = true;
            break;
        }
        const int i = t.pos == 0 ? -1 : t.pos == t.end ? last : action_at(acts, t.pos - 1);
        if (i < 0 || i < current)
            return err = strf("the trace stands at offset %zu of script %d, where no action of this data file "
                              "goes on or that it has left",
                              t.pos, section),
                   false;
        // Every action from the one after the last to this one was performed
        // (those that neither wait nor draw pass between two lines).
        for (int j = current + 1; j <= i; ++j) {
            const Action& a = acts[static_cast<size_t>(j)];
            change = -1;
            Moment m;
            m.page = page;
            m.pos = a.pos;
            m.start = m.done = t.periods;
            if (a.info->effect.marks_page) {
                m.page = ++page;
                m.kind = Moment::Kind::page;
                m.action = "page";
                out.moments.push_back(m);
            } else if (a.info->token == ACT_SNAPSHOT) {
                m.kind = Moment::Kind::snapshot;
                m.action = "snapshot";
                out.moments.push_back(m);
            }
            // Its words count only once it has changed the screen; until then
            // the moment waits here.
            pending = m;
            model.apply(a, pending);
        }
        current = i;
        if (t.hash != hash) {
            hash = t.hash;
            if (change < 0) {
                Moment m = pending;
                m.kind = Moment::Kind::change;
                m.start = t.periods;
                change = static_cast<long>(out.moments.size());
                out.moments.push_back(m);
            }
            out.moments[static_cast<size_t>(change)].done = t.periods;
        }
        out.end = t.periods;
    }
    out.end = std::max(out.end, begin);
    set_next_changes(out);
    return true;
}

void set_next_changes(Timeline& t) {
    uint64_t next = t.end;
    for (auto it = t.moments.rbegin(); it != t.moments.rend(); ++it) {
        it->next = std::max(next, it->done);
        if (it->kind == Moment::Kind::change || it->kind == Moment::Kind::menu) next = it->start;
    }
}

namespace {

constexpr double LEAST_WORDS_STAND = 3.0;  // seconds a moment with words stands at least
constexpr double WORDS_PER_SECOND = 3.0;
constexpr double LEAST_PAGE_STAND = 3.0;   // a finished page
constexpr double LEAST_LAST_STAND = 5.0;   // the last page, before the menu
constexpr double MOST_DEAD_TIME = 6.0;     // standing still beyond what the words need
constexpr double SHORTEST_SECTION = 90.0, LONGEST_SECTION = 150.0;
constexpr double CAPTION_GAP = 1.0;        // words closer than this after the last are read with them

double reading_time(int words) {
    return std::max(LEAST_WORDS_STAND, words / WORDS_PER_SECOND);
}

bool shows(const Moment& m) { return m.kind == Moment::Kind::change || m.kind == Moment::Kind::menu; }

}  // namespace

std::vector<PacingNote> pacing_notes(const Timeline& t) {
    std::vector<PacingNote> notes;
    const std::vector<Moment>& ms = t.moments;
    auto note = [&](const Moment& m, uint64_t at, const std::string& what, const std::string& texts = "") {
        notes.push_back(PacingNote{m.page, at, m.pos, what, texts});
    };

    // Words: until something new comes, and until they are taken away. Words
    // that come one right after the other (the lines of a caption, a key cap
    // and its text) are read as one.
    for (size_t i = 0; i < ms.size(); ++i) {
        if (ms[i].kind != Moment::Kind::change || ms[i].words == 0) continue;
        const Moment& first = ms[i];
        std::vector<std::string> texts = first.texts;
        int words = first.words;
        uint64_t done = first.done;
        uint64_t next_words = t.end, taken = t.end;
        size_t j = i + 1;
        for (; j < ms.size(); ++j) {
            if (!shows(ms[j])) continue;
            // Anything new to look at ends the words' moment; a blink of what is
            // there does not.
            const bool brings = (ms[j].kind == Moment::Kind::change && !ms[j].blinks) || ms[j].kind == Moment::Kind::menu;
            // What comes right after belongs with them: a caption's next line, a
            // key cap, the picture it names.
            if (brings && next_words == t.end && ms[j].kind == Moment::Kind::change && !ms[j].clears &&
                seconds(ms[j].start - done) < CAPTION_GAP && texts.size() < 40) {
                texts.insert(texts.end(), ms[j].texts.begin(), ms[j].texts.end());
                words += ms[j].words;
                done = ms[j].done;
                i = j;
                continue;
            }
            if (brings && next_words == t.end) next_words = ms[j].start;
            if (ms[j].clears || ms[j].kind == Moment::Kind::menu) {
                taken = ms[j].start;
                break;
            }
        }
        // Shown rounded down, so that a moment a little short of 3 s never reads "3.0 s".
        const double stands = std::floor(seconds(next_words - std::min(next_words, done)) * 10) / 10;
        const double stays = std::floor(seconds(taken - std::min(taken, done)) * 10) / 10;
        if (words == 0) continue;
        if (stands < LEAST_WORDS_STAND)
            note(first, first.start, strf("%d word%s stand %.1f s before what comes next: at least %.0f s", words,
                                          words == 1 ? "" : "s", stands, LEAST_WORDS_STAND),
                 quoted(texts));
        else if (stays < words / WORDS_PER_SECOND)
            note(first, first.start, strf("%d words stay %.1f s: they need %.1f s, a second for every three", words,
                                          stays, words / WORDS_PER_SECOND),
                 quoted(texts));
    }

    // Each page's finished screen: its last change, until the next one.
    for (size_t i = 0; i < ms.size(); ++i) {
        if (ms[i].kind != Moment::Kind::change) continue;
        size_t j = i + 1;
        while (j < ms.size() && !shows(ms[j]) && ms[j].kind != Moment::Kind::page) ++j;
        const bool page_ends = j < ms.size() && (ms[j].kind == Moment::Kind::page || ms[j].kind == Moment::Kind::menu);
        if (!page_ends) continue;
        const bool last = ms.back().kind == Moment::Kind::menu &&
                          std::none_of(ms.begin() + static_cast<long>(j), ms.end(),
                                       [](const Moment& m) { return m.kind == Moment::Kind::change; });
        const double stands = std::floor(seconds(ms[i].next - ms[i].done) * 10) / 10;
        const double least = last ? LEAST_LAST_STAND : LEAST_PAGE_STAND;
        if (stands < least)
            note(ms[i], ms[i].done,
                 strf("the %s finished screen stands %.1f s%s: at least %.0f s", last ? "last page's" : "page's",
                      stands, last ? " before the menu" : "", least));
    }

    // Dead time: nothing changes for longer than the words on the screen need.
    uint64_t needed_until = 0;
    for (size_t i = 0; i < ms.size(); ++i) {
        const Moment& m = ms[i];
        if (m.kind != Moment::Kind::change) continue;
        if (m.clears) needed_until = 0;
        if (m.words > 0)
            needed_until = std::max(needed_until, m.done + static_cast<uint64_t>(reading_time(m.words) * PERIODS_PER_SECOND));
        const uint64_t from = std::max(m.done, needed_until);
        if (m.next > from && seconds(m.next - from) > MOST_DEAD_TIME)
            note(m, m.done, strf("nothing changes for %.1f s, %.1f s beyond what the words on the screen need",
                                 seconds(m.next - m.done), seconds(m.next - from)));
    }

    const double length = seconds(t.end - t.begin);
    if (!t.reached_menu)
        notes.push_back(PacingNote{-1, t.begin, 0, strf("the section does not reach the menu within %.0f s", length), ""});
    else if (length < SHORTEST_SECTION || length > LONGEST_SECTION)
        notes.push_back(PacingNote{-1, t.begin, 0,
                                   strf("the section lasts %s, outside %.0f to %.0f s", clock_text(length).c_str(),
                                        SHORTEST_SECTION, LONGEST_SECTION),
                                   ""});
    std::stable_sort(notes.begin(), notes.end(), [](const PacingNote& a, const PacingNote& b) { return a.at < b.at; });
    return notes;
}
