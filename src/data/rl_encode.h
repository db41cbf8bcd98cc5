// Run-length encoding: the inverse of rl_decode, for building data files.
//
// Every item of the data file has a fixed length in the compiled-in directory,
// so a block must often be exactly L bytes long rather than merely short. A
// block of n data bytes can take any length from its shortest encoding up to
// 2n (every byte a packet of its own), except for a few lengths just above the
// shortest that no choice of packets gives; rl_reachable_lengths tells which.
//
//   std::vector<uint8_t> block;
//   if (!rl_encode_exact(rows, size, 1578, block)) { ...cannot be 1578 bytes... }
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The shortest block for n bytes (an empty block for n = 0).
std::vector<uint8_t> rl_encode(const uint8_t* data, size_t n);

// The length of the shortest block.
size_t rl_shortest_length(const uint8_t* data, size_t n);

// Entry i is true when a block of exactly i bytes decodes to the n bytes, for i
// from 0 to max_length.
std::vector<bool> rl_reachable_lengths(const uint8_t* data, size_t n, size_t max_length);

// A block of exactly length bytes; false (out untouched) when none exists.
bool rl_encode_exact(const uint8_t* data, size_t n, size_t length, std::vector<uint8_t>& out);
