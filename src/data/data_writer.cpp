// Building 47demo.dat from pictures, text screens and scripts: every item is
// encoded to the exact length its directory entry gives and put at its offset.
#include "data/data_writer.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "data/bitmap.h"
#include "data/loaders.h"
#include "data/rl_encode.h"

namespace {

constexpr uint32_t PICTURE_HEADER_SIZE = 6;
// The two 16-bit lengths, L1 and L2, one in front of each plane's block.
constexpr uint32_t SCREEN_LENGTH_FIELDS = 4;

std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// The text is cut at 511 characters, so a message with a very long path loses its end but never
// overruns buf.
std::string format(const char* fmt, ...) {
    char buf[512];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    return buf;
}

// Low byte first. Only the low 16 bits are kept, so callers must bound v beforehand.
void put_u16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

// Why no block of exactly 'length' bytes exists for these data, in words that
// say what to change.
std::string no_fit(const char* what, const std::vector<uint8_t>& data, size_t length) {
    // Called once an exact encoding has failed. A length outside the shortest-to-longest range
    // gets a message with the number of bytes missing; one inside it is simply a length that no
    // mix of packets adds up to.
    size_t shortest = rl_shortest_length(data.data(), data.size());
    size_t longest = 2 * data.size();
    if (shortest > length)
        return format("%s needs at least %zu bytes encoded, the entry leaves %zu: "
                      "make it compress %zu bytes better",
                      what, shortest, length, shortest - length);
    // Each further data byte adds at most two encoded bytes, hence the halving, rounded up: with a
    // longest of 100 and a length of 103, (3 + 1) / 2 = 2 more bytes are needed.
    if (longest < length)
        return format("%s takes at most %zu bytes encoded (a packet per byte), the entry needs "
                      "%zu: it needs at least %zu more data bytes",
                      what, longest, length, (length - longest + 1) / 2);
    return format("%s cannot be encoded in exactly %zu bytes (shortest %zu, longest %zu): "
                  "change a few pixels next to its long runs",
                  what, length, shortest, longest);
}

// append_script_padding has the lengths of these four actions, 6, 4, 9 and 3, written into its
// arithmetic as plain numbers; a change to the bytes here must be matched there.
constexpr uint8_t text_next[] = {0x3F, 0x11, 0x00, 0x00, 0x00, 0x7F};
constexpr uint8_t pause[] = {0x3F, 0x06, 0x00, 0x7F};
constexpr uint8_t blink[] = {0x3F, 0x0D, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x7F};
constexpr uint8_t snapshot[] = {0x3F, 0x0E, 0x7F};

// Splits pad into whole actions. An odd pad first gives up one 9-byte blink or one 3-byte
// snapshot, and sixes and fours fill the even rest: 17 is 9 + 4 + 4, 16 is 6 + 6 + 4. A pad of 0
// succeeds and adds nothing; a refused pad leaves s as it was.
bool append_script_padding(std::vector<uint8_t>& s, size_t pad) {
    if (pad == 1 || pad == 2 || pad == 5) return false;
    bool use_snapshot = padding_takes_snapshot(pad);
    bool use_blink = !use_snapshot && pad % 2 == 1;
    size_t even = pad - (use_snapshot ? 3 : 0) - (use_blink ? 9 : 0);
    // even is 0, 4 or at least 6: sixes, with one or two fours for the rest.
    size_t fours = even % 6 == 4 ? 1 : even % 6 == 2 ? 2 : 0;
    // The division is exact: a rest of 4 is taken off by one four, a rest of 2 by two fours, as in
    // 8 = 4 + 4. An even of 2 would wrap below zero here, which the refusals above and the
    // snapshot for 11 prevent.
    size_t sixes = (even - 4 * fours) / 6;
    auto add = [&s](const uint8_t* a, size_t n) { s.insert(s.end(), a, a + n); };
    for (size_t i = 0; i < sixes; i++) add(text_next, sizeof text_next);
    for (size_t i = 0; i < fours; i++) add(pause, sizeof pause);
    if (use_blink) add(blink, sizeof blink);
    if (use_snapshot) add(snapshot, sizeof snapshot);
    return true;
}

}  // namespace

// Declared extern in the header, so the table is visible outside although the byte arrays it
// points to are local to this file.
const PaddingAction padding_actions[4] = {
    {text_next, sizeof text_next, false},
    {pause, sizeof pause, false},
    {blink, sizeof blink, false},
    {snapshot, sizeof snapshot, true},
};

// 3 and 7 are too short for the 9-byte blink, and 11 would leave 2 bytes after it, which no action
// fills. With the snapshot they become 3, 4 + 3 and 4 + 4 + 3.
bool padding_takes_snapshot(size_t n) { return n == 3 || n == 7 || n == 11; }

// The checks run from the picture's own shape to the room in its entry, and each makes the
// arithmetic after it valid. out is touched only once the block exists, so a failure leaves it
// unchanged.
bool encode_picture_item(const DataPicture& p, uint32_t item_length, std::vector<uint8_t>& out,
                         std::string& err) {
    // Must come before the size is computed: a negative side cast to size_t would turn into a huge
    // number.
    if (p.width < 0 || p.height < 0) {
        err = format("bad size %d by %d", p.width, p.height);
        return false;
    }
    // Rows are padded to whole bytes: 13 by 10 pixels take 2 * 10 = 20 bytes.
    size_t size = static_cast<size_t>((p.width + 7) / 8) * static_cast<size_t>(p.height);
    if (p.rows.size() != size) {
        err = format("%zu data bytes given, a %d by %d picture has %zu", p.rows.size(), p.width,
                     p.height, size);
        return false;
    }
    if (size == 0) {
        err = format("a %d by %d picture has no data bytes; a stored block stands for at least one",
                     p.width, p.height);
        return false;
    }
    // The 8 header bytes share the pool with the pixels, so the largest picture has 19992 data
    // bytes.
    if (size + BITMAP_HEADER_SIZE > BITMAP_POOL_SIZE) {
        err = format("a %d by %d picture takes %zu bytes of the bitmap pool, which holds %d",
                     p.width, p.height, size + BITMAP_HEADER_SIZE, BITMAP_POOL_SIZE);
        return false;
    }
    // The first test guards the second, whose unsigned subtraction would wrap for an entry shorter
    // than the header. The upper limit is the one block_fits applies when the item is read back.
    if (item_length <= PICTURE_HEADER_SIZE ||
        item_length - PICTURE_HEADER_SIZE > static_cast<uint32_t>(STAGING_AREA_SIZE)) {
        err = format("its entry of %u bytes leaves no block length from 1 to %d", item_length,
                     STAGING_AREA_SIZE);
        return false;
    }
    uint32_t length = item_length - PICTURE_HEADER_SIZE;
    std::vector<uint8_t> block;
    if (!rl_encode_exact(p.rows.data(), size, length, block)) {
        std::string what = format("the %d by %d picture", p.width, p.height);
        err = no_fit(what.c_str(), p.rows, length) +
              format(" (item %u bytes = 6 + %u)", item_length, length);
        return false;
    }
    out.clear();
    put_u16(out, static_cast<uint16_t>(p.width));
    put_u16(out, static_cast<uint16_t>(p.height));
    put_u16(out, length);
    out.insert(out.end(), block.begin(), block.end());
    return true;
}

// The entry fixes only the sum L1 + L2, so the work is to find a split for which both planes have
// an encoding of exactly their share, then to encode each to it.
bool encode_screen_item(const DataScreen& s, uint32_t item_length, std::vector<uint8_t>& out,
                        std::string& err) {
    if (s.chars.size() != TEXT_PLANE_SIZE || s.attrs.size() != TEXT_PLANE_SIZE) {
        err = format("planes of %zu and %zu bytes given, each must be %d", s.chars.size(),
                     s.attrs.size(), TEXT_PLANE_SIZE);
        return false;
    }
    // The 2 stands for one byte in each block, since a block of length 0 is refused on reading.
    if (item_length < SCREEN_LENGTH_FIELDS + 2) {
        err = format("its entry of %u bytes has no room for two blocks", item_length);
        return false;
    }
    const size_t total = item_length - SCREEN_LENGTH_FIELDS;  // L1 + L2
    // No plane encodes to more than two bytes per data byte, so longer lengths need not be
    // explored.
    const size_t cap = std::min<size_t>(total, 2 * TEXT_PLANE_SIZE);
    std::vector<bool> r1 = rl_reachable_lengths(s.chars.data(), TEXT_PLANE_SIZE, cap);
    std::vector<bool> r2 = rl_reachable_lengths(s.attrs.data(), TEXT_PLANE_SIZE, cap);
    size_t s1 = rl_shortest_length(s.chars.data(), TEXT_PLANE_SIZE);
    size_t s2 = rl_shortest_length(s.attrs.data(), TEXT_PLANE_SIZE);

    // Of the splits both planes allow, the one nearest to sharing the spare
    // bytes evenly.
    size_t l1 = 0, ideal = s1 + (total > s1 + s2 ? (total - s1 - s2) / 2 : 0);
    // l1 stays 0 until a split is found. With shortest lengths 100 and 150 and a total of 300, 50
    // bytes are spare, so the search favours an L1 near 125.
    for (size_t cand = 1; cand < total && cand <= cap; cand++) {
        // The cap test has to stand first, as it keeps the index into r2 within the lengths that
        // were computed.
        if (total - cand > cap || !r1[cand] || !r2[total - cand]) continue;
        auto off = [ideal](size_t v) { return v > ideal ? v - ideal : ideal - v; };
        // The strict comparison keeps the smaller L1 when two are equally far from the ideal.
        if (!l1 || off(cand) < off(l1)) l1 = cand;
    }
    if (!l1) {
        err = format("its planes need at least %zu + %zu bytes encoded and at most %d + %d, "
                     "and no split of the entry's %zu (item %u = 2 + L1 + 2 + L2) fits both",
                     s1, s2, 2 * TEXT_PLANE_SIZE, 2 * TEXT_PLANE_SIZE, total, item_length);
        if (s1 + s2 > total) err += format(": make them compress %zu bytes better", s1 + s2 - total);
        return false;
    }
    std::vector<uint8_t> b1, b2;
    // The results are not checked because l1 and total - l1 were both picked from lengths marked
    // reachable.
    rl_encode_exact(s.chars.data(), TEXT_PLANE_SIZE, l1, b1);
    rl_encode_exact(s.attrs.data(), TEXT_PLANE_SIZE, total - l1, b2);
    out.clear();
    put_u16(out, static_cast<uint32_t>(b1.size()));
    out.insert(out.end(), b1.begin(), b1.end());
    put_u16(out, static_cast<uint32_t>(b2.size()));
    out.insert(out.end(), b2.begin(), b2.end());
    return true;
}

// The blank filler for an entry, with its encoded item.
static bool filler_item(uint32_t item_length, DataPicture& p, std::vector<uint8_t>& item) {
    // Six header bytes and one 2-byte packet are the least a filler can take.
    if (item_length < PICTURE_HEADER_SIZE + 2) return false;
    const uint32_t length = item_length - PICTURE_HEADER_SIZE;
    if (length > static_cast<uint32_t>(STAGING_AREA_SIZE)) return false;
    // Up to 60 bytes: half as many bytes of picture; above: rows 200 pixels wide
    // (25 bytes) and at most 98 high, so that the filler fits wherever a picture
    // is shown, the hint's place at (20, 30) included. Either way one packet per
    // byte reaches the length, so it fits; the loop only guards the few lengths
    // next to the shortest encoding.
    constexpr int16_t wide = 200, highest = 98;
    // A 25-byte row encodes to at most 50 bytes, so this is the fewest rows that can reach the
    // length: 120 gives 169 / 50 = 3 rows, good for up to 150 bytes.
    int16_t first = length <= 60 ? 1 : static_cast<int16_t>(std::min<uint32_t>((length + 49) / 50, highest));
    // The small ones: n bytes in one row, or two rows when one would be wider than 200.
    const int16_t small_bytes = static_cast<int16_t>((length + 1) / 2);
    // A length of 60 asks for 30 bytes, more than the 25 of a full row, so it becomes two rows of
    // 15 bytes, 120 pixels wide.
    const int16_t small_rows = small_bytes <= wide / 8 ? 1 : 2;
    if (length <= 60) first = small_rows;
    for (int16_t h = first; h <= highest; h++) {
        p.width = length <= 60 ? static_cast<int16_t>(8 * ((small_bytes + small_rows - 1) / small_rows))
                               : wide;
        p.height = h;
        // Clear bits are light pixels, so an all-zero picture is blank.
        p.rows.assign(static_cast<size_t>((p.width + 7) / 8) * h, 0);
        std::string err;
        if (encode_picture_item(p, item_length, item, err)) return true;
    }
    return false;
}

// Only the picture is wanted here; build_data_file calls filler_item itself to keep the encoded
// item and avoid encoding twice.
std::optional<DataPicture> filler_picture(uint32_t item_length) {
    DataPicture p;
    std::vector<uint8_t> item;
    if (!filler_item(item_length, p, item)) return std::nullopt;
    return p;
}

DataScreen blank_screen() {
    return DataScreen{std::vector<uint8_t>(TEXT_PLANE_SIZE, 0x20),
                      std::vector<uint8_t>(TEXT_PLANE_SIZE, 0x07)};
}

// A script already at its size succeeds unchanged. The length test must come first, or the
// subtraction for the padding would wrap. On failure the script keeps its old contents.
bool pad_script(std::vector<uint8_t>& script, size_t size, std::string& err) {
    if (script.size() > size) {
        err = format("the script is %zu bytes, %zu more than the %zu it must be", script.size(),
                     script.size() - size, size);
        return false;
    }
    if (!append_script_padding(script, size - script.size())) {
        err = format("the script is %zu bytes; %zu bytes of padding up to %zu cannot be made "
                     "of whole actions (1, 2 and 5 cannot)",
                     script.size(), size - script.size(), size);
        return false;
    }
    return true;
}

// Goes on after an item fails, so that one run reports every misfit. The file is filled in even
// then, with zeros where a failed item belongs.
bool build_data_file(const DataContents& c, std::vector<uint8_t>& file, std::string& err) {
    std::vector<std::string> errors;
    file.assign(DATA_FILE_LENGTH, 0);
    // Copies without a bounds check, relying on each item having exactly its directory length by
    // the time it gets here.
    auto place = [&file](uint32_t offset, const std::vector<uint8_t>& item) {
        std::copy(item.begin(), item.end(), file.begin() + offset);
    };
    std::vector<uint8_t> item;
    std::string e;

    for (int n = 0; n < PICTURE_COUNT; n++) {
        uint32_t length = picture_item_length(n);
        DataPicture filler;
        if (!c.pictures[n] && !filler_item(length, filler, item))
            errors.push_back(format("picture %d: no picture fits an entry of %u bytes", n, length));
        else if (c.pictures[n] && !encode_picture_item(*c.pictures[n], length, item, e))
            errors.push_back(format("picture %d: ", n) + e);
        else
            place(picture_item_offset(n), item);
    }
    for (int n = 0; n < SCREEN_COUNT; n++) {
        uint32_t length = screen_item_length(n);
        if (!encode_screen_item(c.screens[n] ? *c.screens[n] : blank_screen(), length, item, e))
            errors.push_back(format("screen %d: ", n) + e);
        else
            place(screen_item_offset(n), item);
    }
    for (int n = 0; n < SCRIPT_COUNT; n++) {
        // A copy, so padding never reaches the caller's contents. A script left out starts empty
        // and is padded to its full size.
        std::vector<uint8_t> script = c.scripts[n] ? *c.scripts[n] : std::vector<uint8_t>{};
        size_t size = script_sizes[n];
        // The result can be ignored because the size comparison that follows catches a script that
        // could not be padded.
        if (!c.scripts[n]) pad_script(script, size, e);
        if (script.size() != size)
            errors.push_back(format("script %d: %zu bytes given, its entry takes exactly %zu: %s",
                                    n, script.size(), size,
                                    script.size() < size ? "pad it with pad_script"
                                                         : "shorten it"));
        else
            place(script_item_offset(n), script);
    }

    err.clear();
    for (const std::string& line : errors) err += (err.empty() ? "" : "\n") + line;
    return errors.empty();
}

// The file is opened only after the build has succeeded, so a misfit leaves an existing file at
// path untouched.
bool write_data_file(const char* path, const DataContents& c, std::string& err) {
    std::vector<uint8_t> file;
    if (!build_data_file(c, file, err)) return false;
    FILE* f = fopen(path, "wb");
    if (!f) {
        err = format("%s: %s", path, strerror(errno));
        return false;
    }
    bool ok = fwrite(file.data(), 1, file.size(), f) == file.size();
    // fclose comes first in the expression so that it runs even after a short write; it also
    // flushes buffered bytes, so its failure counts as a failed write.
    ok = (fclose(f) == 0) && ok;
    if (!ok) err = format("%s: write failed: %s", path, strerror(errno));
    return ok;
}
