// The words on the screen, for a screen reader: the rows of the text screen
// that the picture shows, then the labels of the page written so far that it
// still shows, one a line, as characters (UTF-8). Read from the program's own
// state (the text screen's planes, the script's actions from the page's
// marker to where the interpreter stands), each piece held against the
// screen's pixels, so that a picture drawn over it takes it away.
#pragma once

#include <string>

#include "seam/host.h"

std::string screen_words(const HostFrame& frame);
