// Run-length blocks: packets of a control byte c and n = (c & 0x7F) + 1;
// bit 7 clear: n literal bytes follow; bit 7 set: one byte follows, repeated n times.
#pragma once

#include <cstddef>
#include <cstdint>

// Decodes the block of length len at src into dest, which holds dest_size bytes.
// Returns the number of bytes the packets stand for (their n summed). Never reads
// past len bytes of the block nor writes past dest_size; *damaged (when given) is
// set when the block claims more than it holds or more than dest takes.
uint16_t rl_decode(uint8_t* dest, const uint8_t* src, uint16_t len, size_t dest_size,
                   bool* damaged = nullptr);
