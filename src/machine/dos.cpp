// What DOS and the C library give the program besides the console: the
// interrupt signal's handler, and the system date.
#include <ctime>

#include "machine/machine_core.h"
#include "machine/signals.h"

void mach_install_break_handler(void (*handler)()) {
    Machine& m = the_machine();
    m.break_handler = handler;
    m.sync();
}

void mach_get_date(int& month, int& day, int& year) {
    const MachineDate& d = the_machine().date;
    if (d.month != 0) {
        month = d.month;
        day = d.day;
        year = d.year;
        return;
    }
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    month = tm.tm_mon + 1;
    day = tm.tm_mday;
    year = tm.tm_year + 1900;
}

