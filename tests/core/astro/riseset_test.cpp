#include "astro/riseset.h"

#include <cmath>
#include <functional>
#include <numbers>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "astro/ephemeris_table.h"
#include "astro/moon.h"
#include "astro/sun.h"
#include "base/calendar.h"

namespace lunovis {
namespace {

constexpr double pi = std::numbers::pi;
constexpr double deg = radiansPerDegree;
constexpr double minute = 1.0 / 60;  // hours

RiseSetContext contextAt(const Place& place, int year, int month, int day,
                         SunsetKind sunsetKind = SunsetKind::apparent) {
    RiseSetContext context;
    context.dayNumber = dateToDayNumber(year, month, day);
    context.place = place;
    context.position.workingYear = year;
    context.sunsetKind = sunsetKind;
    return context;
}

const Place equator{0, 0, 0, 0};
const Place north70{70, 20, 15, 0};

// The Sun's geometric altitude (degrees, geocentric, no refraction) at a zone
// time of the working date, from the solar theory on its own.
double sunAltitude(const RiseSetContext& context, double zoneTime) {
    const Place& place = context.place;
    const double ut = zoneTime - place.timeZone / 15;
    const EquatorialPosition sun = sunEquatorial(dateFrame(context.dayNumber), place, PositionSettings{},
                                                 sunPosition(context.dayNumber, ut), ut);
    return equatorialToHorizontal(place, context.position, context.dayNumber, sun.declination / deg,
                                  sun.rightAscension / deg, zoneTime, -1)
        .altitude;
}

TEST(RiseSetHourAngle, CrossingsOfABodyOnTheEquator) {
    struct Case {
        double latitude, alphaHours;
        double rise, set;  // sidereal hours
    };
    const Case cases[] = {
        {0, 0, 18, 6},
        {45, 3, 21, 9},
        {-30, 23, 17, 5},  // both brought back into the day
        {90, 12, 6, 18},   // the pole: the denominator's floor keeps it finite
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "latitude " << c.latitude << " alpha " << c.alphaHours);
        const RiseSetCrossing crossing =
            riseSetHourAngle(c.alphaHours * 15 * deg, 0, 0, Place{c.latitude, 0, 0, 0}, PositionSettings{});
        EXPECT_EQ(crossing.status, risesAndSets);
        EXPECT_NEAR(crossing.riseSidereal, c.rise, 1e-9);
        EXPECT_NEAR(crossing.setSidereal, c.set, 1e-9);
        if (c.latitude != 90) {
            EXPECT_NEAR(crossing.riseAzimuth, pi / 2, 1e-9);
            EXPECT_NEAR(crossing.setAzimuth, 3 * pi / 2, 1e-9);
        }
        EXPECT_FALSE(std::isnan(crossing.riseAzimuth));
    }
}

TEST(RiseSetHourAngle, CircumpolarAndHiddenBodiesKeepThePreviousCrossing) {
    RiseSetCrossing previous;
    previous.riseSidereal = 1.5;
    previous.setSidereal = 13.5;
    previous.riseAzimuth = 1;
    previous.setAzimuth = 5;
    const Place place{70, 0, 0, 0};
    struct Case {
        double declination;
        std::int16_t status;
    };
    for (const Case c : {Case{30, neverSets}, Case{-30, neverRises}}) {
        const RiseSetCrossing crossing = riseSetHourAngle(0, c.declination * deg, 0, place, PositionSettings{}, previous);
        EXPECT_EQ(crossing.status, c.status);
        EXPECT_EQ(crossing.riseSidereal, 1.5);
        EXPECT_EQ(crossing.setSidereal, 13.5);
        EXPECT_EQ(crossing.riseAzimuth, 1);
        EXPECT_EQ(crossing.setAzimuth, 5);
    }
}

TEST(HorizonDip, OnlyWithTheTopocentricPreference) {
    PositionSettings topocentric;
    topocentric.topocentric = 1;
    EXPECT_NEAR(horizonDip(Place{0, 0, 0, 100}, topocentric), 1.93 * 10 / 60, 1e-12);  // 19.3'
    EXPECT_EQ(horizonDip(Place{0, 0, 0, 100}, PositionSettings{}), 0);
    EXPECT_EQ(horizonDip(Place{0, 0, 0, 0}, topocentric), 0);
    EXPECT_EQ(horizonDip(Place{0, 0, 0, -28}, topocentric), 0);  // below sea level: no horizon to dip
}

TEST(SunRiseSet, PolarDayAndNight) {
    SunRiseSet previous;
    previous.sunriseZoneTime = 3;
    previous.sunsetZoneTime = 21;
    struct Case {
        Place place;
        int month, day;
        SunsetKind kind;
        std::int16_t status;
    };
    const Case cases[] = {
        {north70, 6, 25, SunsetKind::apparent, neverSets},
        {north70, 6, 25, SunsetKind::geometric, neverSets},
        {north70, 12, 24, SunsetKind::apparent, neverRises},
        {north70, 12, 24, SunsetKind::geometric, neverRises},
        {{-70, -60, -45, 0}, 6, 25, SunsetKind::apparent, neverRises},
        {{-70, -60, -45, 0}, 12, 24, SunsetKind::apparent, neverSets},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.place.latitude << " " << c.month << "-" << c.day << " "
                                        << static_cast<int>(c.kind));
        const SunRiseSet sun = sunRiseSet(contextAt(c.place, 2024, c.month, c.day, c.kind), 2, previous);
        EXPECT_EQ(sun.sunStatus, c.status);
        EXPECT_EQ(double(sun.sunriseZoneTime), 3);
        EXPECT_EQ(double(sun.sunsetZoneTime), 21);
    }
}

// At the times found the Sun's centre stands at the altitude sought: 50'
// down for the apparent sunrise and sunset, on the horizon for the
// geometric ones, lower by the dip for a raised observer.
TEST(SunRiseSet, TheSunStandsAtTheAltitudeSought) {
    struct Case {
        const char* name;
        Place place;
        int year, month, day;
        SunsetKind kind;
        int topocentric;
        double altitude;  // degrees
    };
    const Case cases[] = {
        {"equator", equator, 2024, 3, 20, SunsetKind::apparent, 0, -50.0 / 60},
        {"equator", equator, 2024, 3, 20, SunsetKind::geometric, 0, 0},
        {"equator 100 m", {0, 0, 0, 100}, 2024, 3, 20, SunsetKind::geometric, 1, -19.3 / 60},
        {"London", {51.4769, -0.0005, 0, 0}, 2023, 6, 21, SunsetKind::apparent, 0, -50.0 / 60},
        {"Mecca", {21.4225, 39.8262, 45, 300}, 1990, 7, 15, SunsetKind::apparent, 0, -50.0 / 60},
        {"Tokyo", {35.68, 139.69, 135, 40}, 2050, 12, 1, SunsetKind::geometric, 1, -1.93 * std::sqrt(40.0) / 60},
        {"Cape Town", {-33.9249, 18.4241, 30, 0}, 1915, 4, 22, SunsetKind::apparent, 0, -50.0 / 60},
        {"Anchorage", {61.2181, -149.9003, -135, 0}, 2010, 12, 21, SunsetKind::geometric, 0, 0},
        {"Reykjavik", {64.1466, -21.9426, 0, 0}, 2024, 6, 1, SunsetKind::apparent, 0, -50.0 / 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RiseSetContext context = contextAt(c.place, c.year, c.month, c.day, c.kind);
        context.position.topocentric = c.topocentric;
        const SunRiseSet sun = sunRiseSet(context, 2);
        ASSERT_EQ(sun.sunStatus, risesAndSets);
        EXPECT_NEAR(sunAltitude(context, sun.sunriseZoneTime), c.altitude, 0.01);
        EXPECT_NEAR(sunAltitude(context, sun.sunsetZoneTime), c.altitude, 0.01);
        EXPECT_LT(sun.sunriseZoneTime, sun.sunsetZoneTime);
        EXPECT_NEAR(sun.sunriseUt, sun.sunriseZoneTime - c.place.timeZone / 15, 1e-9);
        EXPECT_NEAR(sun.sunsetUt, sun.sunsetZoneTime - c.place.timeZone / 15, 1e-9);
        EXPECT_EQ(double(sun.sunsetShown), double(sun.sunsetZoneTime));  // local-time mode
    }
}

// At the equator at an equinox the Sun goes down at 15 degrees an hour:
// 50' take 3.33 minutes, the 19.3' dip of 100 m 1.29 minutes and 5 degrees 20.
TEST(SunRiseSet, ApparentDipAndDepressionAtTheEquator) {
    const RiseSetContext geometric = contextAt(equator, 2024, 3, 20, SunsetKind::geometric);
    const SunRiseSet centre = sunRiseSet(geometric, 2);

    const SunRiseSet apparent = sunRiseSet(contextAt(equator, 2024, 3, 20, SunsetKind::apparent), 2);
    EXPECT_NEAR((apparent.sunsetZoneTime - centre.sunsetZoneTime) / minute, 50.0 / 15, 0.03);
    EXPECT_NEAR((centre.sunriseZoneTime - apparent.sunriseZoneTime) / minute, 50.0 / 15, 0.03);

    RiseSetContext raised = geometric;
    raised.place.height = 100;
    EXPECT_EQ(double(sunRiseSet(raised, 2).sunsetZoneTime), double(centre.sunsetZoneTime));  // no dip without topocentric
    raised.position.topocentric = 1;
    const SunRiseSet dipped = sunRiseSet(raised, 2);
    EXPECT_NEAR((dipped.sunsetZoneTime - centre.sunsetZoneTime) / minute, 19.3 / 15, 0.02);
    EXPECT_NEAR((centre.sunriseZoneTime - dipped.sunriseZoneTime) / minute, 19.3 / 15, 0.02);

    const SunDepression depression = sunDepressionTime(geometric, 2);
    EXPECT_EQ(depression.status, risesAndSets);
    EXPECT_NEAR((depression.zoneTime - centre.sunsetZoneTime) / minute, 20, 0.3);
    EXPECT_NEAR(sunAltitude(geometric, depression.zoneTime), -5, 0.01);
    // The dip is taken off again: the Sun is 5 degrees below the true horizon.
    EXPECT_NEAR(sunDepressionTime(raised, 2).zoneTime, depression.zoneTime, 1e-9);
}

// Far north in summer the Sun sets but never gets 5 degrees down, and at 70
// degrees it does not set at all; in the polar night it still gets that
// deep below the horizon and climbs back, so the instant exists.
TEST(SunDepressionTime, HasItsOwnStatus) {
    struct Case {
        Place place;
        int month, day;
        std::int16_t sunStatus, depressionStatus;
    };
    const Case cases[] = {
        {{63, 10, 15, 0}, 6, 21, risesAndSets, neverSets},
        {north70, 6, 25, neverSets, neverSets},
        {north70, 12, 24, neverRises, risesAndSets},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.place.latitude << " " << c.month << "-" << c.day);
        const RiseSetContext context = contextAt(c.place, 2024, c.month, c.day);
        EXPECT_EQ(sunRiseSet(context, 2).sunStatus, c.sunStatus);
        const SunDepression depression = sunDepressionTime(context, 2);
        EXPECT_EQ(depression.status, c.depressionStatus);
        if (depression.status == risesAndSets) {
            EXPECT_NEAR(sunAltitude(context, depression.zoneTime), -5, 0.01);
        }
    }
}

TEST(SunRiseSet, OnePassIsAlreadyClose) {
    const RiseSetContext context = contextAt(Place{48.85, 2.35, 15, 35}, 2024, 10, 5);
    const SunRiseSet one = sunRiseSet(context, 1);
    const SunRiseSet two = sunRiseSet(context, 2);
    EXPECT_NEAR(one.sunriseZoneTime, two.sunriseZoneTime, 0.2 * minute);
    EXPECT_NEAR(one.sunsetZoneTime, two.sunsetZoneTime, 0.2 * minute);
}

// Berlin in summer: in local-time mode the moonrise is clock time, the
// sunrise zone time; in UT mode both are universal time.
TEST(RiseSetTimes, SummerTimeInLocalTimeMode) {
    RiseSetContext summer = contextAt(Place{52.52, 13.40, 15, 34}, 2024, 7, 20);
    summer.summerTimeActive = 1;
    RiseSetContext ut = summer;
    ut.timeMode = TimeMode::universal;
    RiseSetContext winter = summer;
    winter.summerTimeActive = 0;

    const SunRiseSet sunLocal = sunRiseSet(summer, 2);
    const SunRiseSet sunUt = sunRiseSet(ut, 2);
    const SunRiseSet sunWinter = sunRiseSet(winter, 2);
    EXPECT_NEAR(sunLocal.sunriseZoneTime, sunUt.sunriseUt + 1, 1e-9);
    EXPECT_NEAR(sunLocal.sunriseZoneTime, sunWinter.sunriseZoneTime, 1e-9);
    EXPECT_EQ(double(sunLocal.sunsetShown), double(sunLocal.sunsetZoneTime));
    EXPECT_EQ(double(sunUt.sunsetShown), double(sunUt.sunsetUt));

    const MoonRiseSet moonLocal = moonRiseSet(summer);
    const MoonRiseSet moonUt = moonRiseSet(ut);
    const MoonRiseSet moonWinter = moonRiseSet(winter);
    ASSERT_EQ(moonLocal.moonStatus, risesAndSets);
    EXPECT_NEAR(moonLocal.moonriseTime, std::fmod(moonUt.moonriseTime + 2, 24), 1e-9);
    EXPECT_NEAR(moonLocal.moonsetTime, std::fmod(moonUt.moonsetTime + 2, 24), 1e-9);
    EXPECT_NEAR(moonLocal.moonriseTime - moonWinter.moonriseTime, 1, 0.5 * minute);
}

// The Moon's centre at the times found stands at parallax - semi-diameter -
// 34' (the upper limb on the horizon seen from the surface), and the
// azimuths are those of that place.
TEST(MoonRiseSet, TheMoonStandsAtTheAltitudeSought) {
    struct Case {
        const char* name;
        Place place;
        int year, month, day;
    };
    const Case cases[] = {
        {"Greenwich", {51.4769, -0.0005, 0, 0}, 2024, 4, 8},
        {"Mecca", {21.4225, 39.8262, 45, 300}, 2023, 3, 23},
        {"Jakarta", {-6.2088, 106.8456, 105, 8}, 1990, 1, 30},
        {"Santiago", {-33.4489, -70.6693, -60, 570}, 2005, 10, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RiseSetContext context = contextAt(c.place, c.year, c.month, c.day);
        context.timeMode = TimeMode::universal;
        const MoonRiseSet moon = moonRiseSet(context);
        ASSERT_EQ(moon.moonStatus, risesAndSets);
        EXPECT_EQ(moon.risesNextDay, 0);
        EXPECT_EQ(moon.setsNextDay, 0);
        struct Event {
            double ut, azimuth;
        };
        for (const Event event : {Event{moon.moonriseTime, moon.moonriseAzimuth},
                                  Event{moon.moonsetTime, moon.moonsetAzimuth}}) {
            // The UT of the zone-time day: it may fall on the day before 0h UT.
            double ut = event.ut;
            if (ut + c.place.timeZone / 15 > 24) ut -= 24;
            if (ut + c.place.timeZone / 15 < 0) ut += 24;
            const MoonPosition position = moonPosition(context.dayNumber, ut);
            const DateFrame frame = dateFrame(context.dayNumber);
            const EquatorialPosition p = eclipticToEquatorial(
                frame, context.place, context.position, position.eclipticLongitude + frame.nutation.longitude * deg,
                position.eclipticLatitude, ut, EquatorialMode::geocentric, 0);
            const HorizontalPosition h =
                equatorialToHorizontal(context.place, context.position, context.dayNumber, p.declination / deg,
                                       reduceDegrees(p.rightAscension / deg), ut + c.place.timeZone / 15, -1);
            const double parallax = position.horizontalParallax;
            const double sought = parallax - 0.27249 * std::sin(parallax) - 0.0098902;
            EXPECT_NEAR(h.altitude, sought / deg, 0.05);
            EXPECT_NEAR(h.azimuth, event.azimuth / deg, 0.1);
        }
        EXPECT_LT(moon.moonriseAzimuth, pi);  // rising in the east
        EXPECT_GT(moon.moonsetAzimuth, pi);
    }
}

// Greenwich, April 2024: the Moon sets at 23.25h on the 11th and 0.59h on
// the 13th, and rises at 22.83h on the 26th and 0.02h on the 28th.  On the
// days between, the passes wander off to the neighbouring day's event and
// the jump is reported.
TEST(MoonRiseSet, ADayWithoutTheEventIsFlagged) {
    RiseSetContext context = contextAt(Place{51.4769, -0.0005, 0, 0}, 2024, 4, 12);
    context.timeMode = TimeMode::universal;
    const MoonRiseSet noSetting = moonRiseSet(context);
    EXPECT_EQ(noSetting.risesNextDay, 0);
    EXPECT_EQ(noSetting.setsNextDay, 1);
    context.dayNumber = dateToDayNumber(2024, 4, 27);
    const MoonRiseSet noRising = moonRiseSet(context);
    EXPECT_EQ(noRising.risesNextDay, 1);
    EXPECT_EQ(noRising.setsNextDay, 0);
}

// Each result depends only on its own inputs: the Sun's computations leave
// the Moon's results as they were, and the other way round.
TEST(RiseSetTimes, SunAndMoonLeaveEachOtherAlone) {
    const RiseSetContext context = contextAt(Place{30.04, 31.24, 30, 23}, 2024, 3, 11);
    const MoonRiseSet moonBefore = moonRiseSet(context);
    const SunRiseSet sunBefore = sunRiseSet(context, 2);
    sunDepressionTime(context, 2);
    const MoonRiseSet moonAfter = moonRiseSet(context);
    const SunRiseSet sunAfter = sunRiseSet(context, 2);
    EXPECT_EQ(moonAfter.moonStatus, moonBefore.moonStatus);
    EXPECT_EQ(moonAfter.moonriseTime, moonBefore.moonriseTime);
    EXPECT_EQ(moonAfter.moonsetTime, moonBefore.moonsetTime);
    EXPECT_EQ(moonAfter.moonriseAzimuth, moonBefore.moonriseAzimuth);
    EXPECT_EQ(moonAfter.moonsetAzimuth, moonBefore.moonsetAzimuth);
    EXPECT_EQ(moonAfter.risesNextDay, moonBefore.risesNextDay);
    EXPECT_EQ(moonAfter.setsNextDay, moonBefore.setsNextDay);
    EXPECT_EQ(double(sunAfter.sunriseZoneTime), double(sunBefore.sunriseZoneTime));
    EXPECT_EQ(sunAfter.sunsetUt, sunBefore.sunsetUt);
}

// Engines refine the sunset (or the sunrise) alone, first with one pass and
// then with two, and the thread carries what it found from one request to
// the next: every result must be the one a fresh thread computes, whatever
// was asked before, for the same place or for one that differs in a single
// input.
TEST(SunRiseSet, ACrossingRefinedAloneIsTheSameWhateverWasAskedBefore) {
    const EphemerisTable table(dateToDayNumber(2024, 3, 11));
    RiseSetContext cairo = contextAt(Place{30.04, 31.24, 30, 23}, 2024, 3, 11);
    cairo.position.topocentric = 1;  // the height dips the horizon
    const std::vector<std::function<void(RiseSetContext&)>> changes = {
        [](RiseSetContext&) {},
        [](RiseSetContext& c) { c.place.latitude += 1; },
        [](RiseSetContext& c) { c.place.longitude += 1; },
        [](RiseSetContext& c) { c.place.timeZone = 37.5; },  // noon in the same whole hour of UT
        [](RiseSetContext& c) { c.place.height = 800; },
        [](RiseSetContext& c) { c.dayNumber += 1; },
        [](RiseSetContext& c) { c.position.workingYear = 2023; },
        [](RiseSetContext& c) { c.position.topocentric = 0; },
        [](RiseSetContext& c) { c.summerTimeActive = 1; },
        [](RiseSetContext& c) { c.timeMode = TimeMode::universal; },
        [](RiseSetContext& c) { c.sunsetKind = SunsetKind::geometric; },
        [](RiseSetContext& c) { c.refine = SunRefinement::sunriseOnly; },
        [](RiseSetContext& c) { c.refine = SunRefinement::both; },
        [&](RiseSetContext& c) { c.position.ephemeris = c.position.ephemeris ? nullptr : &table; },
    };
    const auto expectFresh = [](const RiseSetContext& context, int passes) {
        SunRiseSet fresh;
        std::thread([&] { fresh = sunRiseSet(context, passes); }).join();
        const SunRiseSet asked = sunRiseSet(context, passes);
        EXPECT_EQ(asked.sunStatus, fresh.sunStatus);
        EXPECT_EQ(double(asked.sunriseZoneTime), double(fresh.sunriseZoneTime));
        EXPECT_EQ(double(asked.sunsetZoneTime), double(fresh.sunsetZoneTime));
        EXPECT_EQ(asked.sunsetUt, fresh.sunsetUt);
        EXPECT_EQ(asked.ambiguousConversion, fresh.ambiguousConversion);
    };
    for (const SunRefinement refine : {SunRefinement::sunsetOnly, SunRefinement::sunriseOnly}) {
        for (const bool tabulated : {false, true}) {
            RiseSetContext context = cairo;
            context.refine = refine;
            context.position.ephemeris = tabulated ? &table : nullptr;
            for (std::size_t i = 0; i < changes.size(); ++i) {
                RiseSetContext before = context;
                changes[i](before);
                for (const int earlier : {1, 2}) {
                    for (const int passes : {1, 2}) {
                        SCOPED_TRACE(testing::Message() << "refine " << int(refine) << " tabulated " << tabulated
                                                        << " change " << i << ": " << earlier << " then " << passes
                                                        << " passes");
                        expectFresh(before, earlier);
                        expectFresh(context, passes);
                    }
                }
                sunDepressionTime(before, 1);
                expectFresh(context, 2);
            }
        }
    }
}

}  // namespace
}  // namespace lunovis
