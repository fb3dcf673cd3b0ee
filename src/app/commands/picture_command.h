// `lunovis starchart`, `lunovis sky` and `lunovis closeup`: the graphics
// screens of menu entries 2, 3 and 4 for a place and moment, as PNG images.
#pragma once

#include <optional>

#include "app/commands/command_line.h"
#include "program/state.h"
#include "sky/sky_view.h"

namespace lunovis::commands {

extern const Command starChartCommand;
extern const Command skyCommand;
extern const Command closeUpCommand;

// The star files the charts draw from, with the state's switches: refused
// (RunError) when one cannot be read.
void requireStarFiles(const State& state);
// The local sky of the state's place and moment drawn on its graphics
// screen (opened), facing the compass point given ('N', 'E', 'S', 'W') or
// else the Moon's, as the sky command draws it; its instant.
SkyInstant drawSky(State& state, std::optional<char> facing, bool clean);

}  // namespace lunovis::commands
