// The values of the screens in the forms the commands print: the text as
// the screen shows it (code page 437) and the JSON value, from the same
// rounding, so that both carry the digits of the screen.
#pragma once

#include <string>
#include <string_view>

#include "products/report.h"
#include "base/calendar.h"
#include "astro/site.h"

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

// A time of day in hours as hh:mm:ss, rounded to the second as the screen
// shows it.
std::string isoTimeOfDay(double hours);
// "YYYY-MM-DD".
std::string isoDate(int year, int month, int day);
std::string isoDate(const CalendarDate& date);
// A span of hours as an ISO 8601 duration of whole seconds ("PT1H2M3S",
// "-PT0H5M0S").
std::string isoDuration(double hours);

// A time of day in the display time scale of the preferences (UT, or local
// clock time with "*" when the summer hour is added).
void clockField(Fields& f, std::string_view name, std::string_view label, double hours, const Preferences& prefs);
// A span of hours in hours, minutes and seconds.
void durationField(Fields& f, std::string_view name, std::string_view label, double hours);
// The date and time of day of a day number in dynamical time.
void dynamicalInstantField(Fields& f, std::string_view name, std::string_view label, double dayNumber);
// A date of a day number (0h) in the printing form.
void dateField(Fields& f, std::string_view name, std::string_view label, double dayNumber);

}  // namespace lunovis::commands
