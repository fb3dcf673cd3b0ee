// `lunovis calendar`: the Hijri months of a range of years under a rule,
// as a table, JSON lines, CSV or an iCalendar file.
#pragma once

#include "app/commands/command_line.h"

namespace lunovis::commands {

extern const Command calendarCommand;

}  // namespace lunovis::commands
