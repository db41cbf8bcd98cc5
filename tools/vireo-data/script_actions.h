// The actions of a script as the toolkit sees them: the decoding of one action
// from a script's bytes by the script language's table (tables/script_language.h),
// which the assembler, the disassembler and the checker share, and what keeps
// an operand from being written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tables/script_language.h"

struct Action {
    size_t pos = 0;     // offset of its start byte in the script
    size_t length = 0;  // bytes from the start byte to the end byte, both included
    const ScriptAction* info = nullptr;
    std::vector<uint16_t> values;  // one per operand, the text's count for a text operand
    std::vector<uint8_t> text;     // the glyph codes of a text operand
};

enum class DecodeStatus { ok, bad_start, bad_token, truncated, bad_end };

// Decodes the action at pos of the n script bytes at s. Never reads beyond n.
DecodeStatus decode_action(const uint8_t* s, size_t n, size_t pos, Action& out);

// Why decoding failed, in a few words.
std::string decode_problem(DecodeStatus st, const uint8_t* s, size_t n, size_t pos);

// Whether the action is one of those that padding is made of
// (padding_actions of data_writer.h) but the snapshot.
bool is_padding_action(const Action& a);

// The bytes of an action.
void encode_action(const Action& a, std::vector<uint8_t>& out);

// What keeps an operand value from being written in the assembly language
// (slot beyond the table, picture or screen beyond the directory, glyph code
// above 99); empty when nothing does. The assembler refuses such values, and
// the disassembler writes such an action as raw bytes.
std::string operand_problem(const ScriptAction& a, size_t i, long value);
std::string text_problem(const std::vector<uint8_t>& codes);
