// The Moon's geocentric position: Brown's lunar theory in its truncated form
// with mean elements counted from 1900 (50 terms in longitude, 45 in latitude,
// 30 in parallax).  The position is geometric, referred to the mean equinox
// of date; the caller adds the nutation in longitude for the apparent place.
#pragma once

#include "astro/coordinates.h"
#include "base/real48.h"

namespace lunovis {

struct MoonPosition {
    double eclipticLongitude = 0;   // λ, radians, [0, 2π)
    double eclipticLatitude = 0;    // β, radians
    double horizontalParallax = 0;  // π, equatorial horizontal parallax, radians
    Real48 distanceKm;              // 6378.14 / sin π
    double sunMeanAnomaly = 0;      // M, radians, corrected, not reduced to one turn
    double moonMeanAnomaly = 0;     // M′, radians, corrected, not reduced to one turn
};

// d is the day number of 0h of the date, hours the UT hours from that 0h.
MoonPosition moonPosition(double d, double hours);

// The Moon's apparent place (the nutation in longitude added, moon mode:
// topocentric when in force) at `hours` UT after 0h of frame's date.  Where
// the settings' table covers that instant, the geocentric place is the
// table's (moon is then the table's Moon of that instant).
EquatorialPosition moonEquatorial(const DateFrame& frame, const Place& place, const PositionSettings& settings,
                                  const MoonPosition& moon, double hours);

}  // namespace lunovis
