/*
 * Converts script actions between bytes and their decoded form, driven by the language table's
 * list of operands for each token. Decoding and encoding walk that list in the same order, so an
 * action that decodes well encodes to the same bytes again, and is_padding_action relies on this
 * to compare whole actions. The two problem functions judge values against the slot, picture,
 * screen and glyph limits, which decoding does not check.
 */
#include "script_actions.h"

#include <algorithm>

#include "data/data_writer.h"
#include "data/directory.h"
#include "data/loaders.h"
#include "diagnostics.h"
#include "glyph_text.h"

namespace {

using K = OperandKind;

}  // namespace

// A caller walks a script by adding length to pos. On failure length stays 0 and out may hold the
// operands read so far, so only ok makes it usable.
DecodeStatus decode_action(const uint8_t* s, size_t n, size_t pos, Action& out) {
    out = Action{};
    out.pos = pos;
    if (pos >= n || s[pos] != ACTION_START) return DecodeStatus::bad_start;
    if (pos + 1 >= n) return DecodeStatus::truncated;
    out.info = script_action(s[pos + 1]);
    if (!out.info) return DecodeStatus::bad_token;
    size_t p = pos + 2;
    for (const ScriptOperand& o : out.info->operands) {
        size_t w = operand_width(o.kind);
        if (p + w > n) return DecodeStatus::truncated;
        // Two-byte operands are stored low byte first: 34 12 gives 0x1234.
        uint16_t v = w == 2 ? static_cast<uint16_t>(s[p] | (s[p + 1] << 8)) : s[p];
        p += w;
        out.values.push_back(v);
        if (o.kind == K::text) {
            if (p + v > n) return DecodeStatus::truncated;
            out.text.assign(s + p, s + p + v);
            p += v;
        }
    }
    if (p >= n) return DecodeStatus::truncated;
    // The end byte is looked for only after the last operand, so an operand or text byte of the
    // same value does not end the action.
    if (s[p] != ACTION_END) return DecodeStatus::bad_end;
    out.length = p + 1 - pos;
    return DecodeStatus::ok;
}

// Takes the status together with the same s, n and pos that gave it: bad_token reads s[pos + 1],
// which decode_action had found to be inside the script.
std::string decode_problem(DecodeStatus st, const uint8_t* s, size_t n, size_t pos) {
    switch (st) {
    case DecodeStatus::ok: return "";
    case DecodeStatus::bad_start:
        return pos < n ? strf("the byte 0x%02X stands where an action must begin with 0x3F", s[pos])
                       : "no action begins here";
    case DecodeStatus::bad_token: return strf("unknown token %d", s[pos + 1]);
    case DecodeStatus::truncated: return "the action runs past the script's end";
    case DecodeStatus::bad_end: return "the action's end byte is not 0x7F";
    }
    return "";
}

// The comparison covers length and operand values, so an action that merely shares a padding
// action's token is not padding.
bool is_padding_action(const Action& a) {
    if (!a.info) return false;
    std::vector<uint8_t> bytes;
    encode_action(a, bytes);
    for (const PaddingAction& p : padding_actions)
        // A snapshot is no padding, even where padding had to take one: it
        // prints the screen in a print run and empties the pool.
        if (!p.snapshot && std::equal(bytes.begin(), bytes.end(), p.bytes, p.bytes + p.length)) return true;
    return false;
}

// Appends to out without clearing it. The action must have its info, and a text must be short
// enough for its count field.
void encode_action(const Action& a, std::vector<uint8_t>& out) {
    out.push_back(ACTION_START);
    out.push_back(a.info->token);
    for (size_t i = 0; i < a.info->operands.size(); i++) {
        uint16_t v = i < a.values.size() ? a.values[i] : 0;
        OperandKind k = a.info->operands[i].kind;
        // The count comes from the text itself, so a caller may change the text without keeping
        // values in step.
        if (k == K::text) v = static_cast<uint16_t>(a.text.size());
        out.push_back(static_cast<uint8_t>(v & 0xFF));
        if (operand_width(k) == 2) out.push_back(static_cast<uint8_t>(v >> 8));
        if (k == K::text) out.insert(out.end(), a.text.begin(), a.text.end());
    }
    out.push_back(ACTION_END);
}

// The value comes as a long so that one too large for its field is caught before it is narrowed.
// Only the first problem found is returned.
std::string operand_problem(const ScriptAction& a, size_t i, long value) {
    const ScriptOperand& o = a.operands[i];
    const long limit = o.kind == K::picture || o.kind == K::distance ? 65535 : 255;
    if (value < 0 || value > limit) return strf("%s is 0 to %ld, not %ld", o.name, limit, value);
    if (o.kind == K::slot) {
        // A fade-in also works in the three slots above its own.
        const int above = a.effect.fills_above;
        // With three slots above, the top is SLOT_COUNT - 4, so that value + 3 is still a slot.
        long top = SLOT_COUNT - 1 - above;
        if (value > top)
            return above
                       ? strf("slot %ld: a fade-in uses its slot and the three above, so its slot is 0 to %ld", value, top)
                       : strf("slot %ld is beyond the slots 0 to %ld", value, top);
    }
    if (o.kind == K::picture && value >= PICTURE_COUNT)
        return strf("picture %ld is beyond the pictures 0 to %d", value, PICTURE_COUNT - 1);
    if (o.kind == K::screen && value >= SCREEN_COUNT)
        return strf("text screen %ld is beyond the screens 0 to %d", value, SCREEN_COUNT - 1);
    return "";
}

// Names the first code out of range; an empty text has no problem.
std::string text_problem(const std::vector<uint8_t>& codes) {
    for (uint8_t c : codes)
        if (c >= GLYPH_CODE_LIMIT) return strf("glyph code %d is beyond the codes 0 to %d", c, GLYPH_CODE_LIMIT - 1);
    return "";
}
