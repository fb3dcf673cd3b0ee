#include "astro/physical.h"

#include <cmath>

#include "base/calendar.h"

namespace lunovis {

namespace {

constexpr double pi = std::numbers::pi;
constexpr double j2000 = 2451545;
constexpr double inclination = 0.02692030745;  // I, the mean lunar equator to the ecliptic, radians
constexpr double solarParallaxArcseconds = 8.794;

double reducedRadians(double degrees) { return reduceDegrees(degrees) * radiansPerDegree; }

// The fundamental arguments of the lunar theory (radians) and E.
struct Arguments {
    double d, m, mm, f, k1, k2, node, e;
};

Arguments argumentsAt(double t) {
    const double t2 = t * t, t3 = t2 * t, t4 = t3 * t;
    Arguments a{};
    a.d = reducedRadians(297.8502042 + 445267.1115168 * t - 0.00163 * t2 + t3 / 545868 - t4 / 113065000);
    a.m = reducedRadians(357.5291092 + 35999.0502909 * t - 0.0001536 * t2 + t3 / 24490000);
    a.mm = reducedRadians(134.9634114 + 477198.8676313 * t + 0.008997 * t2 + t3 / 69699 - t4 / 14712000);
    a.f = reducedRadians(93.2720993 + 483202.0175273 * t - 0.0034029 * t2 - t3 / 3526000 + t4 / 863310000);
    a.k1 = reducedRadians(119.75 + 131.849 * t);
    a.k2 = reducedRadians(72.56 + 20.186 * t);
    a.node = reducedRadians(125.044555 - 1934.1361849 * t + 0.0020762 * t2 + t3 / 467410 - t4 / 60616000);
    a.e = 1 - 0.002516 * t - 0.0000074 * t2;
    return a;
}

// rho, sigma and tau of the physical libration, radians.
struct PhysicalTerms {
    double rho, sigma, tau;
};

PhysicalTerms physicalTerms(const Arguments& a) {
    const double d = a.d, m = a.m, mm = a.mm, f = a.f;
    using std::cos;
    using std::sin;
    const double rho = -0.02752 * cos(mm) - 0.02245 * sin(f) + 0.00684 * cos(mm - 2 * f) - 0.00293 * cos(2 * f)
                     - 0.00085 * cos(2 * f - 2 * d) - 0.00054 * cos(mm - 2 * d) - 0.0002 * sin(mm + f)
                     - 0.0002 * cos(mm + 2 * f) - 0.0002 * cos(mm - f) + 0.00014 * cos(mm + 2 * f - 2 * d);
    const double sigma = -0.02816 * sin(mm) + 0.02244 * cos(f) - 0.00682 * sin(mm - 2 * f) - 0.00279 * sin(2 * f)
                       - 0.00083 * sin(2 * f - 2 * d) + 0.00069 * sin(mm - 2 * d) + 0.0004 * cos(mm + f)
                       - 0.00025 * sin(2 * mm) - 0.00023 * sin(mm + 2 * f) + 0.0002 * cos(mm - f)
                       + 0.00019 * sin(mm - f) + 0.00013 * sin(mm + 2 * f - 2 * d) - 0.0001 * cos(mm - 3 * f);
    const double tau = 0.0252 * a.e * sin(m) + 0.00473 * sin(2 * mm - 2 * f) - 0.00467 * sin(mm)
                     + 0.00396 * sin(a.k1) + 0.00276 * sin(2 * mm - 2 * d) + 0.00196 * sin(a.node)
                     - 0.00183 * cos(mm - f) + 0.00115 * sin(mm - 2 * d) - 0.00096 * sin(mm - d)
                     + 0.00046 * sin(2 * f - 2 * d) - 0.00039 * sin(mm - f) - 0.00032 * sin(mm - m - d)
                     + 0.00027 * sin(2 * mm - m - 2 * d) + 0.00023 * sin(a.k2) - 0.00014 * sin(2 * d)
                     + 0.00014 * cos(2 * mm - 2 * f) - 0.00012 * sin(mm - 2 * f) - 0.00012 * sin(2 * mm)
                     + 0.00011 * sin(2 * mm - 2 * m - 2 * d);
    return {rho * radiansPerDegree, sigma * radiansPerDegree, tau * radiansPerDegree};
}

// The selenographic place of a direction seen from the Moon's centre under
// the mean orientation, and the angle A it is counted from.
struct Optical {
    double longitude, latitude, a;
};

// longitude, latitude: the ecliptic place (geometric, radians) of the point
// the Moon is seen from.
Optical opticalLibration(double longitude, double latitude, const Arguments& args) {
    const double w = longitude - args.node;
    const double sinI = std::sin(inclination), cosI = std::cos(inclination);
    const double cosBeta = std::cos(latitude), sinBeta = std::sin(latitude);
    Optical o{};
    o.latitude = arcSin(-std::sin(w) * cosBeta * sinI - sinBeta * cosI);
    o.a = quadrantAngle(std::sin(w) * cosBeta * cosI - sinBeta * sinI, std::cos(w) * cosBeta);
    // Below 10 degrees as a signed angle, so that a small libration keeps its sign.
    double l = reduceDegrees((o.a - args.f) / radiansPerDegree);
    if (l > 10) l -= 360;
    o.longitude = l * radiansPerDegree;
    return o;
}

// l″ and b″ for the optical place o.
void physicalLibration(const Optical& o, const PhysicalTerms& p, double& longitude, double& latitude) {
    const double cosA = std::cos(o.a), sinA = std::sin(o.a);
    longitude = -p.tau + (p.rho * cosA + p.sigma * sinA) * std::tan(o.latitude);
    latitude = p.sigma * cosA - p.rho * sinA;
}

}  // namespace

LunarPhysicalEphemeris physicalEphemeris(const InstantTimes& times, const MoonPosition& moon, const SunPosition& sun,
                                         const DateFrame& frame, const EquatorialPosition& moonPlace,
                                         const Place& place,
                                         const PositionSettings& position) {
    const double jd = times.dayNumber + julianDayOfDayNumberZero + times.universalTime / 24;
    const Arguments args = argumentsAt((jd - j2000) / 36525);
    const PhysicalTerms terms = physicalTerms(args);
    const double nutationInLongitude = frame.nutation.longitude * radiansPerDegree;
    const double lambda = moon.eclipticLongitude;
    const double beta = moon.eclipticLatitude;
    const double apparentLongitude = lambda + nutationInLongitude;

    LunarPhysicalEphemeris result;
    const Optical earth = opticalLibration(lambda, beta, args);
    result.opticalLibrationLongitude = earth.longitude;
    result.opticalLibrationLatitude = earth.latitude;
    physicalLibration(earth, terms, result.physicalLibrationLongitude, result.physicalLibrationLatitude);

    // The position angle of the axis.
    const double alpha = moonPlace.geocentricRightAscension;
    const double delta = moonPlace.geocentricDeclination;
    const double eps = frame.obliquity * radiansPerDegree;
    const double v = args.node + nutationInLongitude + terms.sigma / std::sin(inclination);
    const double x = std::sin(inclination + terms.rho) * std::sin(v);
    const double y = std::sin(inclination + terms.rho) * std::cos(v) * std::cos(eps)
                   - std::cos(inclination + terms.rho) * std::sin(eps);
    const double omega = quadrantAngle(x, y);
    const double p = arcSin(std::sqrt(x * x + y * y) * std::cos(alpha - omega)
                            / std::cos(earth.latitude + result.physicalLibrationLatitude));
    result.axisPositionAngle = reducedRadians(p / radiansPerDegree);

    if (position.topocentric) {
        const double phi = place.latitude * radiansPerDegree;
        const TimeSettings time{TimeMode::local, 0, place.timeZone, place.longitude, position.workingYear};
        const double h =
            15 * hourAngle(times.dayNumber, alpha / radiansPerDegree, times.zoneTime, time) * radiansPerDegree;
        const double q = quadrantAngle(std::cos(phi) * std::sin(h),
                                       std::cos(delta) * std::sin(phi) - std::sin(delta) * std::cos(phi) * std::cos(h));
        const double z = arcCos(std::sin(delta) * std::sin(phi) + std::cos(delta) * std::cos(phi) * std::cos(h));
        const double parallax = moon.horizontalParallax * (std::sin(z) + 0.0084 * std::sin(2 * z));
        const double pa = result.axisPositionAngle;
        const double dl = -parallax * std::sin(q - pa) / std::cos(result.opticalLibrationLatitude);
        const double db = parallax * std::cos(q - pa);
        const double dp = dl * std::sin(result.opticalLibrationLatitude + db) - parallax * std::sin(q) * std::tan(delta);
        result.opticalLibrationLongitude += dl;
        result.opticalLibrationLatitude += db;
        result.axisPositionAngle += dp;
    }

    // The Sun seen from the Moon: the Earth's direction to the Sun moved by
    // the Moon's offset, the ratio of the Moon's distance to the Sun's.
    const double ratio =
        solarParallaxArcseconds / (moon.horizontalParallax / radiansPerDegree * 3600 * sun.radiusVector);
    const double sunLongitude = sun.trueLongitude + pi
                              + ratio * 57.296 * radiansPerDegree * std::cos(beta)
                                    * std::sin(sun.trueLongitude - apparentLongitude);
    const Optical sunPlace = opticalLibration(sunLongitude, ratio * beta, args);
    result.sunOpticalLongitude = sunPlace.longitude;
    result.sunOpticalLatitude = sunPlace.latitude;
    physicalLibration(sunPlace, terms, result.sunPhysicalLongitude, result.sunPhysicalLatitude);
    result.sunColongitude =
        reduceDegrees(90 - (result.sunOpticalLongitude + result.sunPhysicalLongitude) / radiansPerDegree);
    return result;
}

}  // namespace lunovis
