// Keyboard commands: the BIOS keyboard (interrupt 16h) turned into command codes.
#include "input/keyboard.h"

#include "input/timer.h"
#include "seam/machine.h"
#include "services/hh_services.h"

namespace {

// Asks the BIOS for keys through interrupt 16h and maps their words to command codes by a fixed
// table. Every BIOS call here takes its function number from keyboard_function, so on_handheld
// alone chooses between the two sets. The waits in the timer poll key_waiting, and ctrl_held in
// turn uses one of those waits.
struct KeyCommand {
    uint16_t key_word;
    int16_t command;
};

// The 41 key words that yield a command; every other word yields CMD_NONE.
constexpr KeyCommand command_table[] = {
    {0x3B00, CMD_F1},         {0x3C00, CMD_F2},         {0x3D00, CMD_F3},
    {0x3E00, CMD_F4},         {0x3F00, CMD_F5},         {0x4000, CMD_F6},
    {0x4100, CMD_F7},         {0x4200, CMD_F8},         {0x2E03, CMD_CTRL_C},
    {0x011B, CMD_ESC},        {0x4800, CMD_UP},         {0x5000, CMD_DOWN},
    {0x4D00, CMD_RIGHT},      {0x4B00, CMD_LEFT},       {0x1F53, CMD_KEY_S},
    {0x1F73, CMD_KEY_S},      {0x1749, CMD_KEY_I},      {0x1769, CMD_KEY_I},
    {0x2146, CMD_KEY_F},      {0x2166, CMD_KEY_F},      {0x264C, CMD_KEY_L},
    {0x266C, CMD_KEY_L},      {0x2348, CMD_KEY_H},      {0x2368, CMD_KEY_H},
    {0x1E41, CMD_KEY_A},      {0x1E61, CMD_KEY_A},      {0x324D, CMD_KEY_M},
    {0x326D, CMD_KEY_M},      {0x1950, CMD_KEY_P},      {0x1970, CMD_KEY_P},
    {0x2E43, CMD_KEY_C},      {0x2E63, CMD_KEY_C},      {0x1C0D, CMD_ENTER},
    {0xA800, CMD_APP_DRIVE},  {0xAC00, CMD_APP_LINK},   {0xB000, CMD_APP_PLAN},
    {0xB400, CMD_APP_CARDS},  {0xB800, CMD_APP_NOTE},   {0xBC00, CMD_APP_SHEET},
    {0xC000, CMD_APP_NUMBERS}, {0xA400, CMD_APP_EXTRA},
};
static_assert(sizeof command_table / sizeof command_table[0] == 41);

// The handheld's enhanced functions 10h to 12h stand in for 00h to 02h.
uint16_t keyboard_function(uint8_t pc_function) {
    // The function number belongs in AH, the high byte: 01h becomes 0x0100 on a PC and 0x1100 on
    // the handheld.
    return static_cast<uint16_t>((on_handheld ? pc_function + 0x10 : pc_function) << 8);
}

}  // namespace

int16_t command_for_key(uint16_t key_word) {
    // Letters have a row for each case: 0x1F53 and 0x1F73 both give CMD_KEY_S.
    for (const KeyCommand& k : command_table)
        if (k.key_word == key_word) return k.command;
    return CMD_NONE;
}

int16_t read_command() {
    Regs r;
    r.ax = keyboard_function(0x00);
    mach_int86(0x16, r);
    // Neither 0 nor 0xFFFF is in the table, so an empty answer ends as CMD_NONE.
    uint16_t key_word = r.ax == 0 ? 0xFFFF : r.ax;
    return command_for_key(key_word);
}

int16_t key_waiting() {
    Regs r;
    r.ax = keyboard_function(0x01);
    mach_int86(0x16, r);
    // Function 01h only looks: the zero flag means an empty buffer, and a waiting key stays there
    // for read_command.
    return r.zf ? 0 : 1;
}

int16_t ctrl_held() {
    // Lets time pass between polls: 1 x 14 / 10 gives one tick, cut short by a waiting key.
    delay_ticks(1, 1);
    Regs r;
    r.ax = keyboard_function(0x02);
    mach_int86(0x16, r);
    // Bit 2 of the shift flags is Ctrl, so the result is 4 or 0, not 1.
    return static_cast<int16_t>(r.ax & 0x04);
}

int16_t handheld_status_flag() { return mach_inportb(HH_STATUS_PORT) & 0x10; }

void request_power_off() { hh_system_call(HH_POWER_OFF_CALL); }
