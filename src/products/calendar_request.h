// A request for the months of Hijri years under a rule (`lunovis calendar`,
// Python's calendar()): the years, the criterion and where it is judged,
// read by each front from its own words, checked here in one place and run
// here on the calendar's reckoning.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "files/gazetteer.h"
#include "hijri/calendar.h"
#include "visibility/criteria.h"

namespace lunovis {

// The Hijri years a calendar covers: from the first to the one that ends
// before the program's last year (2100).
inline constexpr int firstCalendarYear = 1, lastCalendarYear = 1520;

// The parameters a fault may lie in; each front names them in its own words.
enum class CalendarParameter { years, criterion, place, country };

struct CalendarRequestError {
    CalendarParameter parameter;
    std::string message;
};

struct CalendarRequest {
    int firstYear = 0, lastYear = 0;  // AH
    ObservingOptions options;         // the criterion and the user's position model
    // The user's place (its standard time), for a criterion judged at the
    // place; its name (UTF-8) for the outputs.
    std::optional<Place> place;
    std::string placeName;
    // For a criterion judged in a country: its ISO 3166 code; none, the
    // entry's own.
    std::optional<std::string> country;
    // The country's places when the front has read them itself (Python);
    // otherwise the gazetteer's places of the country are judged.
    std::vector<Place> countryPlaces;
    unsigned threads = 0;             // 0: all the machine has
};

// Why the request cannot be run, if it cannot: years out of range or in
// the wrong order, a criterion never judged, a criterion of the place
// without one, a place or a country given to a rule judged elsewhere.
std::optional<CalendarRequestError> calendarRequestFault(const CalendarRequest& request);

// Where the request's rule is judged, as the outputs name it: the place's
// name (or its coordinates), the entry's site ("Mecca"), the country's
// code, or "globe".
std::string calendarWhere(const CalendarRequest& request);

// The months of the request (checked), the rule judged where its entry
// says: at the place, at the entry's site, at the gazetteer's places of
// the country (none there: a fault of the country), or on the globe.
struct CalendarRun {
    std::vector<CalendarMonth> months;
    std::optional<CalendarRequestError> fault;
};
CalendarRun runCalendar(const CalendarRequest& request, const Gazetteer* gazetteer);

}  // namespace lunovis
