// The values of the screens in the forms the commands print: the text as
// the screen shows it (code page 437) and the JSON value, from the same
// rounding, so that both carry the digits of the screen.
#pragma once

#include <string>
#include <string_view>

#include "app/commands/report.h"
#include "base/calendar.h"
#include "products/iso_time.h"
#include "program/state.h"

namespace lunovis::commands {

inline constexpr std::string_view degreeMarks = "\xF8'\"";
inline constexpr std::string_view hourMarks = "hms";

// Degrees with 3 decimals and in degrees, minutes and seconds.
void angleField(Fields& f, std::string_view name, std::string_view label, double degrees);
// Hours (a right ascension) with 3 decimals and in hours, minutes and seconds.
void hoursField(Fields& f, std::string_view name, std::string_view label, double hours);
// An angle the screen shows in degrees, minutes and seconds only: in JSON
// the degrees of those whole seconds, 4 decimals.
void sexagesimalAngleField(Fields& f, std::string_view name, std::string_view label, double degrees);

// How far the place's clock is ahead of UT at an instant: its zone and the
// summer hour in force.
int clockOffsetSeconds(const State& state, double universalDayNumber);
// An instant at the place.
Instant placeInstant(const State& state, double universalDayNumber);
// An instant computed in dynamical time, at the place when there is one.
Instant dynamicalInstant(const State* state, double dynamicalDayNumber);
// The UT day number of a time of day on the working date in the display time
// scale of the preferences (UT, or the clock time of the place).
double displayedToUniversal(const State& state, double displayHours);

// An instant at the place; the text shows the time of day in the display
// time scale of the preferences (UT, or local clock time with "*" when the
// summer hour is added).
void clockField(Fields& f, std::string_view name, std::string_view label, const State& state, double universalDayNumber,
                double displayHours);
// A span of hours as minutes in JSON (of whole seconds, 4 decimals), in
// hours, minutes and seconds in the text.
void minutesField(Fields& f, std::string_view name, std::string_view label, double hours);
// An instant computed in dynamical time; the text shows its date, its
// Julian Ephemeris Day and its time of day in TD.
void dynamicalInstantField(Fields& f, std::string_view name, std::string_view label, const State* state,
                           double dynamicalDayNumber);
// The place as "place": {name, latitude, ...}.
void placeFields(Fields& f, const State& state);
// The working moment as the headers show it: "moment" (an instant), "date"
// and "summerTimeActive".
void momentFields(Fields& f, const State& state);

// The short name the screens show for the criterion of the options or of
// the preferences ("Yallop/SS", "RGO67:Alt>5.0").
std::string criterionName(const ObservingOptions& options);
std::string criterionName(const Preferences& prefs);
// The criterion of the preferences as {"id": 12, "name": "Yallop/SS"}, the
// name the screens show.
void criterionField(Fields& f, const Preferences& prefs);
// The criterion given with the name it is shown with.
void criterionField(Fields& f, std::string_view label, int id, std::string_view name, std::string shown);
// The letter of a class of visibility: A to D for 1 to 4, N for 0.
char classLetter(int visibility);
// A class of visibility as {"number": 1, "letter": "A", "text": ...}.
void classField(Fields& f, std::string_view name, std::string_view label, int visibility, std::string_view text);

// A date of a day number (0h) in the printing form.
void dateField(Fields& f, std::string_view name, std::string_view label, double dayNumber);

}  // namespace lunovis::commands
