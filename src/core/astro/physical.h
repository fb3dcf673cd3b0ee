// The Moon's physical ephemeris: the optical and physical librations, the
// position angle of the Moon's axis, and the selenographic place of the Sun
// with its colongitude, for the Moon turned the way it is at the instant.
// The Moon's and the Sun's positions come in from their own series; the
// fundamental arguments and the physical-libration terms are those of the
// lunar theory counted from J2000.
#pragma once

#include "astro/coordinates.h"
#include "astro/moon.h"
#include "astro/sun.h"
#include "astro/timescales.h"

namespace lunovis {

// Angles in radians unless stated.
struct LunarPhysicalEphemeris {
    double opticalLibrationLongitude = 0;   // l′, with the observer's correction when it was applied
    double opticalLibrationLatitude = 0;    // b′, likewise
    double physicalLibrationLongitude = 0;  // l″
    double physicalLibrationLatitude = 0;   // b″
    double axisPositionAngle = 0;           // P: [0, 2 pi), then the observer's correction added when applied
    double sunOpticalLongitude = 0;         // l0′ of the Sun's selenographic place
    double sunOpticalLatitude = 0;          // b0′
    double sunPhysicalLongitude = 0;        // l0″
    double sunPhysicalLatitude = 0;         // b0″
    double sunColongitude = 0;              // degrees, [0, 360)
};

// The libration in longitude l′ + l″ and in latitude b′ + b″ (radians).
inline double librationLongitude(const LunarPhysicalEphemeris& e) {
    return e.opticalLibrationLongitude + e.physicalLibrationLongitude;
}
inline double librationLatitude(const LunarPhysicalEphemeris& e) {
    return e.opticalLibrationLatitude + e.physicalLibrationLatitude;
}

// The physical ephemeris at dayNumber + universalTime/24 of times.
// moon: the geometric ecliptic place and the horizontal parallax.
// frame: the nutation in longitude and the true obliquity of the date.
// moonPlace: the Moon's geocentric place (geocentricRightAscension,
// geocentricDeclination).
// sun: trueLongitude and radiusVector.
// When position.topocentric is set, l′, b′ and P are corrected for the
// observer at place.latitude, with the hour angle at times.zoneTime.
LunarPhysicalEphemeris physicalEphemeris(const InstantTimes& times, const MoonPosition& moon, const SunPosition& sun,
                                         const DateFrame& frame, const EquatorialPosition& moonPlace,
                                         const Place& place,
                                         const PositionSettings& position);

}  // namespace lunovis
