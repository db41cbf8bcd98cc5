/*
 * Writes each item of a data file out as a source file and reports what could not be written.
 * export_data first asks shown_items which pictures and screens are in use, then makes the
 * folders, then goes through pictures, screens and scripts in turn. An item that was not read
 * properly is reported and passed over, while a failed write stops the whole run. The is_... tests
 * decide which items are mere fillers, and the file name functions give the sources their numbered
 * names.
 */
#include "exporter.h"

#include <cstring>
#include <filesystem>

#include "data/directory.h"
#include "data/text_font.h"
#include "data/text_screen.h"
#include "disassembler.h"
#include "input_file.h"
#include "script_actions.h"
#include "tables/fixed_pictures.h"
#include "text_source.h"

namespace fs = std::filesystem;

namespace {

// A folder, a pipe or a device where a source would go is left alone (and
// a pipe never holds the export up waiting for a reader).
bool may_write(const std::string& path, Diagnostics& d) {
    const std::string problem = output_target_problem(path);
    if (!problem.empty()) d.error("", problem);
    return problem.empty();
}

// A write that fails (a full disk, a file size limit) ends the export: the
// files after it would fail as well, each with a line of its own.
struct Writes {
    Diagnostics& d;
    // Set when a write itself fails, not when may_write refuses the target: after a refusal the
    // export goes on with the next file, so callers test this apart from the returned bool.
    bool failed = false;

    bool png(const std::string& path, const Picture& p, int scale) {
        std::string err;
        if (!may_write(path, d)) return false;
        if (!write_picture_png(path, p, scale, err)) return d.error("", err), failed = true, false;
        return true;
    }

    bool text(const std::string& path, const std::string& text) {
        std::string err;
        if (!may_write(path, d)) return false;
        if (!write_whole_file(path, text.data(), text.size(), err)) return d.error("", err), failed = true, false;
        return true;
    }
};

// A folder that is already there leaves ec clear and counts as made, so exporting into an existing
// folder works.
bool make_dir(const fs::path& p, Diagnostics& d) {
    std::error_code ec;
    fs::create_directories(p, ec);
    if (ec) d.error(p.string(), "cannot be made: " + ec.message());
    return !ec;
}

// Number 12 with 3 digits, the name sheet-intro and .png give 012-sheet-intro.png; with an empty
// name the dash goes too, giving 012.png.
std::string numbered(int n, int digits, const std::string& name, const char* ending) {
    std::string s = strf("%0*d", digits, n);
    return (name.empty() ? s : s + "-" + name) + ending;
}

}  // namespace

std::string picture_file_name(int n, const ItemNames& names) {
    return numbered(n, 3, n < PICTURE_COUNT ? names.picture_name[n] : "", ".png");
}

std::string screen_file_name(int n, const ItemNames& names) {
    return numbered(n, 3, n < SCREEN_COUNT ? names.screen_name[n] : "", ".txt");
}

Picture screen_picture(const DataScreen& s) {
    Picture p(SCREEN_WIDTH, SCREEN_HEIGHT);
    // One text row as bits: 8 pixel lines of 30 bytes, one line after the other.
    uint8_t row[30 * 8];
    for (int r = 0; r < TEXT_ROWS; r++) {
        render_text_row(row, &s.chars[r * TEXT_COLUMNS], &s.attrs[r * TEXT_COLUMNS], TEXT_COLUMNS, text_font);
        // The leftmost pixel is a byte's highest bit. For x = 10, y = 3 the byte is row[3 * 30 +
        // 1] and the shift 7 - 2 = 5.
        for (int y = 0; y < 8; y++)
            for (int x = 0; x < SCREEN_WIDTH; x++) p.at(x, 8 * r + y) = (row[y * 30 + x / 8] >> (7 - x % 8)) & 1;
    }
    return p;
}

// The filler is made for item n's own length, so the same picture may be a filler under one number
// and not under another. Where no filler can be made the answer is false, and the picture is
// exported.
bool is_filler_picture(const DataPicture& p, int n) {
    std::optional<DataPicture> f = filler_picture(picture_item_length(n));
    return f && f->width == p.width && f->height == p.height && f->rows == p.rows;
}

// Attributes count as well: a screen with blank characters but other attributes is not blank.
bool is_blank_screen(const DataScreen& s) {
    DataScreen b = blank_screen();
    return s.chars == b.chars && s.attrs == b.attrs;
}

// n indexes script_sizes unchecked. When pad_script fails its message is dropped and the script
// counts as real, so it is exported.
bool is_padding_script(const std::vector<uint8_t>& s, int n) {
    std::vector<uint8_t> pad;
    std::string err;
    return pad_script(pad, script_sizes[n], err) && pad == s;
}

namespace {

// The pictures and text screens that the program or some script shows: a
// blank or filler item that one of them shows is a source like any other.
struct ShownItems {
    bool picture[PICTURE_COUNT] = {};
    bool screen[SCREEN_COUNT] = {};
};

ShownItems shown_items(const DataItems& items) {
    ShownItems u;
    for (const FixedPicture& f : fixed_pictures) u.picture[f.picture] = true;
    for (const std::vector<uint8_t>& s : items.scripts) {
        Action a;
        // Each script is decoded from its start, up to its end or the first action that does not
        // decode; what follows that point marks nothing. The loop moves on only by a.length.
        for (size_t pos = 0; pos < s.size() && decode_action(s.data(), s.size(), pos, a) == DecodeStatus::ok;
             pos += a.length) {
            const int p = operand_of_kind(*a.info, OperandKind::picture);
            const int t = operand_of_kind(*a.info, OperandKind::screen);
            // A script may hold a number beyond the last item, so the value is checked before it
            // is used as an index.
            if (p >= 0 && a.values[p] < PICTURE_COUNT) u.picture[a.values[p]] = true;
            if (t >= 0 && a.values[t] < SCREEN_COUNT) u.screen[a.values[t]] = true;
        }
    }
    return u;
}

}  // namespace

bool export_data(const DataItems& items, const ExportOptions& o, ExportCounts& c, Diagnostics& d) {
    const ShownItems shown = shown_items(items);
    const fs::path root(o.dir);
    // d may already hold errors from earlier work; the result at the end depends only on those
    // added here.
    const size_t before = d.errors.size();
    std::error_code ec;
    if (fs::exists(root, ec) && !fs::is_directory(root, ec)) {
        d.error(o.dir, "not a folder");
        return false;
    }
    if (!make_dir(root / "pictures", d) || !make_dir(root / "screens", d) || !make_dir(root / "scripts", d))
        return false;
    if (o.preview_scale > 0 && !make_dir(root / "previews", d)) return false;
    Writes w{d};
    for (int n = 0; n < PICTURE_COUNT; n++) {
        const PictureItem& it = items.pictures[n];
        if (!it.ok) {
            d.error(strf("picture %d", n), it.problem + "; not exported");
            continue;
        }
        Picture p = from_data_picture(it.picture);
        if (has_padding_bits(it.picture))
            d.note(strf("picture %d", n), "has set bits beyond its width, which a picture file cannot keep; built again, its item differs");
        // An item in use is written even when it looks like a filler, for leaving it out would
        // lose a picture that is really shown.
        if (o.all || shown.picture[n] || !is_filler_picture(it.picture, n)) {
            const std::string path = (root / "pictures" / picture_file_name(n, o.names)).string();
            if (w.png(path, p, 1)) c.pictures++;
            if (w.failed) return false;
        }
        // Outside the filler test, so left-out pictures get a preview too. Previews are named by
        // number alone.
        if (o.preview_scale > 0) {
            if (w.png((root / "previews" / strf("picture-%03d.png", n)).string(), p, o.preview_scale)) c.previews++;
            if (w.failed) return false;
        }
    }
    for (int n = 0; n < SCREEN_COUNT; n++) {
        const ScreenItem& it = items.screens[n];
        if (!it.ok) {
            d.error(strf("text screen %d", n), it.problem + "; not exported");
            continue;
        }
        if (o.all || shown.screen[n] || !is_blank_screen(it.screen)) {
            const std::string comment = strf("Text screen %d%s%s", n, o.names.screen_name[n].empty() ? "" : ": ",
                                             o.names.screen_name[n].c_str());
            if (w.text((root / "screens" / screen_file_name(n, o.names)).string(), format_text_screen(it.screen, comment)))
                c.screens++;
            if (w.failed) return false;
        }
        if (o.preview_scale > 0) {
            if (w.png((root / "previews" / strf("screen-%03d.png", n)).string(), screen_picture(it.screen),
                      o.preview_scale))
                c.previews++;
            if (w.failed) return false;
        }
    }
    for (int n = 0; n < SCRIPT_COUNT; n++) {
        const std::vector<uint8_t>& s = items.scripts[n];
        // Checked before the padding test and the disassembly, so both work on a script of its
        // full size.
        if (s.size() != script_sizes[n]) {
            d.error(strf("script %d", n), strf("the file ends after %zu of its %u bytes; not exported", s.size(), script_sizes[n]));
            continue;
        }
        // Padding alone decides here, as shown_items keeps no record of scripts.
        if (!o.all && is_padding_script(s, n)) continue;
        const std::string title = strf("Script %d (%s), %u bytes", n, script_names[n], script_sizes[n]);
        if (w.text((root / "scripts" / script_file_name(n)).string(),
                   disassemble_script(s.data(), s.size(), o.names, title)))
            c.scripts++;
        if (w.failed) return false;
    }
    // One item reported as an error makes this false, even though the others were written and
    // counted.
    return d.errors.size() == before;
}
