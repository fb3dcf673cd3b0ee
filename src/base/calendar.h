// Whole-number conversions and the calendar: day numbers count days from
// 1899 December 31 at 12h (Julian Day - 2415020); the Julian calendar holds
// before 1582 October 15 and the Gregorian from then on; there is no year 0.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lunovis {

std::int64_t Trunc(double x);      // toward zero
std::int64_t RoundEven(double x);  // to nearest, ties to the even neighbour
std::int32_t truncInt(double x);   // toward zero, 32-bit
std::int32_t floorInt(double x);   // integer part, minus 1 for negative values (-3 gives -4)
double cube(double x);

struct CalendarDate {
    std::int16_t day = 0;
    double month = 0;     // whole number 1..12
    double year = 0;      // whole number, no year 0
    double fraction = 0;  // part of the day since 0h
};

// The years of the dates the commands, the web API and Python take.
inline constexpr int firstCommandYear = 500, lastCommandYear = 2100;

// The Julian Day of day number 0: day numbers are Julian Days less this.
inline constexpr double julianDayOfDayNumberZero = 2415020;

double dateToDayNumber(int year, int month, int day);  // 0h of that civil date
CalendarDate dayNumberToDate(double dayNumber);
// The day number of 0h of the civil date an instant (a day number) falls on.
double dateOfDayNumber(double dayNumber);

bool isLeapYear(int year);  // Gregorian rule
std::string weekdayName(int day, int month, int year);
std::string monthName3(int month);  // "Jan".."Dec"; "???" outside 1..12
// The four-character month text: "Jan ", ..., "June", "July", ..., "Dec ";
// "??? " outside 1..12.
std::string_view monthAbbrev4(int month);

}  // namespace lunovis
