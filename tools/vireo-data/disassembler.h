// Scripts back into the assembly language (assembler.h). Whatever the bytes,
// the text assembles to exactly them again: page markers whose distances are
// the usual ones become a plain 'page', others name their targets; a run of
// the padding actions becomes 'pad'; bytes that are no well-formed action, or
// name what the language cannot (a slot beyond the table), are written as
// 'bytes' with a comment saying why.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "item_names.h"

// title goes into the first comment line.
std::string disassemble_script(const uint8_t* s, size_t n, const ItemNames& names,
                               const std::string& title);
