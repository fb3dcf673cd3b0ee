// Dates and instants as ISO 8601 writes them, the one form of every time the
// commands, the tables and the web page print.  Day numbers are the
// program's (Julian Days less julianDayOfDayNumberZero), in the calendar the
// screens use: Julian before 15 October 1582.
#pragma once

#include <string>

#include "base/calendar.h"

namespace lunovis {

// "2024-03-11".
std::string isoDate(int year, int month, int day);
std::string isoDate(const CalendarDate& date);
// The date and time of a day number to the nearest second,
// "2024-03-11T15:31:10".
std::string isoDateTime(double dayNumber);
// An instant in UTC: "2024-03-11T15:31:10Z".
std::string isoUniversal(double universalDayNumber);
// An instant as a clock that is offsetSeconds ahead of UT shows it, with that
// offset: "2024-03-11T18:31:10+03:00".
std::string isoInstant(double universalDayNumber, int offsetSeconds);
// The system clock's instant in UTC, to the second: "2024-03-11T15:31:10Z".
std::string isoUniversalNow();

}  // namespace lunovis
