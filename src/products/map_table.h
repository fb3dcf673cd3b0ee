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
// The word of a cause in the table and the GeoJSON: "", "belowCriterion",
// "moonSetsFirst", "conjunctionAfterSunset", "noSunset"; in the morning
// "moonRisesAfterSun", "conjunctionBeforeSunrise", "noSunrise".
std::string_view causeWord(NotVisibleCause cause, bool morning = false);

}  // namespace lunovis
