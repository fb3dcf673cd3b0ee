// Picks and builds the frontend the command line asks for.
#pragma once

#include <memory>
#include <string>

#include "app/options.h"
#include "platform/frontend.h"

namespace lunovis {

// Without a choice on the command line: the window when a display is present
// (DISPLAY or WAYLAND_DISPLAY is set), the window frontend was built and the
// window opens; else the terminal when standard input and output are a
// terminal; else headless.  Nothing, with error set, when the frontend cannot
// be made.
std::unique_ptr<platform::Frontend> makeFrontend(const Options& options, std::string& error);

}  // namespace lunovis
