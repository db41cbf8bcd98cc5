// The section keys: I, L, C, A, P, M, F, H, S and the handheld's application keys.
#include "driver/section_keys.h"

#include "input/keyboard.h"

namespace {

struct SectionKey {
    int16_t command;
    int16_t section;
};

constexpr SectionKey section_keys[] = {
    {CMD_KEY_I, 0},     {CMD_KEY_L, 1},    {CMD_APP_SHEET, 1}, {CMD_KEY_C, 2},
    {CMD_APP_LINK, 2},  {CMD_KEY_A, 3},    {CMD_APP_PLAN, 3},  {CMD_KEY_P, 4},
    {CMD_APP_CARDS, 4}, {CMD_KEY_M, 5},    {CMD_APP_NOTE, 5},  {CMD_KEY_F, 6},
    {CMD_APP_DRIVE, 6}, {CMD_KEY_H, 7},    {CMD_APP_NUMBERS, 7}, {CMD_KEY_S, 8},
};

}  // namespace

int16_t section_for_command(int16_t command) {
    for (const SectionKey& k : section_keys)
        if (k.command == command) return k.section;
    return -1;
}
