/*
 * Prints calendar dates, day numbers and the system clock as ISO 8601 text. Day numbers go through
 * isoDateTime, which rounds and splits them; the UTC and offset forms call it and add their
 * suffix.
 */
#include "products/iso_time.h"

#include <cmath>
#include <cstdio>
#include <ctime>

#include "files/time_zones.h"

namespace lunovis {

namespace {

constexpr double secondsPerDay = 86400;

}  // namespace

std::string isoDate(int year, int month, int day) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
    return text;
}

std::string isoDate(const CalendarDate& date) {
    return isoDate(static_cast<int>(RoundEven(date.year)), static_cast<int>(RoundEven(date.month)), date.day);
}

std::string isoDateTime(double dayNumber) {
    // To the nearest second; a tenth of a second more keeps the rounded
    // instant on its side of midnight.
    const double rounded = std::nearbyint(dayNumber * secondsPerDay) / secondsPerDay;
    const CalendarDate date = dayNumberToDate(rounded + 0.1 / secondsPerDay);
    // The added tenth protects this floor too: a fraction worth 55869.9999 seconds would otherwise
    // print 15:31:09 instead of 15:31:10.
    const auto second = static_cast<int>(std::floor(date.fraction * secondsPerDay));
    char time[32];
    std::snprintf(time, sizeof time, "T%02d:%02d:%02d", second / 3600, second / 60 % 60, second % 60);
    return isoDate(date) + time;
}

std::string isoUniversal(double universalDayNumber) { return isoDateTime(universalDayNumber) + "Z"; }

// The offset goes in before the day number is split, so the date follows the clock: 22:00 UT with
// 10800 seconds gives 01:00 of the next day.
std::string isoInstant(double universalDayNumber, int offsetSeconds) {
    return isoDateTime(universalDayNumber + offsetSeconds / secondsPerDay) + isoOffset(offsetSeconds);
}

std::string isoUniversalNow() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

}  // namespace lunovis
