#include "base/calendar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace lunovis {
namespace {

struct WholeCase {
    double x;
    std::int64_t trunc, roundEven;
    std::int32_t floor;
};

TEST(WholeNumbers, TruncRoundEvenAndFloorInt) {
    const WholeCase cases[] = {
        {0, 0, 0, 0},         {2.5, 2, 2, 2},        {3.5, 3, 4, 3},       {2.7, 2, 3, 2},
        {-2.5, -2, -2, -3},   {-3.5, -3, -4, -4},    {-0.4, 0, 0, -1},     {-0.5, 0, 0, -1},
        {-3, -3, -3, -4},  // a negative whole number: floorInt goes one lower
        {1e6 + 0.5, 1000000, 1000000, 1000000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(Trunc(c.x), c.trunc);
        EXPECT_EQ(truncInt(c.x), c.trunc);
        EXPECT_EQ(RoundEven(c.x), c.roundEven);
        EXPECT_EQ(floorInt(c.x), c.floor);
    }
}

TEST(WholeNumbers, OutOfRangeValuesSaturateAndNanGivesZero) {
    EXPECT_EQ(truncInt(1e12), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(floorInt(-1e12), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(Trunc(-1e300), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(RoundEven(std::numeric_limits<double>::infinity()), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(Trunc(std::nan("")), 0);
    EXPECT_EQ(floorInt(std::nan("")), 0);
}

struct DateCase {
    int year, month, day;
    double dayNumber;  // Julian Day of 0h minus 2415020
};

// Julian Days of 0h from published tables; years before 1 count without a
// year 0 (-1 is the year before 1).
constexpr DateCase dates[] = {
    {2000, 1, 1, 36524.5},       {1999, 12, 31, 36523.5},   {1900, 1, 1, 0.5},
    {1899, 12, 31, -0.5},        {1988, 1, 27, 32167.5},    {1957, 10, 4, 21095.5},
    {2000, 2, 29, 36583.5},      {1600, 1, 1, -109572.5},   {1600, 12, 31, -109207.5},
    {1582, 10, 15, -115859.5},   {1582, 10, 4, -115860.5},  {1582, 9, 20, -115874.5},
    {1583, 1, 10, -115772.5},    {333, 1, 27, -572307.5},   {1, 1, 1, -693596.5},
    {-1, 12, 31, -693597.5},     {-1, 1, 1, -693962.5},     {-1001, 7, 12, -1059019.5},
    {-4713, 1, 1, -2415020.5},
};

TEST(Calendar, DateToDayNumberMatchesJulianDays) {
    for (const auto& c : dates) {
        SCOPED_TRACE(testing::Message() << c.year << "-" << c.month << "-" << c.day);
        EXPECT_EQ(dateToDayNumber(c.year, c.month, c.day), c.dayNumber);
    }
}

TEST(Calendar, DayNumberToDateGivesTheDatesBack) {
    for (const auto& c : dates) {
        SCOPED_TRACE(testing::Message() << c.year << "-" << c.month << "-" << c.day);
        const CalendarDate date = dayNumberToDate(c.dayNumber);
        EXPECT_EQ(date.year, c.year);
        EXPECT_EQ(date.month, c.month);
        EXPECT_EQ(date.day, c.day);
        EXPECT_EQ(date.fraction, 0);
    }
}

TEST(Calendar, DayNumberToDateKeepsThePartOfTheDay) {
    const CalendarDate noon = dayNumberToDate(36525);
    EXPECT_EQ(noon.year, 2000);
    EXPECT_EQ(noon.month, 1);
    EXPECT_EQ(noon.day, 1);
    EXPECT_EQ(noon.fraction, 0.5);

    const CalendarDate evening = dayNumberToDate(-693962.5 + 0.75);  // -1 January 1, 18h
    EXPECT_EQ(evening.year, -1);
    EXPECT_EQ(evening.day, 1);
    EXPECT_EQ(evening.fraction, 0.75);
}

TEST(Calendar, TheGregorianCalendarFollowsJulianOctober4) {
    EXPECT_EQ(dateToDayNumber(1582, 10, 15) - dateToDayNumber(1582, 10, 4), 1);
    const CalendarDate next = dayNumberToDate(dateToDayNumber(1582, 10, 4) + 1);
    EXPECT_EQ(next.month, 10);
    EXPECT_EQ(next.day, 15);
}

TEST(Calendar, WeekdayName) {
    struct Case {
        int day, month, year;
        const char* name;
    };
    const Case cases[] = {
        {1, 1, 2000, "Saturday"},  {15, 10, 1582, "Friday"},  {4, 10, 1582, "Thursday"},
        {27, 1, 1988, "Wednesday"}, {22, 12, 2026, "Tuesday"}, {1, 1, 1900, "Monday"},
        {31, 12, 1899, "Sunday"},
    };
    for (const auto& c : cases) EXPECT_EQ(weekdayName(c.day, c.month, c.year), c.name) << c.year;
}

TEST(Calendar, MonthNames) {
    EXPECT_EQ(monthName3(1), "Jan");
    EXPECT_EQ(monthName3(6), "Jun");
    EXPECT_EQ(monthName3(7), "Jul");
    EXPECT_EQ(monthName3(12), "Dec");
    EXPECT_EQ(monthName3(0), "???");
    EXPECT_EQ(monthName3(13), "???");
    EXPECT_EQ(monthAbbrev4(6), "June");
    EXPECT_EQ(monthAbbrev4(9), "Sep ");
}

TEST(Calendar, LeapYears) {
    EXPECT_TRUE(isLeapYear(2000));
    EXPECT_TRUE(isLeapYear(2024));
    EXPECT_FALSE(isLeapYear(1900));
    EXPECT_FALSE(isLeapYear(2023));
}

}  // namespace
}  // namespace lunovis
