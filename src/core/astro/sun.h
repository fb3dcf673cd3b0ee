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

// The Sun at `hours` UT after 0h of the date whose day number is dayNumber.
// Unless stopBeforeEquatorial, the apparent right ascension and declination
// follow into state (sun mode, topocentric when in force); that step takes
// nutationInLongitude from state, so nutation is called for the date first.
// Where the settings' ephemeris table covers the moment, the longitude and
// distance are the table's.
SunPosition sunPosition(CoordinateState& state, const Place& place, const PositionSettings& settings,
                        double dayNumber, double hours, bool stopBeforeEquatorial);

// The true longitude alone, as sunPosition gives it, without the distance.
// Rising and setting need no more.
double sunTrueLongitude(double dayNumber, double hours);

}  // namespace lunovis
