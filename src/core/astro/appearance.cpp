/*
 * Derives the Moon's phase, the orientation of its lit side and its apparent size and brightness
 * from positions computed elsewhere. moonAppearance finds the Sun's place first, since the bright
 * limb angle needs it, and returns an updated copy of the state it was given. The remaining
 * functions are independent formulas that a caller combines itself. Nothing is stored here between
 * calls.
 */
#include "astro/appearance.h"

#include <cmath>
#include <limits>
#include <numbers>

#include "astro/ephemeris_table.h"
#include "astro/sun.h"

namespace lunovis {

namespace {

constexpr double pi = std::numbers::pi;
constexpr double twoPi = 2 * std::numbers::pi;
// coordinates.cpp holds the same ratio for the topocentric semi-diameter; the two must change
// together.
constexpr double moonRadiusRatio = 0.272481;  // Moon / Earth equatorial radius

}  // namespace

MoonSunState moonAppearance(const MoonSunState& previous, const MoonPosition& moon, const DateFrame& frame,
                            const Place& place, const PositionSettings& position, const InstantTimes& times) {
    // The Moon's declination and right ascension in previous must already belong to this instant,
    // or the two orientation angles would mix the Moon of one moment with the Sun of another.
    MoonSunState result = previous;
    const SunPosition sun = sunPositionOf(position, times.dayNumber, times.universalTime);
    const EquatorialPosition sunPlace = sunEquatorial(frame, place, position, sun, times.universalTime);
    result.sunDeclination = sunPlace.declination;
    result.sunRightAscension = sunPlace.rightAscension;

    // The phase angle from the geocentric elongation (Meeus's approximation).
    const double psi = arcCos(std::cos(moon.eclipticLongitude - sun.trueLongitude) * std::cos(moon.eclipticLatitude));
    // In degrees, hence the conversion in the next step. With psi at 90 degrees and both anomalies
    // 0 it is 0.1468, so the phase angle is 89.8532 degrees and the lit fraction 0.5013.
    const double correction = 0.1468 * std::sin(psi) * (1 - 0.0549 * std::sin(moon.moonMeanAnomaly))
                            / (1 - 0.0167 * std::sin(moon.sunMeanAnomaly));
    result.phaseAngle = pi - psi - correction * radiansPerDegree;
    result.illuminatedFraction = (1 + std::cos(result.phaseAngle)) / 2;

    result.elongationInLongitude =
        moon.eclipticLongitude + frame.nutation.longitude * radiansPerDegree - sun.trueLongitude;
    result.brightLimbAngle = brightLimbAngle(result.sunDeclination, result.sunRightAscension, result.moonDeclination,
                                             result.moonRightAscension);
    result.parallacticAngle = parallacticAngle(place, position, times.dayNumber, result.moonDeclination,
                                               result.moonRightAscension, times.zoneTime);
    return result;
}

double brightLimbAngle(double sunDeclination, double sunRightAscension, double moonDeclination,
                       double moonRightAscension) {
    const double n = std::cos(sunDeclination) * std::sin(sunRightAscension - moonRightAscension);
    double d = std::sin(sunDeclination) * std::cos(moonDeclination)
             - std::cos(sunDeclination) * std::sin(moonDeclination) * std::cos(sunRightAscension - moonRightAscension);
    // Keeps the quotient defined; the arctangent then gives a quarter turn with the sign of n, or
    // 0 when n is 0 too.
    if (d == 0) d = std::numeric_limits<double>::min();
    double chi = std::atan(n / d);
    if (d < 0) chi += pi;
    // chi lies in (-pi/2, 3 pi/2): one turn at most brings it into range.
    if (chi < 0) chi += twoPi;
    // A tiny negative chi plus a full turn can round to exactly 2 pi, so the upper end of the
    // range is included.
    return chi;
}

double parallacticAngle(const Place& place, const PositionSettings& position, double dayNumber, double declination,
                        double rightAscension, double zoneTime) {
    const TimeSettings time{TimeMode::local, 0, place.timeZone, place.longitude, position.workingYear};
    // hourAngle takes the right ascension in degrees and answers in hours, hence the factor 15.
    const double h = 15 * hourAngle(dayNumber, rightAscension / radiansPerDegree, zoneTime, time) * radiansPerDegree;
    const double phi = place.latitude * radiansPerDegree;
    // On the upper meridian this gives 0 or pi: at latitude 52 a declination of 20 gives 0, at
    // latitude 10 it gives pi, as the Moon then stands north of the zenith.
    return quadrantAngle(std::sin(h), std::tan(phi) * std::cos(declination) - std::sin(declination) * std::cos(h));
}

double moonMagnitude(double phaseAngleDegrees) {
    const double i = phaseAngleDegrees;
    // At 90 degrees: -12.73 + 2.34 + 0.26 = -10.13.
    return -12.73 + 0.026 * std::fabs(i) + 0.000000004 * i * i * i * i;
}

double moonAgeDays(double t, const InstantTimes& times, double newMoonDayNumber) {
    // Day 100 at 12 h, with a new moon at 98.25 and a delta T of 0.02 h, gives 2.2508 days. Before
    // the new moon the age is negative.
    return (times.dayNumber + t / 24) - newMoonDayNumber + times.deltaTHours / 24;
}

Real48 moonSemiDiameter(const MoonPosition& moon, const EquatorialPosition& moonPlace,
                        const PositionSettings& position) {
    // equatorialOf computes this field only in moon mode with the topocentric shift in force, so
    // moonPlace must come from such a call.
    if (position.topocentric) return moonPlace.moonSemiDiameter;
    return arcSin(moonRadiusRatio * std::sin(moon.horizontalParallax));
}

double moonSunElongation(double moonDeclination, double moonRightAscension, double sunDeclination,
                         double sunRightAscension) {
    // Rounding can push the sum slightly past 1 near conjunction; arcCos answers 0 there instead
    // of NaN.
    return arcCos(std::sin(moonDeclination) * std::sin(sunDeclination)
                  + std::cos(moonDeclination) * std::cos(sunDeclination)
                        * std::cos(moonRightAscension - sunRightAscension));
}

double crescentWidth(double semiDiameterDegrees, double elongation) {
    // At an elongation of 90 degrees the width equals the semi-diameter: 0.25 degrees gives 15
    // minutes of arc.
    return semiDiameterDegrees * (1 - std::cos(elongation)) * 60;
}

}  // namespace lunovis
