// `lunovis summary` and `lunovis hijri`: the numbers of the summary tables
// (menu entry 1) for a place and moment, and the Hijri date of its page 4.
#pragma once

#include "app/commands/command_line.h"
#include "app/commands/report.h"
#include "products/place_request.h"
#include "summary/summary_values.h"

namespace lunovis::commands {

// The header and pages 1 to 4 as the summary screens show them, from the
// values computed for the working instant.
Fields summaryFields(const State& state, const SummaryValues& values);
// The place, the date and page 4.
Fields hijriFields(const State& state, const SummaryValues& values);

// The summary tables (or, hijri, the Hijri date) of a place request as one
// JSON object, as `summary --json` (`hijri --json`) prints it.
std::string placeReportJson(const PlaceRequest& request, bool hijri, const CommandContext& context);

extern const Command summaryCommand;
extern const Command hijriCommand;

}  // namespace lunovis::commands
