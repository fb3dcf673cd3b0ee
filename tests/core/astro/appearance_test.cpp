#include "astro/appearance.h"

#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "base/calendar.h"

namespace lunovis {
namespace {

constexpr double pi = std::numbers::pi;
constexpr double deg = radiansPerDegree;

// The same direction: a - b within whole turns.
double turnDifference(double a, double b) { return std::remainder(a - b, 2 * pi); }

TEST(MoonMagnitude, FromThePhaseAngle) {
    struct Case {
        double phaseAngle, magnitude;
    };
    const Case cases[] = {{0, -12.73}, {90, -10.13}, {-90, -10.13}, {180, -3.85}, {45, -11.54}};
    for (const Case& c : cases) {
        EXPECT_NEAR(moonMagnitude(c.phaseAngle), c.magnitude, 0.005) << "i = " << c.phaseAngle;
    }
}

TEST(BrightLimbAngle, PointsAtTheSun) {
    struct Case {
        const char* name;
        double sunDeclination, sunRightAscension, moonDeclination, moonRightAscension;  // degrees
        double angle;                                                                   // degrees
    };
    const Case cases[] = {
        {"Sun due east", 0, 10 + 0.1 / deg, 0, 10, 90},
        {"Sun due west", 0, 10 - 0.1 / deg, 0, 10, 270},
        {"Sun due north", 20, 50, 5, 50, 0},
        {"Sun due south", -20, 50, 5, 50, 180},
        {"the same place", 12, 200, 12, 200, 0},  // no direction: the zero denominator is held off
        // 1992 April 12, 0h TD, the worked example of the method
        {"worked example", 8.6964, 20.6579, 13.7684, 134.6885, 285.044},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double chi = brightLimbAngle(c.sunDeclination * deg, c.sunRightAscension * deg,
                                           c.moonDeclination * deg, c.moonRightAscension * deg);
        EXPECT_GE(chi, 0);
        EXPECT_LE(chi, 2 * pi);
        EXPECT_NEAR(chi / deg, c.angle, 0.001);
    }
}

TEST(ParallacticAngle, OnAndOffTheMeridian) {
    const double day = dateToDayNumber(2024, 5, 1);
    const PositionSettings settings{};
    struct Case {
        const char* name;
        double latitude, declination, hoursWest;  // degrees, hour angle in hours
        double angle;                             // radians
    };
    const Case cases[] = {
        {"south of the zenith", 40, 0, 0, 0},
        {"north of the zenith", 40, 60, 0, pi},
        {"southern place, north of the zenith", -35, 10, 0, pi},
        {"setting at the equator", 0, 0, 6, pi / 2},
        {"rising at the equator", 0, 0, -6, 3 * pi / 2},
        {"at the pole", 90, 30, 3, 0},
        {"in the zenith", 0, 0, 0, 0},  // no direction: 0 rather than NaN  // the zenith is the pole; tan 90 degrees is large, not infinite
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Place place{c.latitude, 25, 30, 0};
        const double zoneTime = 21.5;
        const TimeSettings time{TimeMode::local, 0, place.timeZone, place.longitude, settings.workingYear};
        const double localSidereal = civilToSidereal(day, zoneTime, time).localSidereal;
        const double rightAscension = reduceDegrees((localSidereal - c.hoursWest) * 15) * deg;
        const double q = parallacticAngle(place, settings, day, c.declination * deg, rightAscension, zoneTime);
        EXPECT_GE(q, 0);
        EXPECT_LT(q, 2 * pi);
        EXPECT_NEAR(turnDifference(q, c.angle), 0, 1e-6);
    }
}

TEST(MoonSunElongation, AngularDistanceOfTheCentres) {
    struct Case {
        double moonDeclination, moonRightAscension, sunDeclination, sunRightAscension;  // degrees
        double elongation;                                                              // degrees
    };
    const Case cases[] = {
        {0, 10, 0, 10, 0},
        {0.3, 123.4, 0.3, 123.4, 0},  // the cosine may round past 1: held at 0, not NaN
        {0, 10, 0, 190, 180},
        {90, 0, 0, 77, 90},
        {-5, 359, 5, 1, 10.19754},
        {13.7684, 134.6885, 8.6964, 20.6579, 110.7929},  // the worked example of 1992 April 12
    };
    for (const Case& c : cases) {
        const double psi = moonSunElongation(c.moonDeclination * deg, c.moonRightAscension * deg,
                                             c.sunDeclination * deg, c.sunRightAscension * deg);
        EXPECT_FALSE(std::isnan(psi));
        EXPECT_NEAR(psi / deg, c.elongation, 0.001) << c.moonRightAscension << " " << c.sunRightAscension;
    }
}

TEST(CrescentWidth, FromSemiDiameterAndElongation) {
    const double s = 0.25;  // degrees
    EXPECT_NEAR(crescentWidth(s, pi / 2), s * 60, 1e-12);
    EXPECT_EQ(crescentWidth(s, 0), 0);
    EXPECT_NEAR(crescentWidth(s, pi), 2 * s * 60, 1e-12);
    EXPECT_NEAR(crescentWidth(s, 10 * deg), 0.2279, 0.0001);  // a young crescent
}

TEST(MoonAgeDays, CountedInDynamicalTimeFromTheNewMoon) {
    InstantTimes times;
    times.dayNumber = dateToDayNumber(2024, 4, 8);
    const double newMoon = times.dayNumber + 18.35 / 24;  // TD
    EXPECT_NEAR(moonAgeDays(17.35, times, newMoon), -0.0417, 0.0001);
    EXPECT_NEAR(moonAgeDays(18.35 + 48, times, newMoon), 2, 1e-12);  // hours beyond the day
    times.deltaTHours = 75.0 / 3600;
    EXPECT_NEAR(moonAgeDays(18.35, times, newMoon), 0.000868, 0.000001);
}

TEST(MoonSemiDiameter, GeocentricOrTopocentric) {
    const MoonPosition moon = moonPosition(36524.5, 0);  // parallax 0.91156 degree
    EquatorialPosition moonPlace;
    moonPlace.moonSemiDiameter = 0.0044;
    PositionSettings settings;
    const Real48 geocentric = moonSemiDiameter(moon, moonPlace, settings);
    EXPECT_NEAR(geocentric / deg * 60, 14.9024, 0.0001);  // arcminutes
    EXPECT_EQ(double(geocentric), roundToReal48(geocentric));
    settings.topocentric = 1;
    EXPECT_EQ(double(moonSemiDiameter(moon, moonPlace, settings)), roundToReal48(0.0044));
}

// The Moon's place converted as the screens do, then its appearance.
MoonSunState appearanceAt(const Place& place, int year, int month, int day, double ut) {
    InstantTimes times;
    times.dayNumber = dateToDayNumber(year, month, day);
    times.universalTime = ut;
    times.zoneTime = ut + place.timeZone / 15;
    PositionSettings settings;
    settings.workingYear = year;
    const MoonPosition moon = moonPosition(times.dayNumber, ut);
    const DateFrame frame = dateFrame(times.dayNumber);
    const EquatorialPosition moonPlace = moonEquatorial(frame, place, settings, moon, ut);
    MoonSunState state;
    state.moonRightAscension = moonPlace.rightAscension;
    state.moonDeclination = moonPlace.declination;
    state.moonAge = 3.5;  // not the appearance's to change
    return moonAppearance(state, moon, frame, place, settings, times);
}

// Geocentric, 1992 April 12 at 0h: the Sun at alpha 20.6579, delta 8.6964,
// the phase angle 69.0756 degrees, 0.6786 of the disc lit, the bright limb
// at 285.0 degrees (from the full theories).
TEST(MoonAppearance, WorkedExample) {
    const MoonSunState state = appearanceAt(Place{}, 1992, 4, 12, 0);
    EXPECT_NEAR(state.sunRightAscension / deg, 20.6579, 0.005);
    EXPECT_NEAR(state.sunDeclination / deg, 8.6964, 0.005);
    EXPECT_NEAR(state.moonRightAscension / deg, 134.6885, 0.01);
    EXPECT_NEAR(state.phaseAngle / deg, 69.0756, 0.1);
    EXPECT_NEAR(state.illuminatedFraction, 0.6786, 0.002);
    EXPECT_NEAR(state.brightLimbAngle / deg, 285.0, 0.1);
    EXPECT_GT(turnDifference(state.elongationInLongitude, 0), 0);  // waxing
    EXPECT_EQ(double(state.phaseAngle), roundToReal48(state.phaseAngle));
    EXPECT_EQ(state.moonAge, 3.5);
}

// The new moon of 2024 April 8 (18:21 UT, a total eclipse) and the full moon
// of April 23 (23:49 UT); between and after them the phase angle expected
// from the Moon's age at 12.2 degrees a day.  The elongation in longitude
// comes out unreduced, above pi or below 0, on either side of the full moon.
TEST(MoonAppearance, AroundTheLunation) {
    struct Case {
        const char* name;
        int month, day;
        double ut;
        double phaseAngle, phaseTolerance;  // degrees
        bool waxing;
    };
    const Case cases[] = {
        {"new", 4, 8, 18.35, 180, 1, true},
        {"waxing crescent", 4, 11, 20, 142, 5, true},
        {"full", 4, 23, 23.82, 0, 5, true},
        {"waning gibbous", 4, 30, 6, 76, 5, false},
        {"waning crescent", 5, 5, 6, 145, 6, false},
    };
    const Place cairo{30.04, 31.24, 30, 23};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MoonSunState state = appearanceAt(cairo, 2024, c.month, c.day, c.ut);
        EXPECT_NEAR(state.phaseAngle / deg, c.phaseAngle, c.phaseTolerance);
        EXPECT_NEAR(state.illuminatedFraction, (1 + std::cos(c.phaseAngle * deg)) / 2,
                    std::sin(c.phaseAngle * deg) * c.phaseTolerance * deg / 2 + 0.0005);
        EXPECT_LT(std::fabs(state.elongationInLongitude), 2 * pi + 0.001);
        if (c.phaseTolerance > 1 && c.phaseAngle > 10) {
            EXPECT_EQ(turnDifference(state.elongationInLongitude, 0) > 0, c.waxing);
            // The lit limb faces the Sun: west of the Moon while it waxes.
            EXPECT_EQ(state.brightLimbAngle > pi, c.waxing);
        }
        EXPECT_GE(state.parallacticAngle, 0);
        EXPECT_LT(state.parallacticAngle, 2 * pi);
    }
    EXPECT_NEAR(moonMagnitude(appearanceAt(cairo, 2024, 4, 8, 18.35).phaseAngle / deg), -3.85, 0.1);
    EXPECT_NEAR(moonMagnitude(appearanceAt(cairo, 2024, 4, 23, 23.82).phaseAngle / deg), -12.73, 0.1);
}

}  // namespace
}  // namespace lunovis
