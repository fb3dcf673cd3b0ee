/*
 * Evaluates truncated series for the Sun's true longitude and distance, and turns a solar position
 * into equatorial coordinates. An instant is first reduced to mean elements and perturbation
 * arguments, which feed both the Kepler solution and the longitude sum. The full position reuses
 * those same values for the radius vector, so longitude and distance belong to one instant. The
 * equatorial conversion prefers the ephemeris table and falls back on the series longitude.
 */
#include "astro/sun.h"

#include <cmath>
#include <optional>

#include "astro/ephemeris_table.h"

namespace lunovis {

namespace {

// 360 frac(rate T) plus the epoch value, in radians.
double periodic(double epochDegrees, double rate, double t) {
    // Whole turns are dropped before scaling: rate 62.55209472 at t = 1 leaves 0.55209472 of a
    // turn, about 198.75 degrees, to add to the epoch value.
    return (epochDegrees + 360 * fracTowardZero(rate * t)) * radiansPerDegree;
}

// The mean elements and the arguments of the perturbations at an instant.
struct SunArguments {
    // Units are mixed: meanLongitude and meanAnomaly are in degrees, a to d in radians.
    double t, t2, meanLongitude, meanAnomaly, e, a, b, c, d;
};

SunArguments sunArguments(double dayNumber, double hours) {
    SunArguments s;
    s.t = dayNumber / 36525 + hours / 876600;  // centuries from 1900 January 0.5
    const double t = s.t;
    s.t2 = t * t;
    const double t2 = s.t2;
    s.meanLongitude = 279.69668 + 360 * fracTowardZero(100.0021359 * t) + 0.0003025 * t2;
    s.meanAnomaly = 358.47583 + 360 * fracTowardZero(99.99736042 * t) - (0.00015 + 0.0000033 * t) * t2;
    s.e = 0.01675104 - 0.0000418 * t - 0.000000126 * t2;
    // Venus, Jupiter and the Moon.
    s.a = periodic(153.23, 62.55209472, t);
    s.b = periodic(216.57, 125.1041894, t);
    s.c = periodic(312.69, 91.56766028, t);
    // The quadratic term is in degrees, so it is converted separately; periodic already returns
    // radians.
    s.d = periodic(350.74, 1236.853095, t) - 0.00144 * t2 * radiansPerDegree;
    return s;
}

// The anomalies of the mean elements.
KeplerSolution anomalies(const SunArguments& s) { return solveKepler(s.meanAnomaly * radiansPerDegree, s.e); }

// The true longitude from the mean elements, the equation of the centre
// (its anomalies) and the perturbations (with a long-period term).
double trueLongitude(const SunArguments& s, const KeplerSolution& kepler) {
    const double longPeriod = (231.19 + 20.2 * s.t) * radiansPerDegree;
    const double dLongitude = 0.00134 * std::cos(s.a) + 0.00154 * std::cos(s.b) + 0.002 * std::cos(s.c)
                            + 0.00179 * std::sin(s.d) + 0.00178 * std::sin(longPeriod);
    // Mean longitude less mean anomaly is the longitude of perigee; adding the true anomaly brings
    // in the equation of the centre without computing it separately.
    return reduceRadians((s.meanLongitude - s.meanAnomaly + dLongitude) * radiansPerDegree + kepler.trueAnomaly);
}

}  // namespace

double sunTrueLongitude(double dayNumber, double hours) {
    const SunArguments s = sunArguments(dayNumber, hours);
    return trueLongitude(s, anomalies(s));
}

SunPosition sunPosition(double dayNumber, double hours) {
    const SunArguments s = sunArguments(dayNumber, hours);
    const KeplerSolution kepler = anomalies(s);
    SunPosition sun;
    sun.trueLongitude = trueLongitude(s, kepler);
    const double h = periodic(353.4, 183.1353208, s.t);
    const double dRadius = 0.00000543 * std::sin(s.a) + 0.00001575 * std::sin(s.b) + 0.00001627 * std::sin(s.c)
                         + 0.00003076 * std::cos(s.d) + 0.00000927 * std::sin(h);
    sun.radiusVector = 1.0000002 * (1 - s.e * std::cos(kepler.eccentricAnomaly)) + dRadius;
    return sun;
}

EquatorialPosition sunEquatorial(const DateFrame& frame, const Place& place, const PositionSettings& settings,
                                 const SunPosition& sun, double hours) {
    // Even when the table supplies the place, the distance still comes from sun.
    if (settings.ephemeris) {
        if (const std::optional<EquatorPlace> p = settings.ephemeris->sunEquator(frame.dayNumber, hours))
            return equatorialOf({p->rightAscension, p->declination}, frame, place, settings, hours, EquatorialMode::sun,
                                sun.radiusVector);
    }
    return eclipticToEquatorial(frame, place, settings, sunApparentLongitude(sun.trueLongitude, frame), 0, hours,
                                EquatorialMode::sun, sun.radiusVector);
}

}  // namespace lunovis
