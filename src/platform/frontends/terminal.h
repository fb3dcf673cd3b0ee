// The frontend of a text terminal (ncursesw): the 80 x 25 screen drawn cell
// for cell in its colours, keys delivered as the program reads them, and the
// terminal restored on every way out.
#pragma once

#include <memory>

#include "platform/frontend.h"

namespace lunovis::platform {

// Takes over the terminal on standard input and output.
std::unique_ptr<Frontend> makeTerminalFrontend();

}  // namespace lunovis::platform

// makeTerminalFrontend as the entry of the module lunovis-terminal.so, which
// holds ncursesw and which the program loads only to take over a terminal;
// the frontend is the caller's to delete.
extern "C" lunovis::platform::Frontend* lunovisOpenTerminal();
