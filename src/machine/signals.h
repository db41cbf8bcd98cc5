// The process's signals as the machine takes them. A handler only sets a flag;
// the machine looks at the flags at its next platform call, on the main thread.
#pragma once

class Host;

// Catches every signal that would end the process (as the interrupt), the stop
// (SIGTSTP) and the going on (SIGCONT). Once per process.
void install_signal_handlers();

// The interrupt signal came (a signal, or the host's or an event's interrupt).
bool interrupt_pending();
void set_interrupt_pending(bool pending);

// A stop asked for gives the host's terminal back and stops the process; when
// it goes on, however it was stopped, the host takes the terminal again and
// draws the whole screen.
void take_stop_and_continue(Host* host);
