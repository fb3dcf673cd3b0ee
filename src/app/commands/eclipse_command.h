// `lunovis eclipses YEAR [YEAR2]`: the solar and lunar eclipses of a year or
// of a range of years (menu entry 6).
#pragma once

#include "app/commands/command_line.h"
#include "app/commands/report.h"

namespace lunovis::commands {

// The years the command takes.
inline constexpr int firstEclipseYear = 500, lastEclipseYear = 2100;
// The eclipses of a year as `eclipses --json` prints them: the solar, then
// the lunar ones.
void printEclipses(Report& report, int year);

extern const Command eclipsesCommand;

}  // namespace lunovis::commands
