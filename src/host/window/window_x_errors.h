// The window's guard against X errors. Xlib ends the process on an error it
// is not told how to handle, and SDL keeps and restores the handler it finds:
// so the handlers are set here, before SDL starts and again after it has set
// up its own, and each says one line and stops instead of running SDL's
// teardown on a window or a connection that is gone.
#pragma once

// Before SDL starts: Xlib's handler of errors.
void set_window_error_handler();

// Once the window exists (on X11 only): the handlers of a lost connection and
// of errors, set through the Xlib that SDL has loaded.
void catch_display_loss();

// Set while the program closes the window itself: errors about the window
// that come back then are no fault.
void set_window_closing(bool closing);

// Takes the errors the server still owes about a closed window, while they
// are known to be harmless (display: Xlib's Display, nullptr for none).
void take_owed_errors(void* display);
