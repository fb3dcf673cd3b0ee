// Evenings whose Moon sets after the place's midnight, and mornings whose
// Moon rose before the midnight that starts the date: the lag, the best time
// and Yallop's and Odeh's tests follow the Moon to its real setting (rising),
// held to an independent ephemeris.
#include <cmath>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "astro/riseset.h"
#include "base/calendar.h"
#include "visibility/criteria.h"
#include "visibility/sighting.h"

namespace lunovis {
namespace {

// The same definitions of rising and setting give the same times within
// seconds; the instant q and V are taken at rests on the lag, so they are
// held a shade less tightly than Yallop's test at sunset (0.005).
constexpr double lagToleranceMinutes = 0.25;
constexpr double qTolerance = 0.01;
constexpr double vTolerance = 0.01;

// The evening (morning) of a local date at a place on its own clock: the
// standard zone and the summer hour kept that day.
struct Row {
    const char* place;
    double latitude, longitude;  // degrees, north and east +
    int zoneHours, summerHour;
    int year, month, day;
    double sunUt;       // apparent sunset (sunrise), UT hours from 0h UT of the date
    double moonClock;   // the Moon's setting after it (rising before it), clock hours from 0h of the date
    double lagMinutes;  // moonset - sunset (sunrise - moonrise)
    double q, v;        // Yallop's q and Odeh's V at the best time
};

// Made by tools/make_midnight_moonset_reference.py with PyEphem 4.1.4: the
// Moon's real setting found by a root search on PyEphem's places (its centre
// at the geocentric altitude of the program's definition), q and V from
// PyEphem's geocentric and topocentric places at sunset + 4/9 of the lag
// after Yallop's and Odeh's published formulas.  Every Moon here sets after
// 0h of the next date on the place's clock.
constexpr Row evenings[] = {
    {"Brest", 48.3903, -4.4863, 1, 1, 2020, 6, 23, 20.3892, 24.4945, 126.31, 1.8404, 21.7935},
    {"Brest", 48.3903, -4.4863, 1, 1, 2024, 6, 7, 20.2759, 24.0493, 106.40, 0.6564, 9.9623},
    {"Brest", 48.3903, -4.4863, 1, 1, 2030, 6, 3, 20.2155, 24.0049, 107.36, 1.3399, 16.9030},
    {"Nantes", 47.2184, -1.5536, 1, 1, 2020, 6, 23, 20.1047, 24.2138, 126.55, 1.8903, 22.2811},
    {"Nantes", 47.2184, -1.5536, 1, 1, 2023, 6, 20, 20.0945, 24.4271, 139.96, 1.8592, 22.0436},
    {"Nantes", 47.2184, -1.5536, 1, 1, 2027, 6, 6, 19.9731, 24.2060, 133.98, 1.7735, 21.0097},
    {"Galway", 53.2707, -9.0568, 0, 1, 2020, 6, 23, 21.1338, 24.1932, 123.56, 1.5787, 19.2287},
    {"Galway", 53.2707, -9.0568, 0, 1, 2024, 5, 9, 20.3358, 24.0105, 160.48, 1.4402, 17.7023},
    {"Galway", 53.2707, -9.0568, 0, 1, 2028, 5, 26, 20.7777, 24.4306, 159.18, 1.9679, 23.0333},
    {"Bergen", 60.3913, 5.3221, 1, 1, 2020, 5, 24, 20.5873, 24.7296, 128.54, 0.6836, 10.3723},
    {"Bergen", 60.3913, 5.3221, 1, 1, 2025, 5, 28, 20.7184, 26.1955, 208.63, 0.9963, 13.3606},
    {"Bergen", 60.3913, 5.3221, 1, 1, 2030, 6, 3, 20.8960, 24.4377, 92.51, 0.6456, 10.0818},
    {"Trondheim", 63.4305, 10.3951, 1, 1, 2020, 5, 24, 20.8053, 25.0966, 137.48, 0.4842, 8.4184},
    {"Trondheim", 63.4305, 10.3951, 1, 1, 2028, 5, 24, 20.8085, 24.5654, 105.41, -0.5164, -1.5935},
    {"Trondheim", 63.4305, 10.3951, 1, 1, 2030, 5, 4, 19.7738, 24.7145, 176.44, 0.9207, 12.7412},
    {"Reykjavik", 64.1355, -21.8954, 0, 0, 2021, 5, 13, 22.5240, 25.3614, 170.24, 0.5845, 9.4251},
    {"Reykjavik", 64.1355, -21.8954, 0, 0, 2029, 5, 14, 22.5820, 25.0102, 145.69, 0.0406, 3.9754},
    {"Reykjavik", 64.1355, -21.8954, 0, 0, 2030, 5, 4, 22.0249, 25.1497, 187.49, 0.9693, 13.2331},
    {"Edmonton", 53.5461, -113.4938, -7, 1, 2020, 5, 24, 27.7237, 24.0397, 138.96, 1.4460, 17.9037},
    {"Edmonton", 53.5461, -113.4938, -7, 1, 2024, 5, 9, 27.3258, 24.4065, 184.85, 1.8831, 22.1215},
    {"Edmonton", 53.5461, -113.4938, -7, 1, 2029, 5, 15, 27.4880, 24.1398, 159.11, 1.7698, 21.1194},
    {"Anchorage", 61.2181, -149.9003, -9, 1, 2021, 5, 12, 30.5815, 24.1920, 96.63, 0.0431, 4.0257},
    {"Anchorage", 61.2181, -149.9003, -9, 1, 2026, 5, 16, 30.7432, 24.4375, 101.66, -0.2959, 0.4707},
    {"Anchorage", 61.2181, -149.9003, -9, 1, 2030, 5, 4, 30.2232, 25.3304, 186.43, 1.4850, 18.3536},
    {"Fairbanks", 64.8378, -147.7164, -9, 1, 2027, 5, 6, 30.6326, 25.6743, 182.50, 0.0269, 3.7002},
    {"Fairbanks", 64.8378, -147.7164, -9, 1, 2030, 5, 3, 30.4763, 25.0173, 152.46, 0.3425, 6.9877},
    {"Fairbanks", 64.8378, -147.7164, -9, 1, 2030, 5, 4, 30.5334, 26.0940, 213.64, 1.2554, 16.0970},
    {"Whitehorse", 60.7212, -135.0568, -7, 0, 2020, 5, 23, 29.9747, 24.3949, 85.21, -0.0101, 3.4851},
    {"Whitehorse", 60.7212, -135.0568, -7, 0, 2026, 5, 16, 29.6833, 24.2168, 92.01, -0.3383, 0.0549},
    {"Whitehorse", 60.7212, -135.0568, -7, 0, 2030, 5, 4, 29.1801, 25.2126, 181.95, 1.4678, 18.1779},
};
// The mornings of the old crescent, from the same script: the Moon rose on
// the day before the date.
constexpr Row mornings[] = {
    {"Trondheim", 63.4305, 10.3951, 1, 1, 2027, 7, 2, 1.2089, -0.2349, 206.63, 0.7831, 11.3485},
    {"Reykjavik", 64.1355, -21.8954, 0, 0, 2024, 7, 3, 3.1777, -0.0551, 193.97, 1.1899, 15.4585},
    {"Fairbanks", 64.8378, -147.7164, -9, 1, 2027, 7, 1, 11.1809, -0.3720, 213.18, 1.2002, 15.5636},
};

EveningContext eveningAt(double latitude, double longitude, int zoneHours, int summerHour, int year, int month,
                         int day, bool morning = false) {
    EveningContext evening;
    evening.sky.dayNumber = dateToDayNumber(year, month, day);
    evening.sky.place = Place{latitude, longitude, zoneHours * 15.0, 0};
    evening.sky.position.workingYear = year;
    evening.sky.summerTimeActive = summerHour;
    evening.yallopMoment = YallopMoment::bestTime;
    evening.morning = morning;
    return evening;
}

EveningContext contextOf(const Row& row, bool morning) {
    return eveningAt(row.latitude, row.longitude, row.zoneHours, row.summerHour, row.year, row.month, row.day,
                     morning);
}

CriterionVerdict judged(Criterion criterion, const EveningContext& evening) {
    const EveningContext e = criterionEvening(criterion, evening);
    const EveningSighting sighting = computeSightingQuantities(e, true);
    return evaluateCriterion(criterion, e.sky.place.latitude, e, sighting.sunset, sighting.quantities);
}

void expectAsReference(const Row& row, bool morning) {
    SCOPED_TRACE(testing::Message() << row.place << " " << row.year << "-" << row.month << "-" << row.day
                                    << (morning ? " morning" : " evening"));
    const EveningContext evening = contextOf(row, morning);
    const SunRiseSet sun = sunRiseSet(evening.sky, 2);
    ASSERT_EQ(sun.sunStatus, risesAndSets);
    EXPECT_NEAR(horizonEventUt(evening, sun), row.sunUt, 1.0 / 60);
    const std::optional<double> moon = eveningMoonset(evening, sun, moonRiseSet(evening.sky));
    ASSERT_TRUE(moon.has_value());
    EXPECT_NEAR(*moon, row.moonClock, lagToleranceMinutes / 60);

    const CriterionVerdict yallop = judged(yallopCriterion, evening);
    ASSERT_TRUE(yallop.sunsetMoonsetLag.has_value());
    EXPECT_NEAR(*yallop.sunsetMoonsetLag * 60, row.lagMinutes, lagToleranceMinutes);
    ASSERT_TRUE(yallop.yallopQ.has_value());
    EXPECT_NEAR(double(*yallop.yallopQ), row.q, qTolerance);

    const CriterionVerdict odeh = judged(odehCriterion, evening);
    ASSERT_TRUE(odeh.odehV.has_value());
    EXPECT_NEAR(*odeh.odehV, row.v, vTolerance);
}

TEST(MidnightMoonset, EveningsJudgedAtTheMoonsRealSetting) {
    for (const Row& row : evenings) expectAsReference(row, false);
}

TEST(MidnightMoonset, MorningsJudgedFromTheMoonsRealRising) {
    for (const Row& row : mornings) expectAsReference(row, true);
}

// Where the date's own moonset follows the sunset it is the evening's, to
// the last bit, in either time scale; a Moon down at sunset keeps the date's
// moonset before it and a negative lag.
TEST(MidnightMoonset, TheDatesMoonsetStaysWhereItIsTheEveningsOrTheMoonIsDown) {
    struct Case {
        const char* name;
        double latitude, longitude;
        int zoneHours, year, month, day;
        bool moonDown;
    };
    const Case cases[] = {
        {"Mecca, a crescent 52 minutes behind the Sun", 21.4225, 39.8262, 3, 2024, 4, 9, false},
        {"Mecca, the Moon setting first", 21.4225, 39.8262, 3, 2024, 4, 8, true},
        {"Brest in the winter", 48.3903, -4.4863, 1, 2024, 1, 12, false},
        {"Brest the day before the conjunction", 48.3903, -4.4863, 1, 2024, 6, 5, true},
    };
    for (const Case& c : cases) {
        for (const int timeMode : {0, 1}) {
            SCOPED_TRACE(testing::Message() << c.name << (timeMode == 1 ? " UT" : " LT"));
            EveningContext evening = eveningAt(c.latitude, c.longitude, c.zoneHours, 0, c.year, c.month, c.day);
            evening.sky.timeMode = timeMode == 1 ? TimeMode::universal : TimeMode::local;
            const SunRiseSet sun = sunRiseSet(evening.sky, 2);
            const MoonRiseSet moon = moonRiseSet(evening.sky);
            ASSERT_EQ(moon.moonStatus, risesAndSets);
            ASSERT_EQ(moon.setsNextDay, 0);
            const double sunset = timeMode == 1 ? sun.sunsetUt : double(sun.sunsetZoneTime);
            EXPECT_EQ(moon.moonsetTime < sunset, c.moonDown);
            EXPECT_EQ(eveningMoonset(evening, sun, moon), moon.moonsetTime);
            EXPECT_EQ(sunsetMoonsetLag(evening, sun, moon), moon.moonsetTime - sunset);
        }
    }
}

// The Moon a first estimate at noon finds never setting (62 N, 120 W on
// 2025 June 25) sets at 23:41:47 on the clock (PyEphem, as the table above);
// the Moon at Reykjavik on 2024 May 9 stays up all night (PyEphem: lowest at
// 1.3 degrees), so the evening has no lag, where the date's early moonset
// gave -1,306 minutes.
TEST(MidnightMoonset, AMoonUpAtSunsetWhateverTheDatesStatus) {
    const EveningContext yukon = eveningAt(62, -120, -8, 0, 2025, 6, 25);
    const SunRiseSet yukonSun = sunRiseSet(yukon.sky, 2);
    const MoonRiseSet yukonMoon = moonRiseSet(yukon.sky);
    EXPECT_EQ(yukonMoon.moonStatus, neverSets);
    const std::optional<double> setting = eveningMoonset(yukon, yukonSun, yukonMoon);
    ASSERT_TRUE(setting.has_value());
    EXPECT_NEAR(*setting, 23.6963, lagToleranceMinutes / 60);
    EXPECT_TRUE(judged(yallopCriterion, yukon).sunsetMoonsetLag.has_value());

    const EveningContext reykjavik = eveningAt(64.1355, -21.8954, 0, 0, 2024, 5, 9);
    const SunRiseSet sun = sunRiseSet(reykjavik.sky, 2);
    const MoonRiseSet moon = moonRiseSet(reykjavik.sky);
    ASSERT_EQ(moon.moonStatus, risesAndSets);
    ASSERT_LT(moon.moonsetTime, 1.0);  // the date's moonset is the early morning's
    const MoonStay stay = moonStayAt(reykjavik.sky, sun.sunsetZoneTime, false);
    EXPECT_TRUE(stay.up);
    EXPECT_FALSE(stay.end.has_value());
    EXPECT_FALSE(sunsetMoonsetLag(reykjavik, sun, moon).has_value());
    for (const Criterion criterion : {yallopCriterion, odehCriterion}) {
        const CriterionVerdict verdict = judged(criterion, reykjavik);
        EXPECT_FALSE(verdict.sunsetMoonsetLag.has_value());
    }
}

}  // namespace
}  // namespace lunovis
