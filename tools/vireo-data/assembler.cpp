/*
 * Turns the source lines of one script into exactly the number of bytes its entry takes. The work
 * runs in stages over one shared list of statements: each line is parsed into a statement, the
 * statements get their sizes and offsets, the page markers' distances are worked out from those
 * offsets, and the bytes are emitted last. The order matters, as labels and leftover padding have
 * no position until the whole script has been parsed. Problems are collected in the diagnostics,
 * and a stage that added errors ends the run before any output is written.
 */
#include "assembler.h"

#include <algorithm>
#include <map>
#include <optional>

#include "data/data_writer.h"
#include "glyph_text.h"
#include "script_actions.h"
#include "source_lines.h"
#include "tables/script_language.h"

namespace {

// The bytes a page marker takes up in the layout. It has to equal what encode_action writes for
// one, or the offsets after a marker would be wrong.
constexpr size_t PAGE_LENGTH = 7;

// Where a page distance should lead. Computed means the source gave none, so the neighbouring
// marker or the script's end is used; label holds a name only for that kind, and value a byte
// count only for number.
struct Target {
    enum class Kind { computed, label, end, number } kind = Kind::computed;
    std::string label;
    long value = 0;
};

// One parsed source line. Pos means nothing before layout has run, and size is still 0 until then
// for bytes statements and for a pad without a size.
struct Statement {
    enum class Kind { action, page, pad, bytes } kind = Kind::action;
    int line = 0;
    Action action;
    std::vector<uint8_t> raw;
    Target back, forward;
    size_t pos = 0, size = 0;
    bool fixed = false;  // a pad of a given size
};

// Good for one run only: the statements and labels pile up in the object and are never cleared. It
// keeps references to the file name, the item names and the diagnostics, so these must outlive it.
class Assembler {
public:
    Assembler(const std::string& file, size_t size, const ItemNames& names, Diagnostics& d)
        : file_(file), size_(size), names_(names), d_(d) {}

    bool run(const std::vector<std::string>& lines, AssembledScript& out) {
        // The diagnostics may already hold errors from other files, so success is judged by
        // whether the count grew, not by whether it is zero.
        const size_t before = d_.errors.size();
        for (size_t i = 0; i < lines.size(); i++) parse_line(lines[i], static_cast<int>(i) + 1);
        if (d_.errors.size() != before) return false;
        if (!layout()) return false;
        // Every marker is measured before the count is checked again, so one run reports the bad
        // distances of all pages.
        for (Statement& st : stmts_)
            if (st.kind == Statement::Kind::page) distances(st);
        if (d_.errors.size() != before) return false;
        emit(out);
        return true;
    }

private:
    // Returns nothing, which is why the parsers that return bool write "return fail(...), false".
    void fail(int line, const std::string& what) { d_.error(at_line(file_, line), what); }

    // Padding of these sizes cannot be made without a snapshot.

    void parse_line(const std::string& text, int line) {
        SourceLine sl;
        std::string err;
        if (!lex_line(text, line, sl, err)) return fail(line, err);
        if (!sl.label.empty()) {
            // A page line reads forward=end as the script's end, so a label of that name could
            // never be reached.
            if (sl.label == "end") return fail(line, "'end' is the script's end; a label cannot take that name");
            // The label is tied to the index the next stored statement will get, which may come
            // from this line or a later one. After the last statement that index equals the number
            // of statements, and label_pos reads it as the script's end.
            auto [it, fresh] = labels_.emplace(sl.label, std::make_pair(stmts_.size(), line));
            if (!fresh)
                return fail(line, strf("label '%s' is defined twice, here and on line %d",
                                       sl.label.c_str(), it->second.second));
        }
        // A blank line, a comment or a label alone makes no statement.
        if (sl.tokens.empty()) return;
        const Token& head = sl.tokens[0];
        if (head.kind != Token::Kind::word || !head.key.empty())
            return fail(line, "a statement begins with an action's name");
        Statement st;
        st.line = line;
        std::vector<Token> rest(sl.tokens.begin() + 1, sl.tokens.end());
        bool ok;
        if (head.text == "pad") ok = parse_pad(rest, st);
        else if (head.text == "bytes") ok = parse_bytes(rest, st);
        else if (head.text == "page") ok = parse_page(rest, st);
        else ok = parse_action(head.text, rest, st);
        // A statement that failed is not stored, so later labels may carry shifted indexes; this
        // does no harm because run stops after parsing when there were errors.
        if (ok) stmts_.push_back(std::move(st));
    }

    // A bare pad keeps fixed false and size 0, and layout gives it the bytes left over. A pad with
    // a number has its final size from here on.
    bool parse_pad(const std::vector<Token>& rest, Statement& st) {
        st.kind = Statement::Kind::pad;
        if (rest.empty()) return true;  // the rest of the script
        if (rest.size() > 1 || rest[0].kind != Token::Kind::number || !rest[0].key.empty() || rest[0].value < 0 ||
            rest[0].value > 65535)
            return fail(st.line, "pad takes nothing (the bytes left over) or a number of bytes"), false;
        // A trial only: the bytes are thrown away, and emit makes them again. Trying here ties the
        // error to the line that asked for the size.
        std::vector<uint8_t> fill;
        std::string err;
        if (!pad_script(fill, static_cast<size_t>(rest[0].value), err))
            return fail(st.line, strf("pad %ld: padding of 1, 2 or 5 bytes cannot be made of whole actions", rest[0].value)), false;
        st.size = static_cast<size_t>(rest[0].value);
        st.fixed = true;
        return true;
    }

    // Reads the text of each token, not its number value, because the digits are hexadecimal:
    // "bytes 10" gives 16, not ten.
    bool parse_bytes(const std::vector<Token>& rest, Statement& st) {
        st.kind = Statement::Kind::bytes;
        if (rest.empty()) return fail(st.line, "bytes takes one or more bytes in hexadecimal"), false;
        for (const Token& t : rest) {
            const std::string& h = t.text;
            // One or two hex digits and nothing else. This also keeps signs and an "0x" prefix
            // away from stoul, and bounds the result to 255, so the cast below loses nothing.
            bool hex = t.kind != Token::Kind::string && t.key.empty() && !h.empty() && h.size() <= 2 &&
                       h.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
            if (!hex) return fail(st.line, "bytes: '" + h + "' is not a byte in hexadecimal (00 to FF)"), false;
            st.raw.push_back(static_cast<uint8_t>(std::stoul(h, nullptr, 16)));
        }
        return true;
    }

    // Only records where the two distances should lead. Their values depend on offsets, so the
    // action's operand values stay empty until distances fills them in.
    bool parse_page(const std::vector<Token>& rest, Statement& st) {
        st.kind = Statement::Kind::page;
        st.action.info = script_action(ACT_PAGE);
        bool set_back = false, set_forward = false;
        for (const Token& t : rest) {
            bool to_back;
            if (t.key.empty()) {
                if (set_back && set_forward) return fail(st.line, "page takes two distances at most"), false;
                // A distance without a name is the back one unless that is already set. So "page a
                // b" means back=a forward=b, and in "page back=a b" the b is the forward distance.
                to_back = !set_back;
            } else if (t.key == "back" || t.key == "forward") {
                to_back = t.key == "back";
            } else {
                return fail(st.line, "page takes back= and forward=, not " + t.key + "="), false;
            }
            bool& set = to_back ? set_back : set_forward;
            if (set) return fail(st.line, strf("the %s distance is given twice", to_back ? "back" : "forward")), false;
            set = true;
            Target& tg = to_back ? st.back : st.forward;
            if (t.kind == Token::Kind::number) {
                if (t.value < 0 || t.value > 65535)
                    return fail(st.line, strf("a page distance is 0 to 65535 bytes, not %ld", t.value)), false;
                tg.kind = Target::Kind::number, tg.value = t.value;
            } else if (t.kind == Token::Kind::word && t.text == "end") {
                if (to_back) return fail(st.line, "back=end: the back distance leads to an earlier page marker"), false;
                tg.kind = Target::Kind::end;
            } else if (t.kind == Token::Kind::word && is_name(t.text)) {
                // The label may be defined further down, so only its name is kept here and resolve
                // looks it up after layout.
                tg.kind = Target::Kind::label, tg.label = t.text;
            } else {
                return fail(st.line, "a page distance is a label, 'end' or a number of bytes"), false;
            }
        }
        st.size = PAGE_LENGTH;
        return true;
    }

    // Stores one token as operand i of the action. A text operand puts its glyphs in action.text
    // and its value is the number of glyphs; a picture or screen may be given by name or by
    // number.
    bool operand_value(const ScriptAction& info, size_t i, const Token& t, Statement& st) {
        const ScriptOperand& o = info.operands[i];
        long v = 0;
        if (o.kind == OperandKind::text) {
            if (t.kind != Token::Kind::string)
                return fail(st.line, strf("%s: %s is a string in quotes", info.name, o.name)), false;
            std::string err;
            if (!parse_glyph_text(t.text, st.action.text, err))
                return fail(st.line, strf("%s: %s", info.name, err.c_str())), false;
            if (st.action.text.size() > 255)
                return fail(st.line, strf("%s: %zu glyphs, an action holds 255 at most", info.name, st.action.text.size())), false;
            v = static_cast<long>(st.action.text.size());
        } else if (t.kind == Token::Kind::number) {
            v = t.value;
        } else if (t.kind == Token::Kind::word && (o.kind == OperandKind::picture || o.kind == OperandKind::screen)) {
            const auto& table = o.kind == OperandKind::picture ? names_.pictures : names_.screens;
            auto it = table.find(t.text);
            if (it == table.end())
                return fail(st.line, strf("%s: no %s is named '%s'", info.name,
                                          o.kind == OperandKind::picture ? "picture" : "text screen", t.text.c_str())), false;
            v = it->second;
        } else {
            return fail(st.line, strf("%s: %s is a number, not '%s'", info.name, o.name, t.text.c_str())), false;
        }
        if (o.kind != OperandKind::text) {
            // The value is judged while it is still a long, before the cast to 16 bits below could
            // turn one that is too large into another number. A text's count needs no such check,
            // being at most 255 already.
            std::string p = operand_problem(info, i, v);
            if (!p.empty()) return fail(st.line, strf("%s: %s", info.name, p.c_str())), false;
        }
        st.action.values[i] = static_cast<uint16_t>(v);
        return true;
    }

    // Operands may come in order, by name, or mixed, but each must be given exactly once, as there
    // are no defaults.
    bool parse_action(const std::string& name, const std::vector<Token>& rest, Statement& st) {
        const ScriptAction* info = script_action_named(name);
        if (!info) {
            std::string known;
            for (const ScriptAction& a : script_language) known += std::string(known.empty() ? "" : ", ") + a.name;
            return fail(st.line, "unknown action '" + name + "' (" + known + ", pad, bytes)"), false;
        }
        st.action.info = info;
        // Sized in full at the start because operand_value writes by index, and named operands can
        // arrive in any order.
        st.action.values.assign(info->operands.size(), 0);
        std::vector<bool> given(info->operands.size(), false);
        size_t next = 0;
        for (const Token& t : rest) {
            // The operand count stands for "none found" until a matching index replaces it.
            size_t i = info->operands.size();
            if (t.key.empty()) {
                while (next < given.size() && given[next]) next++;
                // An unnamed operand takes the first place not yet filled. With operands a, b and
                // c, "b=5 1 2" puts 1 in a, skips b, and puts 2 in c.
                i = next;
                if (i >= given.size())
                    return fail(st.line, strf("%s: '%s' is one operand too many", name.c_str(), t.text.c_str())), false;
            } else {
                for (size_t k = 0; k < info->operands.size(); k++)
                    if (t.key == info->operands[k].name) i = k;
                if (i >= given.size())
                    return fail(st.line, strf("%s has no operand %s=", name.c_str(), t.key.c_str())), false;
                if (given[i]) return fail(st.line, strf("%s: %s is given twice", name.c_str(), t.key.c_str())), false;
            }
            given[i] = true;
            if (!operand_value(*info, i, t, st)) return false;
        }
        std::string missing;
        for (size_t k = 0; k < given.size(); k++)
            if (!given[k]) missing += std::string(missing.empty() ? "" : ", ") + info->operands[k].name;
        if (!missing.empty()) return fail(st.line, strf("%s needs %s", name.c_str(), missing.c_str())), false;
        // Three bytes, the operands, then one byte per glyph: 4 bytes of operands and 5 glyphs
        // make 12. Like the page length, this must agree with encode_action, as all later offsets
        // rest on it.
        st.size = 3 + operand_bytes(*info) + st.action.text.size();
        return true;
    }

    // Two passes: the first adds up all but the pad without a size, which then takes the
    // difference; the second hands out offsets. For an entry of 500 bytes and 480 in other
    // statements, that pad gets 20. Without such a pad the sum must match the entry exactly.
    bool layout() {
        size_t others = 0;
        const Statement* pad = nullptr;
        for (const Statement& st : stmts_) {
            if (st.kind == Statement::Kind::bytes) others += st.raw.size();
            else if (st.kind != Statement::Kind::pad || st.fixed) others += st.size;
            else if (pad) return fail(st.line, strf("a second pad without a size; the one on line %d already takes the bytes left over (give this one a size: pad N)", pad->line)), false;
            else pad = &st;
        }
        size_t pad_size = 0;
        if (!pad && others != size_) {
            fail(0, others < size_
                        ? strf("the script is %zu bytes and its entry takes exactly %zu: add a 'pad' line for the %zu missing",
                               others, size_, size_ - others)
                        : strf("the script is %zu bytes, %zu more than the %zu its entry takes: shorten it", others,
                               others - size_, size_));
            return false;
        }
        if (pad) {
            // Checked before the subtraction below, which is unsigned and would wrap to a huge
            // size.
            if (others > size_) {
                fail(pad->line, strf("the script is %zu bytes before padding, %zu more than the %zu its entry takes: shorten it",
                                     others, others - size_, size_));
                return false;
            }
            pad_size = size_ - others;
            std::vector<uint8_t> fill;
            std::string err;
            if (!pad_script(fill, pad_size, err)) {
                fail(pad->line, strf("%zu bytes are left to pad, and padding of 1, 2 or 5 bytes cannot be made of whole actions: "
                                     "lengthen or shorten the script by a few bytes", pad_size));
                return false;
            }
        }
        size_t pos = 0;
        // Each statement's offset is the sum of the sizes before it, so a size still open must be
        // set before it is added to pos. At the end pos equals the entry's size.
        for (Statement& st : stmts_) {
            st.pos = pos;
            if (st.kind == Statement::Kind::pad && !st.fixed) st.size = pad_size;
            // Holds for pads of either kind, and is only a note: the layout still succeeds.
            if (st.kind == Statement::Kind::pad && padding_takes_snapshot(st.size))
                d_.note(at_line(file_, st.line),
                        strf("pad %zu: 3, 7 or 11 bytes of padding take a snapshot, which prints the screen in a print run "
                             "and empties the pool: pad 2 bytes more or less", st.size));
            if (st.kind == Statement::Kind::bytes) st.size = st.raw.size();
            pos += st.size;
        }
        return true;
    }

    // The offset a label stands for, and whether a page marker is there.
    std::optional<size_t> label_pos(const std::string& label, bool& at_page) const {
        auto it = labels_.find(label);
        if (it == labels_.end()) return std::nullopt;
        size_t i = it->second.first;
        if (i >= stmts_.size()) return at_page = false, size_;
        // A label on an empty padding statement stands for what follows it.
        while (i < stmts_.size() && stmts_[i].size == 0) i++;
        // Only empty statements followed the label, so it too stands at the script's end.
        if (i >= stmts_.size()) return at_page = false, size_;
        at_page = stmts_[i].kind == Statement::Kind::page;
        return stmts_[i].pos;
    }

    // Works out both distances from the neighbouring markers, then lets resolve replace those the
    // source chose. With markers at 0, 40 and 100 in a script of 160 bytes, the middle one gets
    // back 40 and forward 60, the first gets back 0, and the last gets forward 60.
    void distances(Statement& st) {
        const Statement* prev = nullptr;
        const Statement* next = nullptr;
        for (const Statement& o : stmts_) {
            if (o.kind != Statement::Kind::page) continue;
            // Statements are in order of offset, so the last marker found before this one is the
            // nearest, while for the next one the first found is kept.
            if (o.pos < st.pos) prev = &o;
            if (o.pos > st.pos && !next) next = &o;
        }
        uint16_t back = prev ? static_cast<uint16_t>(st.pos - prev->pos) : 0;
        uint16_t forward = static_cast<uint16_t>((next ? next->pos : size_) - st.pos);
        resolve(st, st.back, true, back);
        resolve(st, st.forward, false, forward);
        st.action.values = {back, forward};
    }

    // Overwrites out only when the source named a distance; otherwise the computed one stays. A
    // number is taken as written, while a label must lie in the right direction and on a page
    // marker.
    void resolve(const Statement& st, const Target& t, bool is_back, uint16_t& out) {
        const char* dir = is_back ? "back" : "forward";
        if (t.kind == Target::Kind::computed) return;
        if (t.kind == Target::Kind::number) {
            out = static_cast<uint16_t>(t.value);
            return;
        }
        size_t target = size_;
        bool at_page = false;
        if (t.kind == Target::Kind::label) {
            std::optional<size_t> p = label_pos(t.label, at_page);
            if (!p) return fail(st.line, strf("%s=%s: the label '%s' is never defined", dir, t.label.c_str(), t.label.c_str()));
            target = *p;
            // The script's end is no marker but is accepted as a forward target, just as
            // forward=end is.
            if (target == size_) at_page = !is_back;
        } else {
            at_page = true;  // end
        }
        // Equality passes here and in the forward check, so a label on this very marker gives a
        // distance of 0.
        if (is_back && target > st.pos)
            return fail(st.line, strf("back=%s lies %zu bytes after this page marker; a back distance only goes back",
                                      t.label.c_str(), target - st.pos));
        if (!is_back && target < st.pos)
            return fail(st.line, strf("forward=%s lies %zu bytes before this page marker; a forward distance only goes forward",
                                      t.label.c_str(), st.pos - target));
        if (!at_page)
            return fail(st.line, strf("%s=%s is not at a page marker%s", dir, t.label.c_str(),
                                      is_back ? "" : " or the script's end"));
        // The two direction checks above guarantee that neither subtraction goes below zero.
        out = static_cast<uint16_t>(is_back ? st.pos - target : target - st.pos);
    }

    // Runs last, when sizes and distances are final. It also records where each statement begins,
    // empty ones included, in rising order of offset, which line_of_offset relies on.
    void emit(AssembledScript& out) {
        out.bytes.clear();
        out.lines.clear();
        for (const Statement& st : stmts_) {
            out.lines.emplace_back(out.bytes.size(), st.line);
            std::string err;
            switch (st.kind) {
            case Statement::Kind::pad: {
                std::vector<uint8_t> fill;
                // The result is not looked at because the same size was already tried, in
                // parse_pad for a given size and in layout for the leftover one.
                pad_script(fill, st.size, err);
                out.bytes.insert(out.bytes.end(), fill.begin(), fill.end());
                break;
            }
            case Statement::Kind::bytes: out.bytes.insert(out.bytes.end(), st.raw.begin(), st.raw.end()); break;
            case Statement::Kind::page:
            case Statement::Kind::action: encode_action(st.action, out.bytes); break;
            }
        }
    }

    const std::string& file_;
    size_t size_;
    const ItemNames& names_;
    Diagnostics& d_;
    // In source order. Labels refer to statements by index, so none may be inserted, removed or
    // moved once parsing has begun.
    std::vector<Statement> stmts_;
    std::map<std::string, std::pair<size_t, int>> labels_;  // name to (statement index, line)
};

}  // namespace

// Makes a fresh Assembler for each script, so labels are local to one file. On failure out is left
// as it was.
bool assemble_script(const std::vector<std::string>& lines, const std::string& file, size_t size,
                     const ItemNames& names, AssembledScript& out, Diagnostics& d) {
    return Assembler(file, size, names, d).run(lines, out);
}

int line_of_offset(const AssembledScript& s, size_t offset) {
    int line = 0;
    for (const auto& [pos, l] : s.lines) {
        if (pos > offset) break;
        line = l;
    }
    return line;
}
