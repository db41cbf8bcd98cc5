// Why a host could not be had: a factory that gives nullptr notes its cause,
// and the program's start reads it for the line that stops the program.
#pragma once

#include <string>

// The cause, as "no display is named" (no full stop).
void note_host_missing(const std::string& cause);

// The cause noted since the last call, empty for none; the note is cleared.
std::string take_host_missing();
