// `lunovis scan`, the first-sighting scan of menu entry 5 without a screen,
// and `lunovis map`, the visibility map of one evening on a grid as fine as
// a quarter of a degree.  Both judge their places on all threads.
#pragma once

#include "app/commands/command_line.h"

namespace lunovis::commands {

extern const Command scanCommand;
extern const Command mapCommand;

}  // namespace lunovis::commands
