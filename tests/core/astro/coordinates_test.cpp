#include "astro/coordinates.h"

#include <cmath>
#include <limits>
#include <numbers>

#include <gtest/gtest.h>

#include "astro/timescales.h"
#include "base/real48.h"

namespace lunovis {
namespace {

constexpr double pi = std::numbers::pi;
constexpr double deg = radiansPerDegree;
constexpr double arcsecond = deg / 3600;
constexpr double j2000 = 36525;             // day number of 2000 January 1.5
constexpr double april10th1987 = 31875.5;   // day number of 1987 April 10, 0h

TEST(GuardedInverse, ClampAtAndBeyondOne) {
    struct Case {
        double x, arcSin, arcCos;
    };
    const Case cases[] = {
        {1.0000000001, pi / 2, 0},
        {1, pi / 2, 0},
        {2, pi / 2, 0},
        {-1, -pi / 2, pi},
        {-1.0000000001, -pi / 2, pi},
        {-1e300, -pi / 2, pi},
        {0, 0, pi / 2},
        {0.5, pi / 6, pi / 3},
        {-0.5, -pi / 6, 2 * pi / 3},
        {std::sqrt(0.5), pi / 4, pi / 4},
        {-0.999999, std::asin(-0.999999), std::acos(-0.999999)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_NEAR(arcSin(c.x), c.arcSin, 1e-12);
        EXPECT_NEAR(arcCos(c.x), c.arcCos, 1e-12);
    }
}

TEST(GuardedInverse, SignOfCountsZeroAsPositive) {
    EXPECT_EQ(signOf(0.0), 1);
    EXPECT_EQ(signOf(-0.0), 1);
    EXPECT_EQ(signOf(-1e-300), -1);
    EXPECT_EQ(signOf(5), 1);
}

TEST(GuardedInverse, SafeTanStaysFiniteAtRightAngle) {
    EXPECT_NEAR(safeTan(pi / 4), 1, 1e-15);
    EXPECT_NEAR(safeTan(-pi / 4), -1, 1e-15);
    EXPECT_TRUE(std::isfinite(safeTan(pi / 2)));
    EXPECT_GT(safeTan(pi / 2), 1e15);
    EXPECT_LT(safeTan(-pi / 2), -1e15);
}

TEST(QuadrantAngle, EveryQuadrantAndAxis) {
    struct Case {
        double y, x, angle;
    };
    const Case cases[] = {
        {1, 1, pi / 4},        {1, -1, 3 * pi / 4}, {-1, -1, 5 * pi / 4}, {-1, 1, 7 * pi / 4},
        {0, 1, 0},             {1, 0, pi / 2},      {0, -1, pi},          {-1, 0, 3 * pi / 2},
        {0, 0, 0},             {std::sqrt(3.0), 1, pi / 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "y " << c.y << " x " << c.x);
        EXPECT_NEAR(quadrantAngle(c.y, c.x), c.angle, 1e-14);
        EXPECT_GE(quadrantAngle(c.y, c.x), 0);
        EXPECT_LT(quadrantAngle(c.y, c.x), 2 * pi);
    }
}

TEST(ReduceDegrees, IntoZeroTo360) {
    struct Case {
        double in, out;
    };
    const Case cases[] = {
        {360, 0},      {-0.5, 359.5}, {0, 0},         {359.75, 359.75}, {720.25, 0.25},
        {-720, 0},     {-1e-20, 0},   {360e9 + 90, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_NEAR(reduceDegrees(c.in), c.out, 1e-9);
        EXPECT_LT(reduceDegrees(c.in), 360);
    }
    EXPECT_NEAR(reduceRadians(-0.25), 2 * pi - 0.25, 1e-15);
    EXPECT_EQ(reduceRadians(2 * pi), 0);
}

TEST(FracTowardZero, KeepsTheSign) {
    EXPECT_DOUBLE_EQ(fracTowardZero(2.75), 0.75);
    EXPECT_DOUBLE_EQ(fracTowardZero(-2.75), -0.75);
}

// Reference: 1987 April 10, 0h TD (Meeus): delta psi -3.788", delta epsilon
// +9.443", mean obliquity 23 26' 27.407", true obliquity 23 26' 36.850".  The
// short series agrees to about 0.015".
TEST(Nutation, AgreesWithTheFullTheory) {
    const Nutation n = nutation(april10th1987);
    EXPECT_NEAR(n.longitude / (1.0 / 3600), -3.788, 0.01);
    EXPECT_NEAR(n.obliquity / (1.0 / 3600), 9.443, 0.02);
    EXPECT_NEAR((trueObliquity(april10th1987, n) - 23 - 26 / 60.0) * 3600, 36.850, 0.02);
}

TEST(Obliquity, AddsTheNutationGivenToTheMeanObliquity) {
    EXPECT_DOUBLE_EQ(trueObliquity(j2000, {}), 23.43929167);
    EXPECT_NEAR((trueObliquity(april10th1987, {}) - 23 - 26 / 60.0) * 3600, 27.407, 0.005);
    EXPECT_DOUBLE_EQ(trueObliquity(j2000, {0, 0.001}), 23.43929167 + 0.001);
}

TEST(DateFrame, CarriesTheNutationAndObliquityOfItsDate) {
    const DateFrame frame = dateFrame(april10th1987);
    const Nutation n = nutation(april10th1987);
    EXPECT_EQ(frame.dayNumber, april10th1987);
    EXPECT_EQ(frame.nutation.longitude, n.longitude);
    EXPECT_EQ(frame.nutation.obliquity, n.obliquity);
    EXPECT_EQ(frame.obliquity, trueObliquity(april10th1987, n));
    EXPECT_EQ(frame.sinObliquity, std::sin(frame.obliquity * deg));
    EXPECT_EQ(frame.cosObliquity, std::cos(frame.obliquity * deg));
    // Another day's nutation with this date's mean obliquity.
    const DateFrame mixed = dateFrame(april10th1987, nutation(j2000));
    EXPECT_EQ(mixed.obliquity, trueObliquity(april10th1987, nutation(j2000)));
}

TEST(TopocentricRule, ACriterionsShiftOverridesThePreference) {
    struct Case {
        ObserverShift shift;
        int topocentric;
        bool inForce;
    };
    const Case cases[] = {
        {ObserverShift::preference, 0, false}, {ObserverShift::preference, 1, true},  // the preference decides
        {ObserverShift::geocentric, 1, false}, {ObserverShift::geocentric, 0, false},
        {ObserverShift::topocentric, 0, true}, {ObserverShift::topocentric, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "shift " << static_cast<int>(c.shift) << " topo " << c.topocentric);
        PositionSettings settings;
        settings.shift = c.shift;
        settings.topocentric = c.topocentric;
        EXPECT_EQ(topocentricInForce(settings), c.inForce);
    }
}

// Pollux (Meeus): lambda 113.215630, beta 6.684170 with epsilon 23.4392911
// give alpha 116.328942, delta 28.026183.
TEST(EclipticToEquatorial, GeocentricReference) {
    // The frame of J2000 without nutation: the obliquity 23.4392911.
    const DateFrame frame = dateFrame(j2000, {});
    const EquatorialPosition p = eclipticToEquatorial(frame, Place{}, PositionSettings{}, 113.215630 * deg,
                                                      6.684170 * deg, 0, EquatorialMode::geocentric, 0);
    EXPECT_NEAR(p.rightAscension / deg, 116.328942, 2e-6);
    EXPECT_NEAR(p.declination / deg, 28.026183, 2e-6);
    EXPECT_EQ(p.geocentricRightAscension, p.rightAscension);
    EXPECT_EQ(p.geocentricDeclination, p.declination);
    EXPECT_EQ(p.moonSemiDiameter, 0);
}

// The nutation in obliquity travels with the date: the same conversion with
// and without it differs by the 6 or so arcseconds it tilts the equator.
TEST(EclipticToEquatorial, TheFramesNutationTiltsTheEquator) {
    const DateFrame withNutation = dateFrame(april10th1987);
    const DateFrame withoutNutation = dateFrame(april10th1987, {});
    const auto declination = [](const DateFrame& frame) {
        return eclipticToEquatorial(frame, Place{}, PositionSettings{}, 90 * deg, 0, 0, EquatorialMode::geocentric, 0)
            .declination;
    };
    EXPECT_NEAR((declination(withNutation) - declination(withoutNutation)) / arcsecond,
                withNutation.nutation.obliquity * 3600, 1e-6);
    EXPECT_GT(std::fabs(declination(withNutation) - declination(withoutNutation)) / arcsecond, 5);
}

TEST(EclipticToEquatorial, OnlyTheShiftedModesAreReduced) {
    const double lambda = 359.9 * deg;
    const DateFrame frame = dateFrame(j2000, {});
    const double raw =
        eclipticToEquatorial(frame, Place{}, PositionSettings{}, lambda, 0, 0, EquatorialMode::geocentric, 0)
            .rightAscension;
    EXPECT_LT(raw, 0);
    for (EquatorialMode mode : {EquatorialMode::moon, EquatorialMode::sun}) {
        const EquatorialPosition p = eclipticToEquatorial(frame, Place{}, PositionSettings{}, lambda, 0, 0, mode, 1);
        EXPECT_NEAR(p.rightAscension, raw + 2 * pi, 1e-15);
        EXPECT_EQ(p.geocentricRightAscension, raw);
    }
}

TEST(EclipticToEquatorial, MoonShiftedOnlyWhenInForce) {
    const Place place{52, 5, 15, 0};
    const double parallax = 0.95 * deg;
    const DateFrame frame = dateFrame(36600.5);
    PositionSettings settings;
    settings.topocentric = 1;
    settings.shift = ObserverShift::geocentric;
    const EquatorialPosition geocentric =
        eclipticToEquatorial(frame, place, settings, 100 * deg, 2 * deg, 18, EquatorialMode::moon, parallax);
    EXPECT_EQ(geocentric.declination, geocentric.geocentricDeclination);
    EXPECT_EQ(geocentric.rightAscension, geocentric.geocentricRightAscension);
    EXPECT_EQ(geocentric.moonSemiDiameter, 0);

    settings.topocentric = 0;
    settings.shift = ObserverShift::topocentric;
    const EquatorialPosition p =
        eclipticToEquatorial(frame, place, settings, 100 * deg, 2 * deg, 18, EquatorialMode::moon, parallax);
    EXPECT_EQ(p.geocentricDeclination, geocentric.geocentricDeclination);
    // A northern observer sees the Moon farther south, by up to the parallax.
    EXPECT_LT(p.declination, p.geocentricDeclination);
    EXPECT_GT(p.declination, p.geocentricDeclination - parallax);
    EXPECT_GT(p.moonSemiDiameter, 0);
    // The Sun's mode gives no semi-diameter.
    EXPECT_EQ(eclipticToEquatorial(frame, place, settings, 100 * deg, 0, 18, EquatorialMode::sun, 1).moonSemiDiameter,
              0);
}

// The observer's place is kept between conversions (the evening of one place
// asks for it at every step); a conversion for another place in between
// changes nothing.
TEST(EclipticToEquatorial, DoesNotDependOnTheConversionBefore) {
    PositionSettings settings;
    settings.shift = ObserverShift::topocentric;
    const DateFrame frame = dateFrame(36600.5);
    const auto moonAt = [&](const Place& place) {
        return eclipticToEquatorial(frame, place, settings, 100 * deg, 2 * deg, 18, EquatorialMode::moon, 0.95 * deg);
    };
    const Place here{52, 5, 15, 30}, there{-33, 18, 30, 1500};
    const EquatorialPosition first = moonAt(here);
    const EquatorialPosition elsewhere = moonAt(there);
    const EquatorialPosition again = moonAt(here);
    EXPECT_NE(elsewhere.declination, first.declination);
    EXPECT_EQ(again.rightAscension, first.rightAscension);
    EXPECT_EQ(again.declination, first.declination);
    EXPECT_EQ(again.moonSemiDiameter, first.moonSemiDiameter);
}

// Meeus's Mars of 2003 August 28 at Palomar: delta 15 46' 15.9" S, hour
// angle 288.7958, parallax from 0.37276 au, height 1706 m give an RA shift
// of +1.29 s and a declination of 15 46' 30.0" S.
TEST(TopocentricShift, ParallaxInRightAscensionAndDeclination) {
    const double phi = (33 + 21 / 60.0 + 22 / 3600.0) * deg;
    const double delta = -(15 + 46 / 60.0 + 15.9 / 3600) * deg;
    const double sineOfParallax = std::sin(8.794 * arcsecond) / 0.37276;
    const TopocentricShift moonMode =
        topocentricShift(phi, 1706, delta, 288.7958 * deg, std::asin(sineOfParallax), EquatorialMode::moon);
    const TopocentricShift sunMode = topocentricShift(phi, 1706, delta, 288.7958 * deg, sineOfParallax, EquatorialMode::sun);
    for (const TopocentricShift& s : {moonMode, sunMode}) {
        EXPECT_NEAR(s.rightAscension / deg * 240, 1.29, 0.01);  // seconds of time
        EXPECT_NEAR(s.declination / arcsecond, delta / arcsecond - 14.1, 0.1);
    }
    EXPECT_EQ(sunMode.moonSemiDiameter, 0);
}

TEST(TopocentricShift, MoonAtTheZenithLooksLarger) {
    const double parallax = 0.95 * deg;
    const TopocentricShift shift = topocentricShift(0, 0, 0, 0, parallax, EquatorialMode::moon);
    EXPECT_NEAR(shift.rightAscension, 0, 1e-15);
    EXPECT_NEAR(shift.declination, 0, 1e-15);
    const double s = std::sin(parallax);
    EXPECT_NEAR(shift.moonSemiDiameter, std::asin(0.272481 * s / (1 - s)), 1e-15);
}

// Horizontal coordinates: bodies placed by hour angle through the local
// sidereal time of the same instant.
class Horizontal : public testing::Test {
protected:
    static constexpr double day = 36700.5;
    static constexpr double zoneTime = 21.5;

    void place(double latitude, double decl, double hourAngleHours, int refractionSwitch = -1) {
        site.latitude = latitude;
        const TimeSettings time{TimeMode::local, 0, site.timeZone, site.longitude, settings.workingYear};
        const double lst = civilToSidereal(day, zoneTime, time).localSidereal;
        double ra = (lst - hourAngleHours) * 15;
        if (ra < 0) ra += 360;
        result = equatorialToHorizontal(site, settings, day, decl, ra, zoneTime, refractionSwitch);
    }

    Place site{0, 31, 30, 0};
    PositionSettings settings;
    HorizontalPosition result;
};

TEST_F(Horizontal, NorthAndSouthOfTheZenithAndAcrossTheSky) {
    struct Case {
        double latitude, declination, hourAngle, altitude, azimuth;
    };
    const Case cases[] = {
        {40, 10, 0, 60, 180},    // north: on the meridian south of the zenith
        {40, 60, 0, 70, 0},      // north of the zenith
        {0, 0, 6, 0, 270},       // setting due west
        {0, 0, 18, 0, 90},       // rising due east
        {-40, -10, 0, 60, 0},    // south: on the meridian north of the zenith
        {-40, -60, 0, 70, 180},  // south of the zenith
        {-30, 0, 18, 0, 90},     // the mirror keeps east in the east
        {-30, 0, 6, 0, 270},
        {-40, -70, 12, 20, 180}, // lower culmination below the pole
        {40, 70, 12, 20, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "lat " << c.latitude << " dec " << c.declination << " H "
                                        << c.hourAngle);
        place(c.latitude, c.declination, c.hourAngle);
        EXPECT_NEAR(result.altitude, c.altitude, 1e-6);
        EXPECT_NEAR(std::remainder(result.azimuth - c.azimuth, 360), 0, 1e-5);
        EXPECT_GE(result.azimuth, 0);
        EXPECT_LE(result.azimuth, 360);
        EXPECT_NEAR(result.hourAngle, c.hourAngle, 1e-9);
    }
    // Due north on the meridian at a northern place comes out as 360.
    place(40, 60, 0);
    EXPECT_EQ(result.azimuth, 360);
}

TEST_F(Horizontal, HourAngleAtTheGivenZoneTime) {
    place(50, 20, 3.25);
    EXPECT_NEAR(result.hourAngle, 3.25, 1e-9);
    // Sine rule: sin A cos a = -cos d sin h; the body west of the meridian.
    EXPECT_GT(result.azimuth, 180);
    EXPECT_NEAR(std::sin(result.azimuth * deg) * std::cos(result.altitude * deg),
                -std::cos(20 * deg) * std::sin(3.25 * 15 * deg), 1e-12);
}

// At the poles the formulas work at the pole-safe latitude; the place given
// keeps its latitude.
TEST_F(Horizontal, LatitudeNinetyIsSolvedAtThePoleSafeLatitude) {
    for (double pole : {90.0, -90.0}) {
        SCOPED_TRACE(pole);
        place(pole, 30, 5);
        EXPECT_EQ(site.latitude, pole);
        EXPECT_NEAR(result.altitude, std::copysign(30, pole), 1e-6);
        EXPECT_TRUE(std::isfinite(result.azimuth));
        const HorizontalPosition atPole = equatorialToHorizontal(site, settings, day, 30, 0, zoneTime, -1);
        Place poleSafe = site;
        poleSafe.latitude = poleSafeLatitude(pole);
        EXPECT_EQ(poleSafe.latitude, std::copysign(89.99999989999924, pole));
        const HorizontalPosition atPoleSafe = equatorialToHorizontal(poleSafe, settings, day, 30, 0, zoneTime, -1);
        EXPECT_EQ(atPole.altitude, atPoleSafe.altitude);
        EXPECT_EQ(atPole.azimuth, atPoleSafe.azimuth);
        EXPECT_EQ(site.latitude, pole);
    }
    // The replacement is a value the Site's Real48 field holds exactly.
    EXPECT_EQ(roundToReal48(89.99999989999924), 89.99999989999924);
    EXPECT_EQ(poleSafeLatitude(89.5), 89.5);
}

TEST_F(Horizontal, RefractionSwitch) {
    struct Case {
        int refractionSwitch, preference;
        bool refracted;
    };
    const Case cases[] = {
        {-1, 1, false}, {-1, 0, false}, {0, 0, false}, {0, 1, true}, {1, 0, true}, {1, 1, true},
    };
    settings.temperature = 10;
    settings.pressure = 1010;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "switch " << c.refractionSwitch << " preference " << c.preference);
        settings.refraction = c.preference;
        place(0, 0, 6, c.refractionSwitch);  // a body on the horizon
        EXPECT_NEAR(result.altitude, c.refracted ? refractedAltitude(0, 10, 1010) : 0, 1e-9);
    }
}

TEST(RefractedAltitude, SaemundssonAboveMinusFive) {
    struct Case {
        double altitude;
        int temperature, pressure;
        double apparent;
    };
    const Case cases[] = {
        {0, 10, 1010, 0.483032},                   // 29 arcminutes on the horizon
        {45, 10, 1010, 45 + 1.0127 / 60},
        {0, 10, 0, 0},                             // no air
        {0, -17, 1010, 0.483032 * 283 / 256},      // colder air bends more
        {0, 10, 505, 0.483032 / 2},
        {-4.9, 10, 1010, -4.9 + 1.02 / std::tan((-4.9 + 10.3 / 0.21) * deg) / 60},
        {-5, 10, 1010, -5},                        // unchanged at -5 and below
        {-6, 10, 1010, -6},
        {-90, 10, 1010, -90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.altitude << " " << c.temperature << " " << c.pressure);
        EXPECT_NEAR(refractedAltitude(c.altitude, c.temperature, c.pressure), c.apparent, 2e-6);
    }
}

TEST(SolveKepler, ConvergesAndSatisfiesTheEquation) {
    struct Case {
        double meanAnomaly, eccentricity;
    };
    const Case cases[] = {
        {0.5, 0.01675}, {3.0, 0.01675}, {5.5, 0.01675}, {-1.5, 0.01675}, {20.0, 0.01675},
        {1.0, 0.5},     {0.2, 0.9},     {4.0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "M " << c.meanAnomaly << " e " << c.eccentricity);
        const KeplerSolution kepler = solveKepler(c.meanAnomaly, c.eccentricity);
        const double e = c.eccentricity, bigE = kepler.eccentricAnomaly, nu = kepler.trueAnomaly;
        const double reduced = c.meanAnomaly - std::floor(c.meanAnomaly / (2 * pi)) * 2 * pi;
        EXPECT_NEAR(bigE - e * std::sin(bigE), reduced, 1e-10);
        EXPECT_NEAR(std::cos(nu), (std::cos(bigE) - e) / (1 - e * std::cos(bigE)), 1e-12);
        EXPECT_EQ(std::signbit(std::sin(nu)), std::signbit(std::sin(bigE)));
        EXPECT_GT(nu, -pi);
        EXPECT_LE(nu, pi);
    }
}

TEST(SolveKepler, FixedPoints) {
    const KeplerSolution atZero = solveKepler(0, 0.0167);
    EXPECT_EQ(atZero.eccentricAnomaly, 0);
    EXPECT_EQ(atZero.trueAnomaly, 0);
    const KeplerSolution atPi = solveKepler(pi, 0.0167);  // tan(E/2) at its pole
    EXPECT_NEAR(atPi.eccentricAnomaly, pi, 1e-12);
    EXPECT_NEAR(atPi.trueAnomaly, pi, 1e-12);
}

}  // namespace
}  // namespace lunovis
