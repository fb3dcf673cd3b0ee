#include "astro/timescales.h"

#include <cmath>

#include <gtest/gtest.h>

#include "base/calendar.h"

namespace lunovis {
namespace {

constexpr double january1st2000 = 36524.5;  // day number of 2000 January 1, 0h
constexpr double april10th1987 = 31875.5;   // day number of 1987 April 10, 0h

double seconds(double hours) { return hours * 3600; }

TEST(DeltaT, ValuesOfEachRuleAndAtEachChange) {
    struct Case {
        int year, month, day;
        double seconds;
    };
    // Reference values worked out from the rules by hand and by an
    // independent Julian-day computation.
    const Case cases[] = {
        {500, 1, 1, 4577.4075672869},   // first quadratic
        {947, 12, 31, 1829.8933454710},
        {948, 1, 1, 1830.4395346778},   // second quadratic
        {1500, 1, 1, 275.5439453554},
        {1500, 1, 2, 275.5396336958},   // a day later: another value
        {1619, 12, 31, 118.9943327163},
        {1620, 1, 1, 124},              // first table
        {1620, 12, 31, 124},
        {1683, 6, 1, 13.5},
        {1700, 1, 1, 9},
        {1757, 3, 3, 14.5},
        {1799, 12, 31, 14},
        {1800, 1, 1, 13.9086881505},    // first polynomial
        {1850, 6, 15, 7.2990445870},
        {1899, 12, 31, -0.7866875835},
        {1900, 1, 1, -1.728},           // second polynomial
        {1950, 1, 1, 28.5633914923},
        {1987, 12, 31, 55.4339458868},
        {1988, 1, 1, 56.05},            // second table
        {1999, 7, 1, 64.55},
        {2000, 1, 1, 65.53},
        {2000, 12, 31, 65.53},
        {2005, 5, 5, 70.75},
        {2010, 12, 31, 75},
        {2011, 1, 1, 75},               // fixed
        {2100, 12, 31, 75},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.year << "-" << c.month << "-" << c.day);
        EXPECT_NEAR(seconds(deltaT(c.year, c.month, c.day)), c.seconds, 1e-6);
    }
}

TEST(DeltaT, IsRoundedAsStored) {
    EXPECT_EQ(static_cast<double>(deltaT(2011, 1, 1)), roundToReal48(75.0 / 3600));
    EXPECT_EQ(static_cast<double>(deltaT(2000, 6, 1)), roundToReal48(65.53 / 3600));
    const double quadratic = deltaT(1200, 1, 1);
    EXPECT_EQ(quadratic, roundToReal48(quadratic));
}

TEST(GreenwichSidereal0, AtZeroHoursUt) {
    struct Case {
        double d0;
        int workingYear;
        double hours;
    };
    const Case cases[] = {
        {january1st2000, 2000, 6.66452},
        {january1st2000, 500, 6.66452},     // the working year changes nothing
        {january1st2000, 2100, 6.66452},
        {april10th1987, 1987, 13.1795463},  // 13h 10m 46.3668s
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.d0 << " in " << c.workingYear);
        const double g = greenwichSidereal0(c.d0, c.workingYear);
        EXPECT_NEAR(g, c.hours, 1e-5);
        EXPECT_GE(g, 0);
        EXPECT_LT(g, 24);
    }
}

TEST(GreenwichSidereal0, StaysInADayForFarDatesAndBadInput) {
    const double g = greenwichSidereal0(dateToDayNumber(600, 3, 1), 2100);
    EXPECT_GE(g, 0);
    EXPECT_LT(g, 24);
    EXPECT_TRUE(std::isnan(greenwichSidereal0(NAN, 2000)));
    const double huge = greenwichSidereal0(1e30, 2000);
    EXPECT_GE(huge, 0);
    EXPECT_LT(huge, 24);
}

TimeSettings place(double zoneHours, double longitude, int summer = 0, int workingYear = 2000) {
    TimeSettings s;
    s.timeZone = zoneHours * 15;
    s.longitude = longitude;
    s.summerTimeActive = summer;
    s.workingYear = workingYear;
    return s;
}

TEST(CivilToSidereal, AtGreenwich) {
    // 1987 April 10, 19h 21m UT: 8h 34m 57.0896s.
    const SiderealTimes t = civilToSidereal(april10th1987, 19.35, place(0, 0, 0, 1987));
    EXPECT_DOUBLE_EQ(t.universalTime, 19.35);
    EXPECT_NEAR(t.greenwichSidereal, 8.5825249, 1e-6);
    EXPECT_DOUBLE_EQ(t.localSidereal, t.greenwichSidereal);
}

TEST(CivilToSidereal, ZoneTimeOnTheOtherSideOfMidnightInUt) {
    // Zone +3 h: 01h zone time is 22h UT of the day before.
    const TimeSettings east = place(3, 45);
    const SiderealTimes t = civilToSidereal(january1st2000, 1.0, east);
    EXPECT_DOUBLE_EQ(t.universalTime, 22.0);
    const double dayBefore = greenwichSidereal0(january1st2000 - 1, 2000) + 1.002737908 * 22;
    EXPECT_NEAR(t.greenwichSidereal, std::fmod(dayBefore, 24.0), 1e-6);
    EXPECT_NEAR(t.localSidereal, std::fmod(t.greenwichSidereal + 3, 24.0), 1e-12);

    // Zone -5 h: 21h zone time is 02h UT of the day after.
    const SiderealTimes w = civilToSidereal(january1st2000, 21.0, place(-5, -75));
    EXPECT_DOUBLE_EQ(w.universalTime, 2.0);
    const double dayAfter = greenwichSidereal0(january1st2000 + 1, 2000) + 1.002737908 * 2;
    EXPECT_NEAR(w.greenwichSidereal, dayAfter, 1e-6);
}

TEST(SiderealToCivil, ReturnsTheClockTimeThatGaveTheSiderealTime) {
    struct Case {
        double zoneHours, longitude;
        int summer;
        double clock;  // local clock time
    };
    const Case cases[] = {
        {0, 0, 0, 0.07},     {0, -1.9, 1, 6.0},   {2, 31.2, 0, 12.25}, {3, 45, 0, 1.0},
        {-5, -75, 1, 20.5},  {5.5, 77.2, 0, 23.9}, {-10, -150, 0, 0.5}, {12, 174.8, 1, 18.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "zone " << c.zoneHours << " summer " << c.summer << " clock " << c.clock);
        const TimeSettings s = place(c.zoneHours, c.longitude, c.summer);
        const SiderealTimes sidereal = civilToSidereal(january1st2000, c.clock - c.summer, s);
        const CivilTimes civil = siderealToCivil(january1st2000, sidereal.localSidereal, s);
        EXPECT_NEAR(civil.localTime, c.clock, 1e-6);
        EXPECT_NEAR(civil.universalTime, sidereal.universalTime, 1e-6);
        EXPECT_NEAR(civil.greenwichSidereal, sidereal.greenwichSidereal, 1e-9);
        EXPECT_FALSE(civil.ambiguous);
    }
}

TEST(SiderealToCivil, AmbiguousOnlyInTheFirstMinutesAfterMidnight) {
    struct Case {
        double clock;
        bool ambiguous;
    };
    const Case cases[] = {{0.001, true}, {0.03, true}, {0.065, true}, {0.066, false}, {0.07, false}, {12.0, false}};
    const TimeSettings s = place(1, 10, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clock);
        const SiderealTimes sidereal = civilToSidereal(january1st2000, c.clock - 1, s);
        const CivilTimes civil = siderealToCivil(january1st2000, sidereal.localSidereal, s);
        EXPECT_NEAR(civil.localTime, c.clock, 1e-6);
        EXPECT_EQ(civil.ambiguous, c.ambiguous);
    }
}

TEST(HourAngle, IsLocalSiderealTimeLessRightAscension) {
    const TimeSettings s = place(2, 30);
    const double zone = 20.5;
    const double lst = civilToSidereal(january1st2000, zone, s).localSidereal;
    // A right ascension equal to the local sidereal time gives 0, not 24.
    const double sameDegrees = lst * 15;
    ASSERT_EQ(sameDegrees / 15, lst);
    EXPECT_EQ(hourAngle(january1st2000, sameDegrees, zone, s), 0.0);

    struct Case {
        double offsetHours;  // right ascension minus local sidereal time
        double hourAngle;
    };
    for (const Case c : {Case{-3, 3}, Case{3, 21}, Case{-lst, lst}, Case{0.25, 23.75}}) {
        SCOPED_TRACE(c.offsetHours);
        const double h = hourAngle(january1st2000, (lst + c.offsetHours) * 15, zone, s);
        EXPECT_NEAR(h, c.hourAngle, 1e-9);
    }
}

// The working moment 2000 February 29 (a day number that the display must
// move on from when it passes midnight).
WorkingDateTime moment(int hour, int minute, int second) {
    WorkingDateTime w;
    w.year = 2000;
    w.month = 2;
    w.day = 29;
    w.hour = static_cast<std::int16_t>(hour);
    w.minute = static_cast<std::int16_t>(minute);
    w.second = static_cast<std::int16_t>(second);
    return w;
}

TEST(InstantTimes, DerivedAndShownWithAndWithoutSummerTime) {
    struct Case {
        const char* name;
        int timeMode, summer;
        double zoneHours;
        int hour, minute, second;
        // derived
        int workingHour;
        double entered, universal, zone;
        // shown
        int shownMonth, shownDay, shownHour;
        double displayHours;
    };
    const Case cases[] = {
        {"LT summer noon", 0, 1, 1, 12, 0, 0, 11, 11.0, 10.0, 11.0, 2, 29, 12, 12.0},
        {"LT summer after midnight", 0, 1, 2, 0, 30, 0, -1, -0.5, -2.5, -0.5, 2, 29, 0, 0.5},
        {"LT summer, zone time 23h", 0, 1, 0, 24, 0, 0, 23, 23.0, 23.0, 23.0, 3, 1, 0, 0.0},
        {"LT without summer", 0, 0, -5, 18, 45, 36, 18, 18.76, 23.76, 18.76, 2, 29, 18, 18.76},
        {"LT 24h moves the shown date", 0, 0, 0, 24, 0, 0, 24, 24.0, 24.0, 24.0, 3, 1, 0, 0.0},
        {"UT", 1, 0, 1, 12, 0, 0, 12, 12.0, 12.0, 13.0, 2, 29, 12, 12.0},
        {"UT keeps 24h", 1, 0, 3, 24, 0, 0, 24, 24.0, 24.0, 27.0, 2, 29, 24, 24.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TimeSettings s = place(c.zoneHours, 0, c.summer);
        s.timeMode = c.timeMode == 1 ? TimeMode::universal : TimeMode::local;
        WorkingDateTime w = moment(c.hour, c.minute, c.second);
        InstantTimes t;
        deriveInstantTimes(w, t, s);
        EXPECT_EQ(w.hour, c.workingHour);
        EXPECT_EQ(t.dayNumber, dateToDayNumber(2000, 2, 29));
        EXPECT_NEAR(t.enteredHours, c.entered, 1e-10);
        EXPECT_NEAR(t.universalTime, c.universal, 1e-10);
        EXPECT_NEAR(t.zoneTime, c.zone, 1e-10);

        localDisplayTime(w, t, s);
        EXPECT_EQ(w.defaultYear, 2000);
        EXPECT_EQ(w.defaultMonth, c.shownMonth);
        EXPECT_EQ(w.defaultDay, c.shownDay);
        EXPECT_EQ(w.defaultHour, c.shownHour);
        EXPECT_EQ(w.defaultMinute, c.minute);
        EXPECT_EQ(w.defaultSecond, c.second);
        EXPECT_NEAR(t.displayHours, c.displayHours, 1e-10);
        // The working moment itself stays as derived.
        EXPECT_EQ(w.day, 29);
        EXPECT_EQ(w.hour, c.workingHour);
    }
}

TEST(InstantTimes, TheStoredTimesAreRoundedAsStored) {
    WorkingDateTime w = moment(7, 13, 29);
    InstantTimes t;
    deriveInstantTimes(w, t, place(-3.5, 0));
    const double entered = 7 + 13 / 60.0 + 29 / 3600.0;
    EXPECT_EQ(static_cast<double>(t.enteredHours), roundToReal48(entered));
    EXPECT_EQ(static_cast<double>(t.universalTime), roundToReal48(roundToReal48(entered) + 3.5));
}

TEST(InstantTimes, ShownDateMovesOnAtTheEndOfTheYear) {
    WorkingDateTime w = moment(23, 10, 0);
    w.year = 1999;
    w.month = 12;
    w.day = 31;
    InstantTimes t;
    const TimeSettings s = place(1, 0, 1);
    deriveInstantTimes(w, t, place(1, 0, 0));  // the working hour is already zone time
    localDisplayTime(w, t, s);
    EXPECT_EQ(w.defaultYear, 2000);
    EXPECT_EQ(w.defaultMonth, 1);
    EXPECT_EQ(w.defaultDay, 1);
    EXPECT_EQ(w.defaultHour, 0);
    EXPECT_NEAR(t.displayHours, 10 / 60.0, 1e-10);
}

}  // namespace
}  // namespace lunovis
