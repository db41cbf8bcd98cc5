// Makes the data code's fatal ending abort. Every target but the
// interpreter's links abort_on_fatal.cpp, whose initialization does it; a
// target with an initialization of its own calls this first.
#pragma once

void install_abort_on_fatal();
