// The Hijri months a rule decides.  Each month is decided on the evening of
// the 29th of the month before, under the rule's own count: when the rule
// holds that evening the next day is the 1st, else the month before
// completes 30 days.  A rule of one place (any criterion of the table at a
// place, or the fixed place of its entry) holds by its verdict there; a
// rule of a country when any of its places meets it; the unified calendar's
// by a search of the globe.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "astro/coordinates.h"
#include "visibility/criteria.h"

namespace lunovis {

// The judgement of one decision evening.
struct CalendarVerdict {
    bool begins = false;  // the month begins on the next day
    // Where and when the conditions first held (the earliest sunset of the
    // places judged that meet them); none for a rule of one place, for a
    // rule the same everywhere and when they did not hold.
    std::optional<double> latitude, longitude;  // degrees, north and east positive
    std::optional<double> sunsetUt;             // day number, UT, of that sunset
    // The unified calendar's exception: the conditions held only after 0h
    // UT, on the mainland of the Americas, and the conjunction came before
    // dawn in New Zealand.
    bool americasException = false;
};

// Judges the evening of a civil date (day number of 0h) for the month
// whose new moon is given (day number, TD).  Called on several threads at
// once: it must be pure.
using CalendarRule = std::function<CalendarVerdict(double date, double newMoonDayNumber)>;

// Runs task(i) for every i in [0, count), in any order and on any threads.
using ParallelFor = std::function<void(std::size_t count, const std::function<void(std::size_t)>& task)>;
// One item after another on the caller's thread.
void serialFor(std::size_t count, const std::function<void(std::size_t)>& task);

struct CalendarMonth {
    int year = 0;                // AH
    int month = 0;               // 1 (Muharram) to 12
    std::string_view name;       // hijriMonthName's
    double conjunction = 0;      // day number, TD, of the new moon before the month
    double conjunctionUt = 0;    // the same in UT
    double decisionEvening = 0;  // day number of 0h of the 29th of the month before
    double firstDay = 0;         // day number of 0h of the month's first civil day
    CalendarVerdict verdict;     // of the decision evening
};

// The months of the Hijri years firstYear to lastYear by the rule.  The
// count starts three months before the first (anchorMonths), on the
// evening the rule first holds from the day before that month's
// conjunction on, and runs from there.  The evenings are judged through
// parallelFor; the months are the same on any number of threads.
inline constexpr int anchorMonths = 3;
std::vector<CalendarMonth> hijriCalendar(int firstYear, int lastYear, const CalendarRule& rule,
                                         const ParallelFor& parallelFor = serialFor);

// The evening of a civil date at a place (its standard time) as a calendar
// judges it: the user's options (position model, Yallop's moment, the RGO
// limits; the criterion's entry fixes its own model), the Delta T of the
// date, no summer hour, the time of the place's zone: the scan's evening
// (scanEvening) at the place.
EveningContext calendarEvening(const ObservingOptions& options, const Place& place, double date,
                               double newMoonDayNumber);

// The rule of the options' criterion at one place: the month begins when
// the criterion sees the crescent (class 1 or 2, as the summary's Hijri
// search counts it).
CalendarRule placeRule(const ObservingOptions& options, const Place& place);
// At any of the places: the one whose sunset is earliest among those that
// meet it is where the conditions first held.
CalendarRule regionRule(const ObservingOptions& options, std::vector<Place> places);
// The unified calendar's rule (uihcCriterion), judged on the globe: the
// conditions met at a sunset before 0h UT of the next day anywhere
// (latitudes within 60 degrees; a grid of 4 by 6 degrees, refined to 1
// degree near the places closest to the limits); else the exception, when
// the conjunction precedes dawn (the Sun 18 degrees down) at Wellington on
// New Zealand's next morning and the conditions are met at a sunset on the
// mainland of the Americas.  A rule whose entry is judged on nothing of the
// place (fcna) is judged at one place.
CalendarRule globalRule(const ObservingOptions& options);

// Whether a place lies on the mainland of the Americas (a coarse outline,
// to about 100 km, without the islands).
bool onAmericasMainland(double latitude, double longitude);

// The geocentric elongation of the Moon at an instant (day number of 0h,
// hours UT after it), degrees.
double geocentricElongation(double dayNumber, double hours);

}  // namespace lunovis
