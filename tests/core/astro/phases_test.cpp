#include "astro/phases.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/calendar.h"

namespace lunovis {
namespace {

constexpr double jdOfDayNumberZero = 2415020;
constexpr double degreesPerRadian = 57.29577951308232;
constexpr double minute = 1.0 / 1440;  // in days

// The day number of a civil date and UT, shifted to TD by deltaTSeconds.
double tdDayNumber(int year, int month, int day, int hour, int min, double deltaTSeconds) {
    return dateToDayNumber(year, month, day) + (hour + min / 60.0) / 24 + deltaTSeconds / 86400;
}

TEST(LunarPhases, NewMoonOf1977FebruaryStepByStep) {
    // Worked example: the new moon of k = -283.  The intermediate values
    // are those of the worked example, whose polynomials differ from ours
    // only in the last digits.
    const PhaseArguments m = lunarPhases(1977.13, LunationMode::nearest).newMoon;
    EXPECT_EQ(m.k, -283);
    EXPECT_NEAR(m.centuries, -0.22881, 1e-5);
    EXPECT_NEAR(m.eccentricityFactor, 1.0005753, 1e-7);
    EXPECT_NEAR(m.sunMeanAnomaly * degreesPerRadian, -8234.2625, 1e-3);
    EXPECT_NEAR(m.moonMeanAnomaly * degreesPerRadian, -108984.6278, 1e-3);
    EXPECT_NEAR(m.argumentOfLatitude * degreesPerRadian, -110399.0416, 1e-3);
    EXPECT_NEAR(m.nodeLongitude * degreesPerRadian, 567.3176, 1e-3);
    EXPECT_NEAR(m.meanJde, 2443192.94101, 2e-5);
    EXPECT_NEAR(m.periodicCorrection, -0.28916, 1e-5);
    EXPECT_NEAR(m.additionalCorrection, -0.00068, 1e-5);
    EXPECT_NEAR(m.dayNumber, 28172.6512, 1e-4);
    EXPECT_NEAR(m.dayNumber + jdOfDayNumberZero, 2443192.6512, 1e-4);

    const CalendarDate date = dayNumberToDate(m.dayNumber);  // 1977 February 18, 3h37m TD
    EXPECT_EQ(date.year, 1977);
    EXPECT_EQ(date.month, 2);
    EXPECT_EQ(date.day, 18);
    EXPECT_NEAR(date.fraction * 24, 3 + 37 / 60.0, 1 / 60.0);
}

TEST(LunarPhases, LunationZeroAndItsFullMoon) {
    const LunationPhases p = lunarPhases(2000, LunationMode::nearest);
    EXPECT_EQ(p.newMoon.k, 0);
    EXPECT_EQ(p.newMoon.centuries, 0);
    EXPECT_EQ(p.newMoon.eccentricityFactor, 1);
    EXPECT_EQ(p.newMoon.meanJde, 2451550.09765);
    EXPECT_NEAR(p.newMoon.dayNumber + jdOfDayNumberZero, 2451550.260, 5e-4);
    EXPECT_EQ(p.fullMoon.k, 0.5);
    EXPECT_DOUBLE_EQ(p.fullMoon.centuries, 0.5 / 1236.85);
    EXPECT_NEAR(p.fullMoon.dayNumber + jdOfDayNumberZero, 2451564.695, 5e-4);
}

TEST(LunarPhases, KnownNewAndFullMoonsWithinAMinute) {
    struct Case {
        int year, month, day;  // the date asked for
        bool full;
        int utYear, utMonth, utDay, utHour, utMinute;  // the phase observed, UT
        double deltaTSeconds;
    };
    const Case cases[] = {
        {2000, 1, 6, false, 2000, 1, 6, 18, 14, 64},
        {2000, 1, 6, true, 2000, 1, 21, 4, 40, 64},
        {1999, 8, 11, false, 1999, 8, 11, 11, 8, 64},  // total solar eclipse
        {2024, 4, 8, false, 2024, 4, 8, 18, 21, 69},   // total solar eclipse
        {2024, 4, 8, true, 2024, 4, 23, 23, 49, 69},
    };
    for (const Case& c : cases) {
        const LunationPhases p = lunarPhases(phaseDecimalYear(c.year, c.month, c.day), LunationMode::nearest);
        const double found = (c.full ? p.fullMoon : p.newMoon).dayNumber;
        EXPECT_NEAR(found, tdDayNumber(c.utYear, c.utMonth, c.utDay, c.utHour, c.utMinute, c.deltaTSeconds), minute)
            << c.year << "-" << c.month << "-" << c.day << (c.full ? " full" : " new");
    }
}

TEST(LunarPhases, IndexIsTheNearestWholeLunation) {
    // (x - 2000) x 12.3685 cannot come out as exactly n + 0.5 for a double
    // x (the products of neighbouring x lie 3e-12 apart), so the rounding is
    // shown just either side of the halves.
    struct Case {
        double lunations;
        double k;
    };
    const Case cases[] = {
        {0.4999, 0}, {0.5001, 1}, {1.4999, 1}, {1.5001, 2}, {-0.4999, 0}, {-0.5001, -1}, {-0.6, -1}, {-283.4, -283},
    };
    for (const Case& c : cases) {
        const LunationPhases p = lunarPhases(2000 + c.lunations / 12.3685, LunationMode::nearest);
        EXPECT_EQ(p.newMoon.k, c.k) << c.lunations;
        EXPECT_EQ(p.fullMoon.k, c.k + 0.5) << c.lunations;
    }
}

TEST(LunarPhases, DecimalYearCountsFromJanuaryZeroOver365Days) {
    EXPECT_DOUBLE_EQ(phaseDecimalYear(2000, 1, 1), 2000 + 1.0 / 365);
    EXPECT_DOUBLE_EQ(phaseDecimalYear(1999, 12, 31), 2000);
    EXPECT_DOUBLE_EQ(phaseDecimalYear(2000, 12, 31), 2000 + 366.0 / 365);  // leap year
    EXPECT_DOUBLE_EQ(phaseDecimalYear(1977, 2, 17), 1977 + 48.0 / 365);
}

// The current lunation is the one whose new moon is nearest to the evening,
// before or after it: its age lies within half a lunation either way.
TEST(LunarPhases, CurrentModeTakesTheNewMoonNearestToTheEvening) {
    struct Case {
        int year, month, day;
        double sunsetUt;
    };
    std::vector<Case> cases;
    // Every fourth day over four lunations, and the dates that used to land a
    // lunation late or early.
    for (int d = 0; d < 120; d += 4) {
        const CalendarDate date = dayNumberToDate(dateToDayNumber(2024, 1, 1) + d);
        cases.push_back({static_cast<int>(date.year), static_cast<int>(date.month), date.day, 18});
    }
    cases.insert(cases.end(), {{2024, 3, 19, 12}, {2024, 4, 5, 12}, {2000, 1, 1, 0}, {2000, 1, 21, 18},
                               {1977, 2, 1, 16}, {1999, 12, 31, 23.9}, {2100, 12, 31, 0}, {500, 1, 1, 0}});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month) + "-" + std::to_string(c.day));
        const double evening = dateToDayNumber(c.year, c.month, c.day) + c.sunsetUt / 24;
        const LunationPhases p = lunarPhases(phaseDecimalYear(c.year, c.month, c.day), LunationMode::current,
                                             dateToDayNumber(c.year, c.month, c.day), c.sunsetUt);
        const double age = evening - p.newMoon.dayNumber;
        EXPECT_LE(std::abs(age), 14.9);
        for (const double neighbour : {p.newMoon.k - 1, p.newMoon.k + 1}) {
            const double other = lunarPhases(2000 + neighbour / 12.3685, LunationMode::nearest).newMoon.dayNumber;
            EXPECT_GE(std::abs(evening - other), std::abs(age)) << neighbour;
        }
        EXPECT_EQ(p.fullMoon.k, p.newMoon.k + 0.5);
        EXPECT_GT(p.fullMoon.dayNumber, p.newMoon.dayNumber);
    }
    // The nearest lunation ignores the evening.
    const double newMoon0 = lunarPhases(2000, LunationMode::nearest).newMoon.dayNumber;
    EXPECT_EQ(lunarPhases(2000, LunationMode::nearest, newMoon0 + 100, 18).newMoon.k, 0);
}

// London, 2024 March 19 at noon: nine days after the new moon of March 10,
// not twenty days before that of April 8; April 5, a waning crescent, is
// three days before the new moon of April 8.
TEST(LunarPhases, TheWorkingDateLiesInItsOwnLunation) {
    struct Case {
        int day, month;
        double newMoonDay, fullMoonDay;  // of the month
        int newMoonMonth;
    };
    for (const Case& c : {Case{19, 3, 10, 25, 3}, Case{5, 4, 8, 23, 4}}) {
        const double day = dateToDayNumber(2024, c.month, c.day);
        const LunationPhases p = lunarPhases(phaseDecimalYear(2024, c.month, c.day), LunationMode::current, day, 18.2);
        const CalendarDate newMoon = dayNumberToDate(p.newMoon.dayNumber);
        const CalendarDate fullMoon = dayNumberToDate(p.fullMoon.dayNumber);
        EXPECT_EQ(newMoon.month, c.newMoonMonth);
        EXPECT_EQ(newMoon.day, c.newMoonDay);
        EXPECT_EQ(fullMoon.day, c.fullMoonDay);
    }
}

TEST(Apsides, ApogeeOf1988October) {
    EXPECT_EQ(apsisIndex(1988, 10, 1), -149);
    const double jde = apogeeJde(1988, 10, 1);  // k = -148.5
    EXPECT_NEAR(jde, 2447442.3543, 1e-4);
    const CalendarDate date = dayNumberToDate(jde - jdOfDayNumberZero);  // 1988 October 7, 20h30m TD
    EXPECT_EQ(date.month, 10);
    EXPECT_EQ(date.day, 7);
    EXPECT_NEAR(date.fraction * 24, 20.5, 1 / 60.0);
}

TEST(Apsides, IndexIsTheNearestPerigee) {
    struct Case {
        int year, month, day;
        double k;
    };
    const Case cases[] = {
        {2000, 1, 1, 0},      // (2000 - 1999.97) x 13.2555 = 0.40
        {1999, 12, 1, -1},    // -0.74
        {1999, 12, 31, 0},    // counted from January 1 over 365.25 days: 1999.9966
        {2016, 11, 14, 224},
        {1988, 10, 1, -149},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(apsisIndex(c.year, c.month, c.day), c.k) << c.year << "-" << c.month << "-" << c.day;
    }
}

TEST(Apsides, KnownPerigeesAndApogeesWithinTwoMinutes) {
    struct Case {
        int year, month, day;  // the date asked for
        bool apogee;
        int utYear, utMonth, utDay, utHour, utMinute;  // the event, UT
    };
    // The apogee found is the one after the perigee nearest the date asked.
    const Case cases[] = {
        {2016, 11, 14, false, 2016, 11, 14, 11, 23},  // the closest perigee since 1948
        {2014, 11, 27, false, 2014, 11, 27, 23, 11},  // near first quarter
        {2017, 9, 13, false, 2017, 9, 13, 16, 4},     // near last quarter
        {2017, 11, 11, true, 2017, 11, 21, 18, 52},
        {2017, 12, 9, true, 2017, 12, 19, 1, 27},
        {2018, 1, 5, true, 2018, 1, 15, 2, 10},
        {2024, 10, 19, true, 2024, 10, 29, 22, 50},
    };
    constexpr double deltaTSeconds = 69;
    for (const Case& c : cases) {
        const double jde = c.apogee ? apogeeJde(c.year, c.month, c.day) : perigeeJde(c.year, c.month, c.day);
        EXPECT_NEAR(jde - jdOfDayNumberZero,
                    tdDayNumber(c.utYear, c.utMonth, c.utDay, c.utHour, c.utMinute, deltaTSeconds), 2 * minute)
            << c.year << "-" << c.month << "-" << c.day << (c.apogee ? " apogee" : " perigee");
    }
}

}  // namespace
}  // namespace lunovis
