// The table of the machine's settings (settings.cpp), as the parts that list
// them read it: a setting added to the table is read, fuzzed and given back
// to a replay without any of them naming it.
#pragma once

#include <string>
#include <vector>

#include "seam/machine.h"

// Every VIREO_ variable the machine reads, in the table's order.
std::vector<const char*> machine_setting_names();

// The settings that a replay of the recorded input needs as they were, as
// " NAME=value" each in the table's order, those at their default left out
// (the machine is always named): " VIREO_MACHINE=pc VIREO_STATUS_PORT=5".
std::string machine_replay_settings(const MachineSettings& s);
