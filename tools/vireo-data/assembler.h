// The script assembly language: one statement a line, '#' starts a comment.
//
//   name:                      a label: the position of the next statement
//   page                       a page marker; back goes to the previous
//                              marker (0 on the first page), forward to the
//                              next marker or to the script's end
//   page back=L forward=L      the same with chosen targets: a label on a page
//                              marker, 'end' (forward only), or a number of bytes
//   load_show 1 sheet-intro    an action: its name, then its operands in order
//   flash 2 x=16 y=40 count=3 delay=5    or by name=value, in any order
//   text_at 10 20 "Hello"      texts are strings of glyph_text.h
//   pad                        as many bytes of actions that change nothing
//                              as bring the script to its directory size
//                              (once, anywhere; at the end is usual)
//   pad 120                    120 bytes of them, here: each action of padding
//                              takes up to a timer tick, so pads spread over
//                              the pages spread the time they take
//   bytes 3F 0B 7F             bytes as they stand, in hexadecimal
//
// Pictures and text screens are named as in the content folder, or numbered.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "diagnostics.h"
#include "item_names.h"

struct AssembledScript {
    std::vector<uint8_t> bytes;
    std::vector<std::pair<size_t, int>> lines;  // (offset of a statement's first byte, its line)
};

// Assembles the lines of file into a script of exactly size bytes. Every
// problem goes to d as "file:line: what".
bool assemble_script(const std::vector<std::string>& lines, const std::string& file, size_t size,
                     const ItemNames& names, AssembledScript& out, Diagnostics& d);

// The line of the statement that holds offset, or 0.
int line_of_offset(const AssembledScript& s, size_t offset);
