// The letter and application keys that choose a section, shared by the menu and
// a running script.
#pragma once

#include <cstdint>

// The section (0 to 8) a command chooses, or -1 when it chooses none.
int16_t section_for_command(int16_t command);
