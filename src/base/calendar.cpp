#include "base/calendar.h"

#include <array>
#include <cmath>
#include <limits>
#include <tuple>

namespace lunovis {

namespace {

// A whole-valued double as an integer of type Int, saturating at the type's
// limits; NaN gives 0.
template <typename Int>
Int saturate(double whole) {
    constexpr Int lowest = std::numeric_limits<Int>::min();
    constexpr Int highest = std::numeric_limits<Int>::max();
    if (std::isnan(whole)) return 0;
    if (whole <= static_cast<double>(lowest)) return lowest;
    if (whole >= static_cast<double>(highest)) return highest;
    return static_cast<Int>(whole);
}

constexpr std::array<std::string_view, 13> monthTexts{
    "??? ", "Jan ", "Feb ", "Mar ", "Apr ", "May ", "June", "July", "Aug ", "Sep ", "Oct ", "Nov ", "Dec ",
};

// Day number of 1582 October 15 at 0h is -115859.5; whole days above this
// limit are Gregorian.
constexpr double lastJulianDay = -115860;

}  // namespace

std::int64_t Trunc(double x) { return saturate<std::int64_t>(std::trunc(x)); }

// nearbyint rounds in the current mode, which the program leaves at the
// default: to nearest, ties to even.
std::int64_t RoundEven(double x) { return saturate<std::int64_t>(std::nearbyint(x)); }

std::int32_t truncInt(double x) { return saturate<std::int32_t>(std::trunc(x)); }

std::int32_t floorInt(double x) { return saturate<std::int32_t>(std::trunc(x) - (x < 0 ? 1 : 0)); }

double cube(double x) { return x * x * x; }

double dateToDayNumber(int year, int month, int day) {
    int y = year < 1 ? year + 1 : year;
    int m = month;
    if (month < 3) {
        m = month + 12;
        y = y - 1;
    }
    std::int64_t b = 0;
    if (std::tuple{year, month, day} >= std::tuple{1582, 10, 15}) {
        const std::int64_t a = Trunc(y / 100.0);
        b = 2 - a + truncInt(static_cast<double>(a) / 4);
    }
    const std::int64_t c = (y < 0 ? truncInt(365.25 * y - 0.75) : Trunc(365.25 * y)) - 694025;
    const std::int64_t e = Trunc(30.6001 * (m + 1));
    return static_cast<double>(b + c + e + day) - 0.5;
}

CalendarDate dayNumberToDate(double dayNumber) {
    const double z = dayNumber + 0.5;
    double whole = floorInt(z);
    double f = z - whole;
    if (f == 1) {
        f = 0;
        whole = whole + 1;
    }
    if (whole > lastJulianDay) {
        const double a = floorInt(whole / 36524.25 + 0.99835726) + 14;
        whole = whole + 1 + a - floorInt(a / 4);
    }
    const double c = floorInt(whole / 365.25 + 0.802601);
    const double b = whole - floorInt(365.25 * c + 0.750001) + 416;
    const double e = floorInt(b / 30.6001);
    const double d = b - floorInt(30.6001 * e) + f;

    CalendarDate date;
    date.month = e > 13.5 ? e - 13 : e - 1;
    date.fraction = d - floorInt(d);
    date.day = static_cast<std::int16_t>(floorInt(d));
    date.year = date.month < 2.5 ? c + 1900 : c + 1899;
    if (date.year < 1) date.year = date.year - 1;
    return date;
}

bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

std::string weekdayName(int day, int month, int year) {
    static constexpr std::array<const char*, 7> names{
        "Saturday", "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday",
    };
    const std::int64_t k = Trunc(dateToDayNumber(year, month, day) + julianDayOfDayNumberZero);
    return names[static_cast<std::size_t>(((k + 3) % 7 + 7) % 7)];
}

std::string_view monthAbbrev4(int month) {
    return monthTexts[month >= 1 && month <= 12 ? static_cast<std::size_t>(month) : 0];
}

std::string monthName3(int month) { return std::string(monthAbbrev4(month).substr(0, 3)); }

double dateOfDayNumber(double dayNumber) {
    const CalendarDate date = dayNumberToDate(dayNumber);
    return dateToDayNumber(static_cast<int>(RoundEven(date.year)), static_cast<int>(RoundEven(date.month)), date.day);
}

}  // namespace lunovis
