#include "astro/physical.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

#include "base/calendar.h"
#include "support/reference_fixture.h"

namespace lunovis {
namespace {

using test::Largest;
using test::number;
using test::wrapped;

constexpr double pi = std::numbers::pi;
constexpr double deg = radiansPerDegree;
constexpr double jdeOfDayNumberZero = 2415020;

// The results in degrees, so that differences read as degrees.
struct Degrees {
    double l, b, physicalL, physicalB, p, sunL, sunB, colongitude;
};
Degrees inDegrees(const LunarPhysicalEphemeris& e) {
    return {librationLongitude(e) / deg,
            librationLatitude(e) / deg,
            e.physicalLibrationLongitude / deg,
            e.physicalLibrationLatitude / deg,
            e.axisPositionAngle / deg,
            reduceDegrees((e.sunOpticalLongitude + e.sunPhysicalLongitude) / deg),
            (e.sunOpticalLatitude + e.sunPhysicalLatitude) / deg,
            e.sunColongitude};
}

// The inputs as the close-up prepares them for an instant `hours` UT after
// 0h of the date whose day number is day: the positions, the nutation, and
// the Moon's conversion without the shift to the observer.
struct Inputs {
    InstantTimes times;
    MoonPosition moon;
    SunPosition sun;
    DateFrame frame;
    EquatorialPosition moonPlace;  // geocentric, geometric
};
Inputs inputsAt(double day, double hours, const Place& place, const PositionSettings& position) {
    Inputs in;
    in.times.dayNumber = day;
    in.times.universalTime = hours;
    in.times.zoneTime = hours + place.timeZone / 15;
    in.moon = moonPosition(day, hours);
    in.frame = dateFrame(day);
    in.sun = sunPosition(day, hours);
    in.moonPlace = eclipticToEquatorial(in.frame, place, position, in.moon.eclipticLongitude, in.moon.eclipticLatitude,
                                        hours, EquatorialMode::geocentric, 0);
    return in;
}

LunarPhysicalEphemeris ephemerisAt(double day, double hours, const Place& place = {},
                                   const PositionSettings& position = {}) {
    const Inputs in = inputsAt(day, hours, place, position);
    return physicalEphemeris(in.times, in.moon, in.sun, in.frame, in.moonPlace, place, position);
}

// An instant in dynamical time (day number) as the date's 0h and the hours after it.
struct Instant {
    double day, hours;
};
Instant instantOf(double dayNumber) {
    const double day = std::floor(dayNumber - 0.5) + 0.5;
    return {day, (dayNumber - day) * 24};
}

// Meeus's example of 1992 April 12, 0h TD, from his Moon of that instant:
// geometric longitude 133.162655, latitude -3.229126, distance 368409.7 km,
// nutation in longitude 0.004610, true obliquity 23.440636, apparent
// alpha 134.688470 and delta 13.768368.  The Sun is the program's own,
// less the 20.5" of aberration that the example's apparent Sun carries.
TEST(PhysicalEphemeris, WorkedExample) {
    const double day = dateToDayNumber(1992, 4, 12);
    InstantTimes times;
    times.dayNumber = day;
    MoonPosition moon;
    moon.eclipticLongitude = 133.162655 * deg;
    moon.eclipticLatitude = -3.229126 * deg;
    moon.horizontalParallax = std::asin(6378.14 / 368409.7);
    DateFrame frame;
    frame.nutation.longitude = 0.004610;
    frame.obliquity = 23.440636;
    EquatorialPosition moonPlace;
    moonPlace.geocentricRightAscension = 134.688470 * deg;
    moonPlace.geocentricDeclination = 13.768368 * deg;
    SunPosition sun = sunPosition(day, 0);
    sun.trueLongitude -= 0.00569 * deg;

    const LunarPhysicalEphemeris e =
        physicalEphemeris(times, moon, sun, frame, moonPlace, Place{}, PositionSettings{});
    EXPECT_NEAR(e.opticalLibrationLongitude / deg, -1.206, 0.0006);
    EXPECT_NEAR(e.opticalLibrationLatitude / deg, 4.194, 0.0006);
    EXPECT_NEAR(e.physicalLibrationLongitude / deg, -0.025, 0.0006);
    EXPECT_NEAR(e.physicalLibrationLatitude / deg, 0.006, 0.0006);
    const Degrees d = inDegrees(e);
    EXPECT_NEAR(d.l, -1.23, 0.006);
    EXPECT_NEAR(d.b, 4.20, 0.006);
    EXPECT_NEAR(d.p, 15.08, 0.006);
    EXPECT_NEAR(d.sunL, 67.89, 0.006);
    EXPECT_NEAR(d.sunB, 1.46, 0.006);
    EXPECT_NEAR(d.colongitude, 22.11, 0.006);
}

// The reference's librations are the geocentric totals l' + l'' and
// b' + b'' (the observer's correction off); its colongitude leaves out the
// physical libration of the Sun's place, below 0.04 degree.
TEST(PhysicalEphemeris, AgreesWithTheReference) {
    constexpr double tolerance = 0.2;  // degrees
    const auto& rows = test::referenceRows("POS");
    ASSERT_GT(rows.size(), 50u);
    Largest longitude{"libration_long_deg"}, latitude{"libration_lat_deg"}, colongitude{"colongitude_deg"};
    for (const auto& row : rows) {
        SCOPED_TRACE(test::joined(row));
        const double day = dateToDayNumber(std::stoi(row[1]), std::stoi(row[2]), std::stoi(row[3]));
        const Degrees d = inDegrees(ephemerisAt(day, number(row[4])));
        const double dl = wrapped(d.l, number(row[10]), 360);
        const double db = d.b - number(row[11]);
        const double dc = wrapped(d.colongitude, number(row[12]), 360);
        EXPECT_NEAR(dl, 0, tolerance);
        EXPECT_NEAR(db, 0, tolerance);
        EXPECT_NEAR(dc, 0, tolerance);
        longitude.see(dl);
        latitude.see(db);
        colongitude.see(dc);
    }
}

// The Moon's minus the Sun's geometric longitude, degrees.
double elongationInLongitude(const Instant& at) {
    const SunPosition sun = sunPosition(at.day, at.hours);
    return reduceDegrees((moonPosition(at.day, at.hours).eclipticLongitude - sun.trueLongitude) / deg);
}

// At new moon, first quarter, full moon and last quarter the morning
// terminator lies near longitude 180, 0 (the disc's centre), 270 and 90: the
// colongitude is near 270, 0, 90 and 180, less the libration in longitude
// that turns the disc's centre away from longitude 0.
TEST(PhysicalEphemeris, ColongitudeAtThePhases) {
    constexpr double meanElongationRate = 360 / 29.530588853;  // degrees a day
    const auto& phases = test::referenceRows("PHASE");
    ASSERT_GT(phases.size(), 50u);
    Largest largest{"phase_colongitude_deg"};
    for (const auto& row : phases) {
        if (row[1] != "new") continue;
        const double newMoon = number(row[2]) - jdeOfDayNumberZero;
        for (const double phase : {0.0, 90.0, 180.0, 270.0}) {
            SCOPED_TRACE(test::joined(row) + std::to_string(phase));
            // The instant the elongation in longitude reaches the phase.
            double t = newMoon + phase / meanElongationRate;
            for (int step = 0; step < 12; ++step)
                t += wrapped(phase, elongationInLongitude(instantOf(t)), 360) / meanElongationRate;
            ASSERT_NEAR(wrapped(elongationInLongitude(instantOf(t)), phase, 360), 0, 1e-4);

            const Instant at = instantOf(t);
            const Degrees d = inDegrees(ephemerisAt(at.day, at.hours));
            const double expected = reduceDegrees(270 + phase);
            EXPECT_NEAR(wrapped(d.colongitude, expected, 360), 0, 9);
            const double difference = wrapped(d.colongitude + d.l, expected, 360);
            EXPECT_NEAR(difference, 0, 1);
            largest.see(difference);
        }
    }
}

// Without the observer's correction, the place and its time zone do not
// matter; with it, the libration is the one seen from the place, here
// checked against the optical libration computed from the Moon's
// topocentric ecliptic place.  Calling with the correction first leaves
// nothing behind for the geocentric call after it.
TEST(PhysicalEphemeris, ObserversCorrection) {
    const double day = dateToDayNumber(2024, 6, 21);
    const Place places[] = {
        {0, 0, 0, 0}, {51.4769, -0.0005, 0, 0}, {-33.8688, 151.2093, 150, 0}, {69.6492, 18.9553, 15, 0},
        {90, 0, 0, 0}, {-90, 45, 45, 0},
    };
    PositionSettings geocentric;
    PositionSettings topocentric;
    topocentric.topocentric = 1;
    double largestShift = 0;
    Largest direction{"topocentric_vs_direct_deg"};
    for (double hours = 0; hours < 24; hours += 1.5) {
        const LunarPhysicalEphemeris reference = ephemerisAt(day, hours);
        for (const Place& place : places) {
            SCOPED_TRACE(testing::Message() << hours << " h at " << place.latitude << ", " << place.longitude);
            const Inputs in = inputsAt(day, hours, place, geocentric);
            const LunarPhysicalEphemeris seen =
                physicalEphemeris(in.times, in.moon, in.sun, in.frame, in.moonPlace, place, topocentric);
            const LunarPhysicalEphemeris after =
                physicalEphemeris(in.times, in.moon, in.sun, in.frame, in.moonPlace, place, geocentric);
            EXPECT_EQ(after.opticalLibrationLongitude, reference.opticalLibrationLongitude);
            EXPECT_EQ(after.opticalLibrationLatitude, reference.opticalLibrationLatitude);
            EXPECT_EQ(after.physicalLibrationLongitude, reference.physicalLibrationLongitude);
            EXPECT_EQ(after.physicalLibrationLatitude, reference.physicalLibrationLatitude);
            EXPECT_EQ(after.axisPositionAngle, reference.axisPositionAngle);
            EXPECT_EQ(after.sunOpticalLongitude, reference.sunOpticalLongitude);
            EXPECT_EQ(after.sunOpticalLatitude, reference.sunOpticalLatitude);
            EXPECT_EQ(after.sunPhysicalLongitude, reference.sunPhysicalLongitude);
            EXPECT_EQ(after.sunPhysicalLatitude, reference.sunPhysicalLatitude);
            EXPECT_EQ(after.sunColongitude, reference.sunColongitude);

            // The Moon's topocentric place, back on the ecliptic of date.
            const EquatorialPosition shifted = moonEquatorial(in.frame, place, topocentric, in.moon, hours);
            const double a = shifted.rightAscension, dec = shifted.declination;
            const double eps = in.frame.obliquity * deg;
            MoonPosition topocentricMoon = in.moon;
            topocentricMoon.eclipticLongitude =
                std::atan2(std::sin(a) * std::cos(eps) + std::tan(dec) * std::sin(eps), std::cos(a))
                - in.frame.nutation.longitude * deg;
            topocentricMoon.eclipticLatitude =
                std::asin(std::sin(dec) * std::cos(eps) - std::cos(dec) * std::sin(eps) * std::sin(a));
            const LunarPhysicalEphemeris direct =
                physicalEphemeris(in.times, topocentricMoon, in.sun, in.frame, in.moonPlace, place, geocentric);
            const double dl = wrapped(seen.opticalLibrationLongitude, direct.opticalLibrationLongitude, 2 * pi) / deg;
            const double db = (seen.opticalLibrationLatitude - direct.opticalLibrationLatitude) / deg;
            EXPECT_NEAR(dl, 0, 0.02);
            EXPECT_NEAR(db, 0, 0.02);
            direction.see(std::hypot(dl, db));
            const double shift = std::hypot(seen.opticalLibrationLongitude - reference.opticalLibrationLongitude,
                                            seen.opticalLibrationLatitude - reference.opticalLibrationLatitude);
            EXPECT_LE(shift, 1.01 * in.moon.horizontalParallax);
            largestShift = std::max(largestShift, shift / deg);
        }
    }
    // Near the horizon the correction comes close to the horizontal parallax.
    EXPECT_GT(largestShift, 0.85);
}

// Every field finite over the centuries the program covers and at the poles;
// the totals within the few degrees the librations reach, l' signed rather
// than near 360 degrees.
TEST(PhysicalEphemeris, DefinedOverTheCenturies) {
    const double latitudes[] = {-90, -89.999, -45, 0, 45, 89.999, 90};
    PositionSettings topocentric;
    topocentric.topocentric = 1;
    for (int year = 500; year <= 2100; year += 7) {
        const double day = dateToDayNumber(year, 1 + year % 12, 1 + year % 28);
        for (double hours = 0; hours < 24; hours += 5.5) {
            for (const double latitude : latitudes) {
                SCOPED_TRACE(testing::Message() << year << " " << hours << " h, latitude " << latitude);
                const Place place{latitude, 10, 15, 0};
                for (const PositionSettings& position : {PositionSettings{}, topocentric}) {
                    const Degrees d = inDegrees(ephemerisAt(day, hours, place, position));
                    for (const double value : {d.l, d.b, d.physicalL, d.physicalB, d.p, d.sunL, d.sunB})
                        EXPECT_TRUE(std::isfinite(value));
                    EXPECT_GE(d.colongitude, 0);
                    EXPECT_LT(d.colongitude, 360);
                    const double margin = position.topocentric == 1 ? 1.0 : 0.0;
                    EXPECT_LT(std::fabs(d.l), 8.2 + margin);
                    EXPECT_LT(std::fabs(d.b), 7.2 + margin);
                    EXPECT_LT(std::fabs(d.sunB), 1.65);
                    if (position.topocentric == 0) {
                        EXPECT_GE(d.p, 0);
                        EXPECT_LT(d.p, 360);
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace lunovis
