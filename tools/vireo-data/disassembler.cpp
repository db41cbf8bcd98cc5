/*
 * Turns the bytes of a script into assembly text in three steps. segments() cuts them into
 * writable actions and raw stretches, find_pads() merges runs of padding actions into pad
 * segments, and Writer prints the list in order. The segments lie end to end from offset 0, so no
 * byte is lost between them, and their offsets also serve as the keys by which page markers and
 * labels are found. The list must be final before Writer is built, since Writer refers to it
 * without copying and gathers the page markers at once.
 */
#include "disassembler.h"

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "data/data_writer.h"
#include "diagnostics.h"
#include "glyph_text.h"
#include "script_actions.h"
#include "tables/script_language.h"

namespace {

constexpr size_t BYTES_PER_LINE = 16;

// An action, a pad or, when neither flag is set, raw bytes. The two flags are never both set, as
// find_pads builds its pads from fresh segments.
struct Segment {
    size_t pos = 0, length = 0;
    bool is_action = false;
    // Meaningful only when is_action is set; a failed decoding was handed the same field.
    Action action;
    std::string why;   // for raw bytes: why they are not an action
    bool is_pad = false;
    bool pad_sized = false;  // written with its size
};

// What keeps a decoded action from being written by name.
std::string unwritable(const Action& a) {
    for (size_t i = 0; i < a.info->operands.size(); i++) {
        // The value of a text operand is in a.text, which is checked once after the loop.
        if (a.info->operands[i].kind == OperandKind::text) continue;
        std::string p = operand_problem(*a.info, i, a.values[i]);
        if (!p.empty()) return std::string(a.info->name) + ": " + p;
    }
    std::string p = text_problem(a.text);
    return p.empty() ? "" : std::string(a.info->name) + ": " + p;
}

// An action that decodes but cannot be written by name is treated like a broken one: it starts a
// raw stretch, with the reason from unwritable() kept in why.
std::vector<Segment> segments(const uint8_t* s, size_t n) {
    std::vector<Segment> out;
    size_t pos = 0;
    while (pos < n) {
        Segment seg;
        seg.pos = pos;
        DecodeStatus st = decode_action(s, n, pos, seg.action);
        if (st == DecodeStatus::ok) seg.why = unwritable(seg.action);
        if (st == DecodeStatus::ok && seg.why.empty()) {
            seg.is_action = true;
            seg.length = seg.action.length;
        } else {
            if (seg.why.empty()) seg.why = decode_problem(st, s, n, pos);
            // Raw bytes up to the next place where a writable action begins.
            size_t next = pos + 1;
            // Starting one byte on guarantees that every raw stretch has a length and the outer
            // loop moves forward. If no writable action follows, next reaches n and the rest of
            // the script is raw.
            for (; next < n; next++) {
                Action a;
                if (s[next] == ACTION_START && decode_action(s, n, next, a) == DecodeStatus::ok &&
                    unwritable(a).empty())
                    break;
            }
            seg.length = next - pos;
        }
        out.push_back(seg);
        pos += seg.length;
    }
    return out;
}

// The inner call has an Action as its argument and so picks the other overload. Testing is_action
// first keeps raw stretches out.
bool is_padding_action(const Segment& seg) { return seg.is_action && is_padding_action(seg.action); }

// The longest run of two or more padding actions within segments [from, to)
// that is exactly what a pad of its length makes; false when there is none.
// The padding is built of blocks of one kind of action (at most four kinds
// in a row), so runs are only tried between the places where the kind changes.
bool longest_pad(const std::vector<Segment>& segs, size_t from, size_t to, const uint8_t* s, size_t& first,
                 size_t& last) {
    size_t best = 0;
    for (size_t i = from; i < to;) {
        if (!is_padding_action(segs[i])) {
            i++;
            continue;
        }
        size_t end = i;
        while (end < to && is_padding_action(segs[end])) end++;
        // Segment indexes where the kind of action changes, with both ends of the run. Kinds A A B
        // B C in segments 0 to 4 give the cuts 0, 2, 4 and 5.
        std::vector<size_t> cuts = {i};
        for (size_t k = i + 1; k < end; k++)
            if (segs[k].action.info != segs[k - 1].action.info) cuts.push_back(k);
        cuts.push_back(end);
        for (size_t a = 0; a + 1 < cuts.size(); a++)
            for (size_t b = a + 1; b < cuts.size() && b <= a + 4; b++) {
                // A single padding action is left as an action under its own name.
                if (cuts[b] - cuts[a] < 2) continue;
                const size_t at = segs[cuts[a]].pos;
                const size_t len = segs[cuts[b] - 1].pos + segs[cuts[b] - 1].length - at;
                // Skipping equal lengths saves building a pad for nothing and lets the earliest of
                // several equally long runs win.
                if (len <= best) continue;
                std::vector<uint8_t> fill;
                std::string err;
                // Only a run that pad_script reproduces byte for byte may become a pad; otherwise
                // the text would not assemble to the same script.
                if (pad_script(fill, len, err) && std::equal(fill.begin(), fill.end(), s + at))
                    best = len, first = cuts[a], last = cuts[b];
            }
        i = end;
    }
    return best > 0;
}

// Replaces every run of padding that a pad makes by a pad segment: the
// longest becomes the pad that takes the bytes left over, the others get
// their size.
void find_pads(std::vector<Segment>& segs, const uint8_t* s) {
    // A stack of segment ranges still to be searched. Each pad found splits its range into the
    // parts before and after it, which are shorter, so the search comes to an end.
    std::vector<std::pair<size_t, size_t>> todo = {{0, segs.size()}}, found;
    while (!todo.empty()) {
        auto [from, to] = todo.back();
        todo.pop_back();
        size_t first = 0, last = 0;
        if (!longest_pad(segs, from, to, s, first, last)) continue;
        found.emplace_back(first, last);
        todo.emplace_back(from, first);
        todo.emplace_back(last, to);
    }
    // Pads are found longest first, not in script order, but the rebuilding below copies from
    // front to back. The ranges do not overlap, so sorting by their first index is enough.
    std::sort(found.begin(), found.end());
    size_t longest = 0, longest_len = 0;
    std::vector<Segment> out;
    size_t next = 0;
    for (auto [first, last] : found) {
        out.insert(out.end(), segs.begin() + next, segs.begin() + first);
        Segment pad;
        pad.pos = segs[first].pos;
        pad.length = segs[last - 1].pos + segs[last - 1].length - pad.pos;
        pad.is_pad = true;
        // The index is taken before the push, so it is where the pad will stand. Among pads of
        // equal length the first one stays without a size.
        if (pad.length > longest_len) longest_len = pad.length, longest = out.size();
        out.push_back(pad);
        next = last;
    }
    out.insert(out.end(), segs.begin() + next, segs.end());
    for (Segment& seg : out)
        if (seg.is_pad) seg.pad_sized = true;
    // Without any pad longest_len is 0, and out may even be empty, so it must not be indexed.
    if (longest_len) out[longest].pad_sized = false;
    segs = std::move(out);
}

class Writer {
public:
    Writer(const std::vector<Segment>& segs, size_t n, const ItemNames& names)
        : segs_(segs), n_(n), names_(names) {
        // Segments are in script order, so pages_ is ascending, which default_back() and
        // default_forward() rely on.
        for (const Segment& seg : segs_)
            if (seg.is_action && seg.action.info->token == ACT_PAGE) pages_.push_back(seg.pos);
    }

    std::string run(const std::string& title, const uint8_t* s) {
        // Labels must be known before the first line is written, because a page may lead forward
        // to a marker not yet printed.
        plan_labels();
        std::string out = "# " + title + "\n";
        for (const Segment& seg : segs_) {
            // Pages are actions too, so they have to be caught before the general action branch.
            if (seg.is_action && seg.action.info->token == ACT_PAGE) {
                out += "\n";
                if (labels_.count(seg.pos)) out += labels_[seg.pos] + ":\n";
                out += page_line(seg) + "\n";
            } else if (seg.is_pad) {
                out += seg.pad_sized ? strf("pad %zu\n", seg.length) : "pad\n";
            } else if (seg.is_action) {
                out += action_line(seg.action) + "\n";
            } else {
                out += "# " + seg.why + "\n";
                // A stretch of 20 bytes gives one line of 16 and one of 4.
                for (size_t k = 0; k < seg.length; k += BYTES_PER_LINE) {
                    out += "bytes";
                    for (size_t j = k; j < seg.length && j < k + BYTES_PER_LINE; j++)
                        out += strf(" %02X", s[seg.pos + j]);
                    out += "\n";
                }
            }
        }
        return out;
    }

private:
    // With markers at 0, 120 and 300 in a script of 500 bytes, the second has the usual distances
    // 120 back and 180 forward, the third 180 back and 200 forward, to the script's end.
    size_t default_back(size_t i) const { return i == 0 ? 0 : pages_[i] - pages_[i - 1]; }
    size_t default_forward(size_t i) const {
        return (i + 1 < pages_.size() ? pages_[i + 1] : n_) - pages_[i];
    }
    bool is_page(size_t pos) const {
        for (size_t p : pages_)
            if (p == pos) return true;
        return false;
    }

    // A label for every page marker that a distance other than the usual one
    // leads to.
    void plan_labels() {
        for (size_t i = 0; i < pages_.size(); i++) {
            const Action& a = page_action(pages_[i]);
            size_t back = a.values[0], forward = a.values[1];
            // The test back <= pages_[i] comes before the subtraction, which is unsigned and would
            // wrap below the script's start.
            if (back != default_back(i) && back != 0 && back <= pages_[i] && is_page(pages_[i] - back))
                labels_[pages_[i] - back] = "";
            // A distance to exactly n_ gets no label, since page_line writes it as forward=end.
            if (forward != default_forward(i) && forward != 0 && pages_[i] + forward < n_ &&
                is_page(pages_[i] + forward))
                labels_[pages_[i] + forward] = "";
        }
        // Numbered by place among all markers, labelled or not, so page_3 is the third page of the
        // script even when it is the only label.
        for (size_t i = 0; i < pages_.size(); i++)
            if (labels_.count(pages_[i])) labels_[pages_[i]] = strf("page_%zu", i + 1);
    }

    const Action& page_action(size_t pos) const {
        for (const Segment& seg : segs_)
            if (seg.pos == pos) return seg.action;
        return segs_.front().action;
    }

    std::string page_line(const Segment& seg) {
        // Ends at the marker itself, as the constructor recorded every page segment.
        size_t i = 0;
        while (pages_[i] != seg.pos) i++;
        size_t back = seg.action.values[0], forward = seg.action.values[1];
        std::string line = "page";
        if (back != default_back(i)) {
            // A distance that does not land on a labelled marker is written as a plain number, so
            // even an odd one survives.
            if (back != 0 && back <= seg.pos && labels_.count(seg.pos - back))
                line += " back=" + labels_[seg.pos - back];
            else
                line += strf(" back=%zu", back);
        }
        if (forward != default_forward(i)) {
            if (seg.pos + forward == n_) line += " forward=end";
            else if (forward != 0 && labels_.count(seg.pos + forward))
                line += " forward=" + labels_[seg.pos + forward];
            else line += strf(" forward=%zu", forward);
        }
        return line;
    }

    std::string value(const ScriptOperand& o, uint16_t v, const Action& a) const {
        if (o.kind == OperandKind::text) return format_glyph_text(a.text);
        // The range test guards the table of names; a number beyond it, or one without a name, is
        // written in digits.
        if (o.kind == OperandKind::picture && v < PICTURE_COUNT && !names_.picture_name[v].empty())
            return names_.picture_name[v];
        if (o.kind == OperandKind::screen && v < SCREEN_COUNT && !names_.screen_name[v].empty())
            return names_.screen_name[v];
        return std::to_string(v);
    }

    std::string action_line(const Action& a) const {
        std::string line = a.info->name;
        for (size_t i = 0; i < a.info->operands.size(); i++) {
            const ScriptOperand& o = a.info->operands[i];
            line += " ";
            // Operands after the first few positional ones are written as name=value.
            if (static_cast<int>(i) >= a.info->positional) line += std::string(o.name) + "=";
            line += value(o, a.values[i], a);
        }
        return line;
    }

    const std::vector<Segment>& segs_;
    size_t n_;
    const ItemNames& names_;
    std::vector<size_t> pages_;
    std::map<size_t, std::string> labels_;
};

}  // namespace

std::string disassemble_script(const uint8_t* s, size_t n, const ItemNames& names,
                               const std::string& title) {
    std::vector<Segment> segs = segments(s, n);
    find_pads(segs, s);
    return Writer(segs, n, names).run(title, s);
}
