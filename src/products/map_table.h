// The table of a visibility map: one CSV line for every place of the grid
// with its class, zone letter and cause, the Moon's age, the sunset and the
// best time in UT, and the quantities the criterion is judged on (the
// cells of the others empty).
#pragma once

#include <span>
#include <string>

#include "scan/visibility_grid.h"

namespace lunovis {

// The header line, with its line end (sunriseUtc for sunsetUtc in the morning).
std::string mapTableHeader(bool morning = false);
// The lines of places judged on the evening (or morning) of dayNumber (0h
// of the date).
void appendMapTableLines(Criterion criterion, double dayNumber, std::span<const MapPlace> places, std::string& text,
                         bool morning = false);
// The word of a cause in the table and the GeoJSON: "", "below-criterion",
// "moon-sets-first", "conjunction-after-sunset", "no-sunset"; in the
// morning "moon-rises-after-sun", "conjunction-before-sunrise", "no-sunrise".
std::string_view causeWord(NotVisibleCause cause, bool morning = false);
// An instant of hours UT after 0h of the date as 2024-03-10T18:31:10Z.
std::string utcInstant(double dayNumber, double hours);

}  // namespace lunovis
