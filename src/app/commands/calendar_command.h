// `lunovis calendar`: the Hijri months of a range of years under a rule,
// as a table, JSON lines, CSV or an iCalendar file.
#pragma once

#include <ostream>
#include <string>

#include "app/commands/command_line.h"
#include "app/commands/report.h"
#include "products/calendar_request.h"
#include "products/place_request.h"
#include "program/state.h"

namespace lunovis::commands {

extern const Command calendarCommand;

// One month as `calendar --json` writes it, judged where the months were.
// The criterion is named as every command names it (criterionName).
Fields calendarMonthFields(const CalendarMonth& m, const ObservingOptions& options, const std::string& where);
// The place of a calendar request: the place given (by name or
// coordinates) judged in its standard time, or else the country given.
void applyCalendarPlace(const PlaceRequest& place, CalendarRequest& request, State& state, std::ostream& err);

}  // namespace lunovis::commands
