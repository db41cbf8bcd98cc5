// Start-up, the run loop and the ways out of the demonstration.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "data/bitmap.h"
#include "data/loaders.h"
#include "display/display.h"
#include "driver/demo.h"
#include "driver/interpreter.h"
#include "driver/menu.h"
#include "input/keyboard.h"
#include "print/pcl_print.h"
#include "seam/machine.h"
#include "services/hh_services.h"

int16_t print_mode = 0;
int16_t section = 0;
// The part of the script still to run, from script_pos up to but not including script_end. A
// section is over when the two meet.
uint8_t* script_pos = nullptr;
uint8_t* script_end = nullptr;

namespace {

// "print" in any mix of capitals and small letters; a longer word does not match.
bool is_print_word(const char* arg) {
    static const char word[] = "print";
    // The length is checked first, so the loop below never reads past the end of a shorter
    // argument.
    if (std::strlen(arg) != sizeof word - 1) return false;
    for (size_t i = 0; i < sizeof word - 1; ++i)
        if (std::tolower(static_cast<unsigned char>(arg[i])) != word[i]) return false;
    return true;
}

void print_option() {
    pcl_print(PCL_OPEN, nullptr);
    if (on_handheld) {
        std::printf("\nMAIN: Program exit.");
        std::printf("\nThis option only valid on a PC.");
        std::printf("\n");
        std::fflush(stdout);
        std::exit(1);
    }
    std::printf("\nThis option creates a raw PCL file named 47DEMO.PCL that is about 1MB.");
    std::printf("\nUse a Corvane Plus to print the PCL file.");
    std::printf("\n(The Corvane will need to have expanded memory.)");
    std::printf("\nDo you really want a printout of all the pictures?  Y/N");
    // The question ends without a newline, so it could stay in the stdout buffer while the program
    // waits for the answer.
    std::fflush(stdout);
    int answer = mach_console_getch();
    // Any key but y or Y leaves print_mode at 0, and the demonstration goes on without printing.
    print_mode = (answer == 'y' || answer == 'Y') ? 1 : 0;
    if (print_mode) pcl_start_print_out();
}

void quit_on_break() { quit_demo(); }

}  // namespace

void demo_main(int argc, char** argv) {
    reset_bitmap_pool();
    // Must come before print_option and farewell_exit, which both branch on on_handheld.
    on_handheld = detect_handheld();
    print_mode = 0;
    if (argc > 1 && is_print_word(argv[1])) print_option();

    // Opened before init_display, so the failure message goes to the text console and this exit
    // has no display to shut down.
    data_file = std::fopen("47demo.dat", "rb");
    if (!data_file) {
        std::printf("\nMAIN: Program exit.");
        std::printf("\nFile 47DEMO.DAT not present.");
        std::fflush(stdout);
        std::exit(1);
    }
    init_display();
    // Installed once the display is up, because quit_on_break goes through shutdown_display.
    mach_install_break_handler(quit_on_break);
    while (key_waiting()) read_command();

    reset_interpreter();
    section = 0;
    script_pos = script_buffer;
    script_end = get_script(0);
    // This loop has no exit of its own: the program ends from inside a call, as through quit_demo.
    // Each pass runs one section out, then menu takes the section just shown and gives the next
    // one to load.
    for (;;) {
        while (script_pos < script_end) perform_action();
        section = menu(section);
        script_pos = script_buffer;
        script_end = get_script(section);
    }
}

// Does not return. The display is shut down first, so that the farewell is printed on the text
// screen.
void quit_demo() {
    shutdown_display();
    farewell_exit();
}

void farewell_exit() {
    mach_system_cls();
    if (!on_handheld) {
        std::printf("\n  Thank you for watching");
        std::printf("\n  the QK Vireo demo.");
    }
    std::fflush(stdout);
    std::exit(1);
}
