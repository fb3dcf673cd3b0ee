#include "astro/moon.h"

#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "astro/coordinates.h"

namespace lunovis {
namespace {

constexpr double twoPi = 2 * std::numbers::pi;
constexpr double deg = radiansPerDegree;

// The series evaluated term by term, one sine or cosine per term, in a
// separate program (double precision, frac by floor) at instants spread over
// eight centuries, before and after 1900.  The smallest coefficient of the
// tables is 0.000019 degree, so a mistyped digit or argument anywhere shows
// far beyond these tolerances, and the multiples the routine builds by the
// addition theorem must give the same sums.
TEST(MoonPosition, AgreesWithATermByTermEvaluation) {
    struct Case {
        double day, hours;
        double longitude, latitude, parallax, distance;  // degrees, km
        double sunAnomaly, moonAnomaly;                  // degrees, not reduced
    };
    const Case cases[] = {
        // 2000 January 1, 0h
        {36524.5, 0, 217.287520606, 5.231918486, 0.911563665, 400911.022, 717.031006789, 488.436868666},
        {-36524.5, 0, 335.721817213, -4.330378952, 0.943628556, 387289.068, 359.917758344, 463.796655174},
        {-0.5, 6, 261.767023039, 0.137104073, 0.983353275, 371645.119, 718.228047273, 652.835579241},
        {-1000.25, 13.5, 55.963278325, 4.919308524, 0.900202951, 405970.163, 453.182189476, 555.192557789},
        {10000.75, 3, 280.112979838, -1.090126713, 0.945592832, 386484.627, 495.339421804, 637.466437008},
        {29000.5, 20.25, 88.093791551, -4.856898252, 0.931497828, 392332.211, 502.206288375, 478.452988691},
        {45000.5, 7.75, 295.946891855, -5.110571129, 0.998036511, 366177.971, 431.297029318, 351.534508860},
        {73049.5, 23.9, 171.375997709, -0.138976019, 0.985554944, 370814.968, 717.061747449, 340.314676597},
        {-200000.5, 12, 191.862416587, 3.319188873, 0.902808863, 404798.447, 518.419678346, 537.887614551},
    };
    constexpr double angleTolerance = 1e-8;  // degrees
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "day " << c.day << " hours " << c.hours);
        const MoonPosition moon = moonPosition(c.day, c.hours);
        EXPECT_NEAR(moon.eclipticLongitude / deg, c.longitude, angleTolerance);
        EXPECT_NEAR(moon.eclipticLatitude / deg, c.latitude, angleTolerance);
        EXPECT_NEAR(moon.horizontalParallax / deg, c.parallax, angleTolerance);
        EXPECT_NEAR(double(moon.distanceKm), c.distance, 0.001);
        // Before 1900 the revolutions are still counted down to [0, 1), so
        // the unreduced anomalies match the evaluation by floor there too.
        EXPECT_NEAR(moon.sunMeanAnomaly / deg, c.sunAnomaly, angleTolerance);
        EXPECT_NEAR(moon.moonMeanAnomaly / deg, c.moonAnomaly, angleTolerance);
    }
}

TEST(MoonPosition, January1st2000AtMidnight) {
    const MoonPosition moon = moonPosition(36524.5, 0);
    EXPECT_NEAR(moon.eclipticLongitude / deg, 217.288, 0.0005);
    EXPECT_NEAR(moon.eclipticLatitude / deg, 5.232, 0.0005);
    EXPECT_NEAR(moon.horizontalParallax / deg, 0.91156, 0.000005);
    EXPECT_NEAR(double(moon.distanceKm), 400911, 0.5);
}

// Every four hours for twenty years: the perigees and apogees of that time
// reach 356536 and 406694 km.
TEST(MoonPosition, StaysWithinItsRanges) {
    double nearest = 1e9, farthest = 0;
    for (double t = 40000; t < 40000 + 20 * 365.25; t += 1.0 / 6) {
        const double day = std::floor(t) + 0.5;
        const MoonPosition moon = moonPosition(day, (t - std::floor(t)) * 24);
        ASSERT_GE(moon.eclipticLongitude, 0);
        ASSERT_LT(moon.eclipticLongitude, twoPi);
        ASSERT_LT(std::fabs(moon.eclipticLatitude / deg), 5.35);
        ASSERT_GT(moon.horizontalParallax / deg, 0.895);
        ASSERT_LT(moon.horizontalParallax / deg, 1.03);
        nearest = std::min(nearest, double(moon.distanceKm));
        farthest = std::max(farthest, double(moon.distanceKm));
    }
    EXPECT_GT(nearest, 356000);
    EXPECT_LT(nearest, 357500);
    EXPECT_GT(farthest, 406000);
    EXPECT_LT(farthest, 407000);
}

// The hours are not reduced: 24 hours or -6 hours reach the neighbouring day.
TEST(MoonPosition, HoursBeyondTheDayReachTheNeighbouringDays) {
    struct Case {
        double day, hours, sameDay, sameHours;
    };
    const Case cases[] = {{36524.5, 24, 36525.5, 0}, {36524.5, -6, 36523.5, 18}, {-10.5, 30, -9.5, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "day " << c.day << " hours " << c.hours);
        const MoonPosition a = moonPosition(c.day, c.hours);
        const MoonPosition b = moonPosition(c.sameDay, c.sameHours);
        EXPECT_NEAR(a.eclipticLongitude, b.eclipticLongitude, 1e-10);
        EXPECT_NEAR(a.eclipticLatitude, b.eclipticLatitude, 1e-10);
        EXPECT_NEAR(a.horizontalParallax, b.horizontalParallax, 1e-12);
        EXPECT_NEAR(a.moonMeanAnomaly, b.moonMeanAnomaly, 1e-10);
    }
}

}  // namespace
}  // namespace lunovis
