// The Sun's geocentric position: true longitude and distance from the solar
// theory with mean elements counted from 1900, then the apparent right
// ascension and declination.
#pragma once

#include "astro/coordinates.h"

namespace lunovis {

struct SunPosition {
    double trueLongitude = 0;  // radians, [0, 2 pi); mean equinox of date, no nutation or aberration
    double radiusVector = 0;   // au
};

// The Sun at `hours` UT after 0h of the date whose day number is dayNumber
// (sunPositionOf in ephemeris_table.h takes a table's values where there is
// one).
SunPosition sunPosition(double dayNumber, double hours);

// The Sun's apparent place (nutation and aberration, sun mode: topocentric
// when in force) at `hours` UT after 0h of frame's date.  Where the settings'
// table covers that instant, the geocentric place is the table's (sun is then
// the table's Sun of that instant).
EquatorialPosition sunEquatorial(const DateFrame& frame, const Place& place, const PositionSettings& settings,
                                 const SunPosition& sun, double hours);

// The apparent longitude, with the nutation and the aberration of frame's
// date, of a true longitude.
inline double sunApparentLongitude(double trueLongitude, const DateFrame& frame) {
    constexpr double aberration = 0.00569;  // degrees
    return trueLongitude + (frame.nutation.longitude - aberration) * radiansPerDegree;
}

// The true longitude alone, as sunPosition gives it, without the distance.
// Rising and setting need no more.
double sunTrueLongitude(double dayNumber, double hours);

}  // namespace lunovis
