// Keyboard commands: key words turned into command codes, the key-waiting test,
// the Ctrl pause and two services of the handheld that only the menu uses.
#pragma once

#include <cstdint>

constexpr int16_t CMD_NONE = -1;
constexpr int16_t CMD_F1 = 1;
constexpr int16_t CMD_F2 = 2;
constexpr int16_t CMD_F3 = 3;
constexpr int16_t CMD_F4 = 4;
constexpr int16_t CMD_F5 = 5;
constexpr int16_t CMD_F6 = 6;
constexpr int16_t CMD_F7 = 7;
constexpr int16_t CMD_F8 = 8;
constexpr int16_t CMD_CTRL_C = 9;
constexpr int16_t CMD_ESC = 10;
constexpr int16_t CMD_UP = 11;
constexpr int16_t CMD_DOWN = 12;
constexpr int16_t CMD_RIGHT = 13;
constexpr int16_t CMD_LEFT = 14;
constexpr int16_t CMD_KEY_S = 15;
constexpr int16_t CMD_KEY_I = 16;
constexpr int16_t CMD_KEY_F = 17;
constexpr int16_t CMD_KEY_L = 18;
constexpr int16_t CMD_KEY_H = 19;
constexpr int16_t CMD_KEY_A = 20;
constexpr int16_t CMD_KEY_M = 21;
constexpr int16_t CMD_KEY_P = 22;
constexpr int16_t CMD_KEY_C = 23;
constexpr int16_t CMD_ENTER = 24;
constexpr int16_t CMD_APP_DRIVE = 25;
constexpr int16_t CMD_APP_LINK = 26;
constexpr int16_t CMD_APP_PLAN = 27;
constexpr int16_t CMD_APP_CARDS = 28;
constexpr int16_t CMD_APP_NOTE = 29;
constexpr int16_t CMD_APP_SHEET = 30;
constexpr int16_t CMD_APP_NUMBERS = 31;
constexpr int16_t CMD_APP_EXTRA = 32;

// The command code of a key word (CMD_NONE for a word not in the table).
int16_t command_for_key(uint16_t key_word);

int16_t read_command();
int16_t key_waiting();
int16_t ctrl_held();
int16_t handheld_status_flag();
void request_power_off();
