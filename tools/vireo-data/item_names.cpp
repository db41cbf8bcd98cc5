/*
 * Keeps the fixed script names and builds source file names from them, such as 3-plan.script.
 */
#include "item_names.h"

const char* const script_names[SCRIPT_COUNT] = {"intro", "sheet", "link",    "plan",  "cards",
                                                "note",  "drive", "numbers", "config"};

// A number out of range gives an empty name.
std::string script_file_name(int n) {
    if (n < 0 || n >= SCRIPT_COUNT) return "";
    return std::to_string(n) + "-" + script_names[n] + ".script";
}
