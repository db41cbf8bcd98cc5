// The compiled-in directory of 47demo.dat. These numbers and the data file are
// built together; a file that does not match them is a different file.
#include "data/directory.h"

const uint32_t bitmap_section_length = 120055;
const int16_t bitmap_count = PICTURE_COUNT;

const uint32_t bitmap_offsets[PICTURE_COUNT] = {
    0,      2123,   3770,   5058,   6517,   7617,   8746,   9214,   10670,  11755,
    11769,  11777,  12393,  13977,  14465,  16272,  16929,  17722,  18404,  19003,
    20497,  21017,  22872,  23328,  24555,  25027,  25532,  26122,  26749,  28089,
    28524,  29017,  29996,  30127,  30260,  30395,  30531,  30669,  30809,  30951,
    31095,  32708,  34280,  34840,  35509,  36091,  36761,  37164,  38816,  39799,
    41452,  43165,  44068,  45586,  47080,  48309,  49528,  50866,  52165,  53478,
    54810,  56315,  57974,  59226,  61796,  64080,  64847,  65391,  67123,  68794,
    71148,  72907,  74765,  75281,  77144,  78660,  79972,  81574,  82015,  83262,
    84782,  86098,  87658,  89555,  91297,  93503,  93940,  95469,  96464,  97020,
    99462,  101047, 101541, 103436, 103797, 105380, 106373, 107952, 109334, 111304,
    111732, 113392, 115004, 116617, 118057, 119552,
};

const uint32_t screen_section_length = 17212;
const int16_t screen_count = SCREEN_COUNT;

// Relative to the start of the text-screen section.
const uint32_t screen_offsets[SCREEN_COUNT] = {
    0,     386,   524,   958,   1281,  1508,  1836,  2341,  2763,  3106,
    3470,  3973,  4396,  4667,  5015,  5451,  5824,  6187,  6568,  6954,
    7399,  7676,  7950,  8329,  8877,  9299,  9490,  9860,  10121, 10450,
    10762, 11070, 11388, 11726, 11969, 12161, 12353, 12570, 12723, 13225,
    13726, 14159, 14540, 14921, 15248, 15596, 15921, 16419, 16911,
};

const uint16_t script_sizes[SCRIPT_COUNT] = {2541, 720, 637, 858, 409, 846, 844, 1354, 1135};

// Relative to the start of the script section.
const uint32_t script_offsets[SCRIPT_COUNT] = {0, 2541, 3261, 3898, 4756, 5165, 6011, 6855, 8209};

// The helpers answer 0 for a number outside the tables, so a caller that forgot
// its range check reads a harmless value instead of memory beyond a table.

uint32_t picture_item_offset(int n) {
    if (n < 0 || n >= PICTURE_COUNT) return 0;
    return bitmap_offsets[n];
}

uint32_t picture_item_length(int n) {
    if (n < 0 || n >= PICTURE_COUNT) return 0;
    uint32_t end = n + 1 < PICTURE_COUNT ? bitmap_offsets[n + 1] : bitmap_section_length;
    return end - bitmap_offsets[n];
}

uint32_t screen_item_offset(int n) {
    if (n < 0 || n >= SCREEN_COUNT) return 0;
    return bitmap_section_length + screen_offsets[n];
}

uint32_t screen_item_length(int n) {
    if (n < 0 || n >= SCREEN_COUNT) return 0;
    uint32_t end = n + 1 < SCREEN_COUNT ? screen_offsets[n + 1] : screen_section_length;
    return end - screen_offsets[n];
}

uint32_t script_item_offset(int n) {
    if (n < 0 || n >= SCRIPT_COUNT) return 0;
    return bitmap_section_length + screen_section_length + script_offsets[n];
}
