/*
 * Replays scripts without drawing them, to find what would go wrong on the screen or in the bitmap
 * pool. check_data_items first reports the file's size, the items that did not decode and the
 * fixed pictures that do not fit, then runs one ScriptCheck per script. ScriptCheck decodes action
 * after action and applies the table's effects to a model of the slots, the pool and the text
 * position; page distances wait until the whole script has been read. The scripts share one Usage,
 * which note_unused may read only after the last of them. Findings go to the Diagnostics and do
 * not stop the other items' checks.
 */
#include "checker.h"

#include <optional>
#include <set>

#include "data/bitmap.h"
#include "data/loaders.h"
#include "exporter.h"
#include "glyph_text.h"
#include "item_names.h"
#include "picture.h"
#include "script_actions.h"
#include "tables/fixed_pictures.h"
#include "tables/label_fonts.h"
#include "tables/script_language.h"

namespace {

// The pool bytes of one full-screen Bitmap: 30 bytes to a row hold 240 pixels at one bit each.
constexpr int SCREEN_BITMAP = BITMAP_HEADER_SIZE + 30 * SCREEN_HEIGHT;  // 3848

// Rows are padded to whole bytes, so a width of 8 takes 1 byte per row and a width of 9 takes 2.
int bitmap_bytes(int w, int h) { return BITMAP_HEADER_SIZE + (w + 7) / 8 * h; }

// A null source (no content folder) and an empty path (item of unknown origin) both give just the
// kind and number.
std::string item_where(const char* kind, int n, const std::string* source) {
    std::string w = strf("%s %d", kind, n);
    return source && !source->empty() ? *source + ": " + w : w;
}

// Which pictures and text screens some script loads.
struct Usage {
    // Marked for a number in range even when its item is damaged, so that a damaged item is not
    // also noted as unused.
    bool picture[PICTURE_COUNT] = {};
    bool screen[SCREEN_COUNT] = {};
};

// Three states matter: not live (using it is a problem), live with a size, and live with -1, where
// the load was already reported and the size checks are skipped.
struct Slot {
    bool live = false;
    int w = -1, h = -1;  // -1: a picture of unknown size (its item is damaged)
    std::string what;
};

// The model of one script's run: make a new one for each script and call run() once, since slots,
// pool and text position carry over from action to action. It keeps references to the items, the
// Diagnostics and the Usage, which must outlive it; src and labels may be null.
class ScriptCheck {
public:
    ScriptCheck(const DataItems& items, int n, Diagnostics& d, const CheckSources* src, Usage& used,
                ScreenLabels* labels = nullptr)
        : items_(items), n_(n), d_(d), src_(src), used_(used), labels_(labels), s_(items.scripts[n]) {}

    // An action's length is known only once it is decoded, so the first undecodable one ends the
    // walk: there is no way to find where the next begins.
    void run() {
        const size_t size = script_sizes[n_];
        // A script cut short is reported, but the actions that are still there are checked all the
        // same.
        if (s_.size() < size)
            d_.error(where_script(), strf("the file ends after %zu of its %zu bytes", s_.size(), size));
        size_t pos = 0;
        while (pos < s_.size()) {
            Action a;
            DecodeStatus st = decode_action(s_.data(), s_.size(), pos, a);
            if (st != DecodeStatus::ok) {
                // Returning here also skips check_pages: markers behind the damage were not
                // collected, and distances to them would be reported wrongly.
                problem(pos, decode_problem(st, s_.data(), s_.size(), pos) + "; the rest of the script is not checked");
                return;
            }
            act(a);
            pos += a.length;
        }
        // In a cut script the distances would be measured against the cut instead of the real end,
        // so they are left alone.
        if (s_.size() < size) return;
        check_pages();
    }

private:
    std::string where_script() const {
        const std::string* file = src_ ? &src_->script[n_] : nullptr;
        std::string w = strf("script %d (%s)", n_, script_names[n_]);
        return file && !file->empty() ? *file + ": " + w : w;
    }

    std::string where(size_t pos) const {
        // A line number needs both the assembled script, which maps offsets to lines, and its
        // path; otherwise the finding falls back to the script's number and byte offset.
        if (src_ && src_->assembled[n_] && !src_->script[n_].empty())
            return at_line(src_->script[n_], line_of_offset(*src_->assembled[n_], pos));
        return where_script() + strf(", offset %zu", pos);
    }

    // How a finding names another action of the script.
    std::string ref(size_t pos) const {
        if (src_ && src_->assembled[n_] && !src_->script[n_].empty())
            return strf("line %d", line_of_offset(*src_->assembled[n_], pos));
        return strf("offset %zu", pos);
    }

    void problem(size_t pos, const std::string& what) { d_.error(where(pos), what); }

    // The labels on the screen start again: the screen is new.
    void wiped() {
        if (labels_) labels_->wiped();
    }

    // Clearing pool_reported_ as well lets a later page that overflows be reported in its turn.
    // The text position and the labels are not part of the pool and stay.
    void reset_pool() {
        for (Slot& s : slots_) s = Slot{};
        pool_ = 0;
        pool_reported_ = false;
    }

    // The count only grows until reset_pool: loading over a slot gives nothing back. Filling the
    // pool exactly is allowed, and after the first report further takes stay silent until the
    // reset, so one overfull page gives one finding.
    void take(size_t pos, int bytes) {
        pool_ += bytes;
        if (pool_ > BITMAP_POOL_SIZE && !pool_reported_) {
            problem(pos, strf("the page now holds %d bytes of Bitmaps, more than the %d of the bitmap pool",
                              pool_, BITMAP_POOL_SIZE));
            pool_reported_ = true;
        }
    }

    // x + w is the first column past the item, so reaching the screen's width exactly still fits.
    // The message names the last pixel instead: 10 wide at x 5 reaches 14.
    void fits(size_t pos, const char* what, int x, int y, int w, int h) {
        if (w < 0) return;  // unknown size, already reported
        if (x + w > SCREEN_WIDTH || y + h > SCREEN_HEIGHT)
            problem(pos, strf("%s, %d by %d at (%d, %d), reaches (%d, %d), beyond the %d by %d screen", what, w, h,
                              x, y, x + w - 1, y + h - 1, SCREEN_WIDTH, SCREEN_HEIGHT));
    }

    // The Bitmap a showing action takes from slot s; nullptr when it holds none.
    const Slot* used_slot(const Action& a, int s) {
        // act() has already put the operand through operand_problem; this test keeps the index
        // inside slots_.
        if (s >= SLOT_COUNT) return nullptr;
        if (!slots_[s].live) {
            problem(a.pos, strf("%s: slot %d holds no Bitmap: nothing was loaded into it since the last page marker, "
                                "snapshot, fade-out or text screen", a.info->name, s));
            return nullptr;
        }
        return &slots_[s];
    }

    // The slot is built aside and stored last, replacing whatever was there. It becomes live even
    // when the picture is out of range or damaged, with its size left at -1, so one bad load does
    // not set off a finding at each later use.
    void load(const Action& a, int s, int p, bool shown) {
        Slot slot;
        slot.live = true;
        slot.what = strf("picture %d", p);
        // The range test must come first, as p indexes both used_.picture and items_.pictures.
        if (p < PICTURE_COUNT) used_.picture[p] = true;
        if (p >= PICTURE_COUNT) {
            // Already refused as an operand; the slot counts as loaded so that
            // its later use is not reported again.
        } else if (!items_.pictures[p].ok) {
            problem(a.pos, strf("%s: picture %d cannot be loaded: %s", a.info->name, p, items_.pictures[p].problem.c_str()));
        } else {
            slot.w = items_.pictures[p].picture.width;
            slot.h = items_.pictures[p].picture.height;
            take(a.pos, bitmap_bytes(slot.w, slot.h));
            if (shown) fits(a.pos, (std::string(a.info->name) + ": " + slot.what).c_str(), 0, 0, slot.w, slot.h);
            if (shown && labels_) labels_->cover(0, 0, slot.w, slot.h);
        }
        if (s < SLOT_COUNT) slots_[s] = slot;
    }

    void text(const Action& a, int x, int y, bool key_cap) {
        if (labels_) {
            // A key cap is told by the caller's flag, the underlined kind by the action's token,
            // since both text_at and text_underlined arrive through the same TextPlace.
            const ScreenLabels::Kind kind = key_cap                                  ? ScreenLabels::Kind::key_cap
                                            : a.info->token == ACT_TEXT_UNDERLINED ? ScreenLabels::Kind::underlined
                                                                                   : ScreenLabels::Kind::plain;
            labels_->text(kind, x, y, a.text, a.info->name, where(a.pos), ref(a.pos));
        }
        // A key cap is wider than its text by one end piece on each side, and has its own height.
        const int w = glyph_text_width(a.text) + (key_cap ? 2 * KEY_CAP_END : 0);
        const int h = key_cap ? KEY_CAP_ROWS : GLYPH_HEIGHT;
        fits(a.pos, (std::string(a.info->name) + ": the text").c_str(), x, y, w, h);
        // The comparison with GLYPH_COUNT keeps the lookup inside label_widths. A glyph that is
        // too wide is reported once for each time it occurs in the text.
        if (key_cap)
            for (uint8_t c : a.text)
                if (c < GLYPH_COUNT && label_widths[c] > KEY_CAP_BODY_MAX)
                    problem(a.pos, strf("key_cap: glyph %d is %d pixels wide; a key cap's body holds 16 at most", c,
                                        label_widths[c]));
    }

    // One action: its operands, then what the script language's table says it
    // does to the slots and the pool, in the order the interpreter does it;
    // the blinks and the texts check where they land.
    void act(const Action& a) {
        // A bad operand is reported but does not stop the action: its effects are still applied,
        // so the code below must test each number before using it as an index. Text operands are
        // left to text_problem.
        for (size_t i = 0; i < a.info->operands.size(); i++) {
            if (a.info->operands[i].kind == OperandKind::text) continue;
            std::string p = operand_problem(*a.info, i, a.values[i]);
            if (!p.empty()) problem(a.pos, std::string(a.info->name) + ": " + p);
        }
        std::string tp = text_problem(a.text);
        if (!tp.empty()) problem(a.pos, std::string(a.info->name) + ": " + tp);

        const ActionEffect& e = a.info->effect;
        if (e.marks_page) {
            // The offset goes into a set for looking up targets, and the action is kept for
            // check_pages, because a forward distance leads to a marker not yet read.
            pages_.insert(a.pos);
            page_actions_.push_back(a);
        }
        // Must come before the takes below, so that what this action needs is counted on the
        // emptied pool and not on top of the page before.
        if (e.resets_before) reset_pool();
        if (e.marks_page || e.blanks) wiped();
        if (e.screens) take(a.pos, e.screens * SCREEN_BITMAP);
        screen_use(a);
        if (e.slot == SlotUse::loads) loads(a);
        if (e.slot == SlotUse::reads) reads(a);
        if (e.blink == Blink::rect) blink_rect(a);
        if (e.blink == Blink::cells) blink_cells(a);
        if (e.text != TextPlace::none) text_place(a);
        if (e.text_rows) {
            // Each text row becomes a Bitmap of its own, the full width by 8, in slots 0 upwards,
            // replacing what was loaded there. The loop indexes slots_ directly, so the table's
            // text_rows must not exceed SLOT_COUNT.
            for (int i = 0; i < e.text_rows; i++) slots_[i] = Slot{true, SCREEN_WIDTH, 8, strf("text row %d", i)};
            take(a.pos, e.text_rows * bitmap_bytes(SCREEN_WIDTH, 8));
        }
        // Must stay last: the action's own Bitmaps still count against the page that was running,
        // and only then are the slots and the pool emptied for what follows.
        if (e.resets_after) reset_pool();
    }

    // The value of the action's operand of that name, and of its slot.
    int value(const Action& a, const char* name) const { return a.values[operand_index(*a.info, name)]; }
    // Only for actions with a slot operand: operand_of_kind gives a negative index when there is
    // none, as screen_use tests for.
    int slot_of(const Action& a) const { return a.values[operand_of_kind(*a.info, OperandKind::slot)]; }

    // A text screen's screen is used, and must be loadable.
    void screen_use(const Action& a) {
        const int i = operand_of_kind(*a.info, OperandKind::screen);
        // Called for each action; most name no screen and leave here.
        if (i < 0) return;
        const int n = a.values[i];
        if (n >= SCREEN_COUNT) return;
        used_.screen[n] = true;
        // Only an effect with text_rows puts the screen's text among the labels.
        if (labels_ && a.info->effect.text_rows) labels_->text_screen(n);
        if (!items_.screens[n].ok)
            problem(a.pos, strf("%s: screen %d cannot be loaded: %s", a.info->name, n, items_.screens[n].problem.c_str()));
    }

    // The slot set to a Bitmap of the picture, shown at once or not, and the
    // strip a wipe draws it with.
    void loads(const Action& a) {
        const ActionEffect& e = a.info->effect;
        const int s = slot_of(a);
        // load() comes first because the strip's size is taken from the height it has just stored;
        // that is -1 for a picture that could not be loaded, and then no strip is counted.
        load(a, s, a.values[operand_of_kind(*a.info, OperandKind::picture)], e.shown == Shown::at_origin);
        if (e.strip && s < SLOT_COUNT && slots_[s].h >= 0) take(a.pos, bitmap_bytes(e.strip, slots_[s].h));
    }

    // The slot's Bitmap shown at (x, y), with what the effect takes besides.
    void reads(const Action& a) {
        const ActionEffect& e = a.info->effect;
        const int n = slot_of(a);
        const Slot* s = used_slot(a, n);
        if (!s) return;
        Slot copy = *s;
        if (e.shown == Shown::at_operands) {
            fits(a.pos, (std::string(a.info->name) + ": " + copy.what).c_str(), value(a, "x"), value(a, "y"), copy.w,
                 copy.h);
            if (labels_ && copy.w >= 0) labels_->cover(value(a, "x"), value(a, "y"), copy.w, copy.h);
        }
        // Without a size there is nothing to count, and the failed load was already reported.
        if (copy.w < 0) return;
        const int bytes = bitmap_bytes(copy.w, copy.h);
        if (e.strip) take(a.pos, bitmap_bytes(e.strip, copy.h));
        // The number of copies comes from the operand that copies_from names or, without a name,
        // is fixed in the table.
        const int copies = e.copies_from ? value(a, e.copies_from) : e.copies;
        if (copies) take(a.pos, copies * bytes);
        // The Bitmap is also put into the slots above, as far as there are any: from slot 2 with
        // fills_above 3 it lands in 3, 4 and 5.
        for (int k = 1; k <= e.fills_above && n + k < SLOT_COUNT; k++) slots_[n + k] = copy;
    }

    void blink_rect(const Action& a) {
        const int x1 = value(a, "x1"), y1 = value(a, "y1"), x2 = value(a, "x2"), y2 = value(a, "y2");
        if (x1 > x2 || y1 > y2) {
            problem(a.pos, strf("blink_rect: the corner (%d, %d) lies left of or above (%d, %d)", x2, y2, x1, y1));
            return;
        }
        // Both corners belong to the rectangle: x1 10 and x2 17 make a width of 8, and equal
        // corners a single pixel. Two Bitmaps of that size are counted.
        const int w = x2 - x1 + 1, h = y2 - y1 + 1;
        fits(a.pos, "blink_rect: the rectangle", x1, y1, w, h);
        take(a.pos, 2 * bitmap_bytes(w, h));
    }

    void blink_cells(const Action& a) {
        const int column = value(a, "column"), row = value(a, "row"), length = value(a, "length");
        if (length == 0) {
            problem(a.pos, "blink_cells: a length of 0 cells");
            return;
        }
        // Cells are 6 by 8 pixels. Column 38 with length 2 just fits, as 38 + 2 is 40. A length of
        // 3 is 18 pixels wide, so 3 bytes in each of 8 rows, plus the header, counted twice.
        if (column + length > 40 || row >= 16)
            problem(a.pos, strf("blink_cells: %d cells from column %d of row %d leave the 40 by 16 grid", length, column, row));
        take(a.pos, 2 * bitmap_bytes(6 * length, 8));
    }

    void text_place(const Action& a) {
        switch (a.info->effect.text) {
        case TextPlace::none: break;
        case TextPlace::key_cap: text(a, value(a, "x"), value(a, "y"), true); break;
        case TextPlace::at:
            // The position kept is where the text starts, not where it ends, and text_next moves
            // on from there: after (10, 20), dx 0 and dy 8 write at (10, 28). Key caps leave it
            // alone.
            cursor_ = {value(a, "x"), value(a, "y")};
            text(a, cursor_->first, cursor_->second, false);
            break;
        case TextPlace::next: {
            const int dx = value(a, "dx"), dy = value(a, "dy");
            if (!cursor_) {
                // With no move and no text nothing is written, so the unknown position does not
                // matter and the action is accepted.
                if (!(dx == 0 && dy == 0 && a.text.empty()))
                    problem(a.pos, "text_next before any text_at or text_underlined of the script: where it writes depends on the script before");
                break;
            }
            cursor_->first += dx;
            cursor_->second += dy;
            text(a, cursor_->first, cursor_->second, false);
            break;
        }
        }
    }

    // Runs after the whole script was read, when pages_ is complete. With a marker at 100, back 40
    // needs another marker at 60; a distance of 0 leads to the marker itself and passes. Going
    // forward, the script's end is a valid target too. Operands 0 and 1 of a marking action must
    // be the back and forward distances.
    void check_pages() {
        for (const Action& a : page_actions_) {
            const size_t back = a.values[0], forward = a.values[1];
            // Tested first because the offsets are unsigned: a.pos - back would wrap round
            // otherwise.
            if (back > a.pos)
                problem(a.pos, strf("page: the back distance %zu leads %zu bytes before the script's start", back, back - a.pos));
            else if (!pages_.count(a.pos - back))
                problem(a.pos, strf("page: the back distance %zu leads to offset %zu, which is no page marker", back, a.pos - back));
            const size_t to = a.pos + forward;
            if (to > s_.size())
                problem(a.pos, strf("page: the forward distance %zu leads %zu bytes beyond the script's end", forward, to - s_.size()));
            else if (to < s_.size() && !pages_.count(to))
                problem(a.pos, strf("page: the forward distance %zu leads to offset %zu, which is no page marker", forward, to));
        }
    }

    const DataItems& items_;
    int n_;
    Diagnostics& d_;
    const CheckSources* src_;
    Usage& used_;
    ScreenLabels* labels_;
    const std::vector<uint8_t>& s_;
    Slot slots_[SLOT_COUNT];
    int pool_ = 0;
    bool pool_reported_ = false;
    // Empty until the script's first text_at or text_underlined; page markers and pool resets do
    // not clear it.
    std::optional<std::pair<int, int>> cursor_;
    std::set<size_t> pages_;
    std::vector<Action> page_actions_;
};

// "8, 10 to 12 and 40": the numbers not marked, as ranges.
std::string unmarked(const bool* marked, int count, int first, int& how_many) {
    std::vector<std::string> parts;
    // Set anew, not added to, so a caller may pass the same variable again.
    how_many = 0;
    for (int n = first; n < count;) {
        if (marked[n]) { n++; continue; }
        int end = n;
        while (end + 1 < count && !marked[end + 1]) end++;
        how_many += end - n + 1;
        // Two neighbours are written "4, 5"; only runs of three or more become "4 to 6".
        parts.push_back(end == n ? strf("%d", n) : end == n + 1 ? strf("%d, %d", n, end) : strf("%d to %d", n, end));
        n = end + 1;
    }
    std::string s;
    for (size_t i = 0; i < parts.size(); i++)
        s += (i == 0 ? "" : i + 1 == parts.size() ? " and " : ", ") + parts[i];
    return s;
}

// These are notes, not errors: an item no script uses does not make the file fail.
void note_unused(const Usage& used, Diagnostics& d) {
    int n = 0;
    // The menu and option screens show pictures 0 to 6 themselves.
    std::string p = unmarked(used.picture, PICTURE_COUNT, 7, n);
    if (n) d.note("", strf("%s %s: no script loads %s", n == 1 ? "picture" : "pictures", p.c_str(), n == 1 ? "it" : "them"));
    std::string t = unmarked(used.screen, SCREEN_COUNT, 0, n);
    if (n) d.note("", strf("%s %s: no script shows %s", n == 1 ? "text screen" : "text screens", t.c_str(), n == 1 ? "it" : "them"));
}

}  // namespace

// Without src, findings name items by number and the drawings' text is not looked at. Nothing is
// returned: the caller learns the outcome from d.
void check_data_items(const DataItems& items, Diagnostics& d, const CheckSources* src, Legibility legibility) {
    if (items.file_size < DATA_FILE_LENGTH)
        d.error("", strf("the file is %zu bytes; the directory's items end at %u", items.file_size, DATA_FILE_LENGTH));
    if (items.file_size > DATA_FILE_LENGTH)
        d.error("", strf("%zu bytes follow the end of the directory's items at %u", items.file_size - DATA_FILE_LENGTH,
                         DATA_FILE_LENGTH));
    for (int n = 0; n < PICTURE_COUNT; n++)
        if (!items.pictures[n].ok)
            d.error(item_where("picture", n, src ? &src->picture[n] : nullptr), items.pictures[n].problem);
    for (int n = 0; n < SCREEN_COUNT; n++)
        if (!items.screens[n].ok)
            d.error(item_where("text screen", n, src ? &src->screen[n] : nullptr), items.screens[n].problem);
    for (const FixedPicture& f : fixed_pictures) {
        const PictureItem& p = items.pictures[f.picture];
        // A damaged picture has no size to compare and was reported in the loop above.
        if (!p.ok) continue;
        const int w = p.picture.width, h = p.picture.height;
        if (f.x + w > SCREEN_WIDTH || f.y + h > SCREEN_HEIGHT)
            d.error(item_where("picture", f.picture, src ? &src->picture[f.picture] : nullptr),
                    strf("%s, %d by %d at (%d, %d), reaches beyond the %d by %d screen (at most %d by %d there)", f.use,
                         w, h, f.x, f.y, SCREEN_WIDTH, SCREEN_HEIGHT, SCREEN_WIDTH - f.x, SCREEN_HEIGHT - f.y));
    }
    Usage used;
    const Findings findings{d, legibility};
    for (int n = 0; n < SCRIPT_COUNT; n++) {
        // Made anew for each script, so that no labels carry over from the one before. It stays
        // empty when legibility is off, and ScriptCheck then gets a null pointer and skips the
        // label work.
        std::optional<ScreenLabels> labels;
        if (legibility != Legibility::off) labels.emplace(items, findings);
        ScriptCheck(items, n, d, src, used, labels ? &*labels : nullptr).run();
    }
    note_unused(used, d);
    if (legibility == Legibility::off) return;
    check_screen_legibility(items, src, findings);
    // The text lines of drawings are known only from the sources; the data file holds just the
    // finished pictures.
    if (src) check_drawing_legibility(items, *src, findings);
}
