// What the Moon looks like at one instant from the current place: phase,
// illuminated fraction, the orientation of the bright limb, magnitude,
// semi-diameter, crescent width, the Moon-Sun elongation and the age.
#pragma once

#include "astro/coordinates.h"
#include "astro/moon.h"
#include "astro/timescales.h"
#include "base/real48.h"

namespace lunovis {

// The Sun and Moon quantities of the most recent instant computed.
struct MoonSunState {
    double moonRightAscension = 0;     // radians, as the screen converted it (topocentric when in force)
    double moonDeclination = 0;        // radians
    double sunRightAscension = 0;      // radians, apparent (topocentric when in force)
    double sunDeclination = 0;         // radians
    Real48 phaseAngle;                 // i, radians: the angle Sun-Moon-Earth
    double illuminatedFraction = 0;    // k, 0 to 1
    double elongationInLongitude = 0;  // radians, not reduced; negative (within -pi..pi) when waning
    double brightLimbAngle = 0;        // chi, radians [0, 2 pi], from north through east
    double parallacticAngle = 0;       // q, radians [0, 2 pi]
    double moonAge = 0;                // days
    double moonSunElongation = 0;      // psi, radians
    Real48 semiDiameter;               // radians
    Real48 distanceShown;              // km
};

// The Sun's place, the phase, the elongation in longitude and the two
// orientation angles for the working instant, from the Moon's position and
// the frame of the working date; the Moon's place is read from previous, and
// the fields not named here keep its values.
MoonSunState moonAppearance(const MoonSunState& previous, const MoonPosition& moon, const DateFrame& frame,
                            const Place& place, const PositionSettings& position, const InstantTimes& times);

// Position angle of the midpoint of the bright limb from the Sun's and the
// Moon's declination and right ascension (radians); [0, 2 pi].
double brightLimbAngle(double sunDeclination, double sunRightAscension, double moonDeclination,
                       double moonRightAscension);

// The angle at the Moon between the pole and the zenith for its declination
// and right ascension (radians) at a zone time (hours) of the date whose 0h
// is dayNumber; [0, 2 pi).
double parallacticAngle(const Place& place, const PositionSettings& position, double dayNumber, double declination,
                        double rightAscension, double zoneTime);

// Apparent magnitude for a phase angle in degrees.
double moonMagnitude(double phaseAngleDegrees);

// The age in days at t UT hours after 0h of the working date, taken in
// dynamical time like the new moon (day number, TD) it is counted from.
double moonAgeDays(double t, const InstantTimes& times, double newMoonDayNumber);

// The topocentric semi-diameter of the Moon's place when the topocentric
// preference is on, otherwise the geocentric one; radians.
Real48 moonSemiDiameter(const MoonPosition& moon, const EquatorialPosition& moonPlace,
                        const PositionSettings& position);

// The angular distance between the centres of Moon and Sun (radians).
double moonSunElongation(double moonDeclination, double moonRightAscension, double sunDeclination,
                         double sunRightAscension);

// The width of the crescent in minutes of arc for a semi-diameter in
// degrees and the Moon-Sun elongation in radians.
double crescentWidth(double semiDiameterDegrees, double elongation);

}  // namespace lunovis
