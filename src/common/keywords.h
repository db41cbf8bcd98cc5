// Key words of a PC BIOS keyboard (scan code in the high byte, character in
// the low byte) for the keys the input events and the hosts can name.
#pragma once

#include <cstdint>
#include <string>

constexpr uint8_t SHIFT_CTRL = 0x04;  // the Ctrl bit of the shift state

// The key word of a printable ASCII character (US layout), 0 if none.
uint16_t key_word_for_char(char c);
// The key word of Alt with a letter (scan code, character 0), 0 if not a letter.
uint16_t key_word_for_alt(char letter);
// The key word of a function key F1 to F12, 0 otherwise.
uint16_t key_word_for_function(int n);
// A key name of the input events: F1..F12, Esc, Enter, Up, Down, Left, Right,
// Ctrl+C, Alt+X, App-Drive.., a single printable character, or 0xHHHH.
bool key_word_for_name(const std::string& name, uint16_t& word);
// The name of a key word that key_word_for_name takes back to the same word:
// the key's own name where it has one, 0xHHHH where it has none.
std::string key_name_for_word(uint16_t key_word);
