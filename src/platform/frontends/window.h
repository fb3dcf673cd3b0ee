// The frontend of a desktop window (SDL2): the whole PC screen, the text
// screen in the 8 x 16 font and graphics pixel for pixel, enlarged a whole
// number of times; keys as the program reads them; the tone through the
// sound device.
#pragma once

#include <memory>

#include "platform/frontend.h"

namespace lunovis::platform {

// Opens the window; std::runtime_error when no window can be opened.
std::unique_ptr<Frontend> makeWindowFrontend();

}  // namespace lunovis::platform

// makeWindowFrontend as the entry of the module lunovis-window.so, by which
// the program opens the window; the frontend is the caller's to delete.
extern "C" lunovis::platform::Frontend* lunovisOpenWindow();
