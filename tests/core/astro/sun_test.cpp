#include "astro/sun.h"

#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "base/calendar.h"

namespace lunovis {
namespace {

constexpr double pi = std::numbers::pi;
constexpr double deg = radiansPerDegree;
constexpr double january1st2000 = 36524.5;  // day number of 2000 January 1, 0h

TEST(SunPosition, JanuaryFirst2000AtNoon) {
    const SunPosition sun = sunPosition(january1st2000, 12);
    EXPECT_NEAR(sun.trueLongitude / deg, 280.377, 0.001);
    EXPECT_NEAR(sun.radiusVector, 0.98332, 0.00001);
}

// Meeus's Sun of 1992 October 13, 0h TD, from the full planetary theory:
// geometric longitude 199 54' 21.818", radius vector 0.99760775, apparent
// alpha 13h 13m 30.749s, delta -7 47' 01.74".  The instant here is 0h UT, a
// minute earlier, which moves the Sun by 2.4".
TEST(SunPosition, AgreesWithTheFullTheory) {
    const double day = dateToDayNumber(1992, 10, 13);
    const SunPosition sun = sunPosition(day, 0);
    const EquatorialPosition place = sunEquatorial(dateFrame(day), Place{}, PositionSettings{}, sun, 0);
    EXPECT_NEAR(sun.trueLongitude / deg, 199 + 54 / 60.0 + 21.818 / 3600, 0.0002);
    EXPECT_NEAR(sun.radiusVector, 0.99760775, 0.00002);
    EXPECT_NEAR(place.rightAscension / deg, (13 + 13 / 60.0 + 30.749 / 3600) * 15, 0.002);
    EXPECT_NEAR(place.declination / deg, -(7 + 47 / 60.0 + 1.74 / 3600), 0.001);
    EXPECT_EQ(place.rightAscension, place.geocentricRightAscension);  // topocentric off
}

// An independent check over the centuries: the low-accuracy theory counted
// from J2000 (Meeus), good to about 0.01 degrees.
struct SimpleSun {
    double longitude, radius;
};
SimpleSun simpleSun(double dayNumber) {
    const double t = (dayNumber - 36525) / 36525;
    const double l0 = 280.46646 + 36000.76983 * t + 0.0003032 * t * t;
    const double m = (357.52911 + 35999.05029 * t - 0.0001537 * t * t) * deg;
    const double e = 0.016708634 - 0.000042037 * t - 0.0000001267 * t * t;
    const double c = (1.914602 - 0.004817 * t - 0.000014 * t * t) * std::sin(m)
                   + (0.019993 - 0.000101 * t) * std::sin(2 * m) + 0.000289 * std::sin(3 * m);
    const double nu = m + c * deg;
    return {reduceDegrees(l0 + c), 1.000001018 * (1 - e * e) / (1 + e * std::cos(nu))};
}

TEST(SunPosition, BeforeAndAfter1900) {
    struct Case {
        int year, month, day;
        double hours;
    };
    const Case cases[] = {
        {600, 1, 1, 0},    {1000, 3, 15, 6},  {1582, 10, 15, 0}, {1750, 7, 4, 18}, {1899, 12, 31, 11.9},
        {1900, 1, 1, 0},   {1969, 7, 20, 20}, {2000, 3, 20, 7.5}, {2050, 9, 23, 3}, {2100, 12, 31, 23},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.year << "-" << c.month << "-" << c.day << " " << c.hours << "h");
        const double day = dateToDayNumber(c.year, c.month, c.day);
        const SunPosition sun = sunPosition(day, c.hours);
        const SimpleSun reference = simpleSun(day + c.hours / 24);
        EXPECT_GE(sun.trueLongitude, 0);
        EXPECT_LT(sun.trueLongitude, 2 * pi);
        EXPECT_NEAR(std::remainder(sun.trueLongitude / deg - reference.longitude, 360), 0, 0.01);
        EXPECT_NEAR(sun.radiusVector, reference.radius, 0.00005);
    }
}

TEST(SunPosition, RadiusVectorOverAYear) {
    for (int day = 0; day < 366; ++day) {
        const SunPosition sun = sunPosition(45000.5 + day, 0);
        EXPECT_GT(sun.radiusVector, 0.983);
        EXPECT_LT(sun.radiusVector, 1.017);
    }
}

TEST(SunPosition, ApparentLongitudeTakesNutationAndAberration) {
    const SunPosition sun = sunPosition(january1st2000, 12);
    const double withoutNutation =
        sunEquatorial(dateFrame(january1st2000, {}), Place{}, PositionSettings{}, sun, 12).rightAscension;
    const DateFrame cancelling = dateFrame(january1st2000, {0.00569, 0});  // the nutation cancels the aberration
    const EquatorialPosition apparent = sunEquatorial(cancelling, Place{}, PositionSettings{}, sun, 12);
    const EquatorialPosition direct = eclipticToEquatorial(cancelling, Place{}, PositionSettings{}, sun.trueLongitude,
                                                           0, 12, EquatorialMode::sun, sun.radiusVector);
    EXPECT_NEAR(apparent.rightAscension, direct.rightAscension, 1e-15);
    EXPECT_LT(withoutNutation, apparent.rightAscension);
}

TEST(SunPosition, RightAscensionReducedJustBeforeTheEquinox) {
    const double day = dateToDayNumber(2000, 3, 20);
    const EquatorialPosition place = sunEquatorial(dateFrame(day), Place{}, PositionSettings{}, sunPosition(day, 0), 0);
    EXPECT_LT(place.geocentricRightAscension, 0);
    EXPECT_NEAR(place.rightAscension, place.geocentricRightAscension + 2 * pi, 1e-15);
}

TEST(SunPosition, TopocentricShiftIsAtMostTheSolarParallax) {
    const double day = dateToDayNumber(2024, 6, 1);
    PositionSettings settings;
    settings.topocentric = 1;
    const EquatorialPosition place =
        sunEquatorial(dateFrame(day), Place{45, 10, 15, 500}, settings, sunPosition(day, 9), 9);
    const double arcsecond = deg / 3600;
    const double shift = std::hypot((place.rightAscension - place.geocentricRightAscension)
                                        * std::cos(place.declination),
                                    place.declination - place.geocentricDeclination);
    EXPECT_GT(shift, 1 * arcsecond);
    EXPECT_LT(shift, 8.8 * arcsecond);
    EXPECT_LT(place.declination, place.geocentricDeclination);  // seen from the north, the Sun sits lower
}

}  // namespace
}  // namespace lunovis
