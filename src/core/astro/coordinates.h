// The numerical layer between the solar and lunar series and what is shown:
// guarded inverse trigonometric functions, nutation and the obliquity of the
// ecliptic, ecliptic to equatorial coordinates with the optional shift to the
// observer's place on the Earth's surface, altitude and azimuth with optional
// refraction, and Kepler's equation.
//
// Every operation returns its result as a value computed from its arguments
// alone; the unit of each member is written beside it.  The convention at
// the boundaries: ecliptic and equatorial places are radians, nutation and
// obliquity degrees, altitude and azimuth degrees (azimuth from north
// through east), hour angles hours; equatorialToHorizontal alone takes its
// right ascension and declination in degrees (star catalogues give them so),
// horizontalOf the same in radians.
#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>

#include "astro/observing_options.h"
#include "astro/site.h"

namespace lunovis {

inline constexpr double radiansPerDegree = std::numbers::pi / 180;
inline constexpr double degreesPerRadian = 1 / radiansPerDegree;
// An angle in radians in degrees.
inline double degrees(double radians) { return radians / radiansPerDegree; }

// What the transforms read of the current place (Site).
struct Place {
    double latitude = 0;   // degrees, north positive
    double longitude = 0;  // degrees, east positive
    double timeZone = 0;   // degrees: (zone time - UT) in hours x 15
    double height = 0;     // metres
};
Place placeOf(const Site& site);
// The zone of a place known by its coordinates alone: the whole hour of its
// longitude (longitude / 15 rounded half to even), in degrees as
// Place::timeZone holds it.
double longitudeZone(double longitude);

// What the transforms read of the preferences and of the working moment.
class EphemerisTable;

// Whether the Sun and the Moon are shifted to the observer's place: as the
// user's topocentric preference says, or always or never, as the model of a
// visibility criterion being judged requires (visibility chooses).
enum class ObserverShift : std::uint8_t { preference, topocentric, geocentric };

// The user's position model (its topocentric choice decides the shift where
// shift says so) and what a computation adds to it.
struct PositionSettings : PositionModel {
    ObserverShift shift = ObserverShift::preference;  // who decides the shift to the observer
    int workingYear = 2000;     // keeps the sidereal-time sum small (greenwichSidereal0)
    // The Sun, the Moon and the nutation tabulated for the date (grid
    // engines); null: computed directly.
    const EphemerisTable* ephemeris = nullptr;
};
// The settings of the user's position model, outside a criterion judgement
// (the shift as the model says).
PositionSettings positionSettingsOf(const PositionModel& model, int workingYear);

// Guarded inverse functions: inputs at or beyond +-1 are clamped.
double arcSin(double x);  // [-pi/2, pi/2]
double arcCos(double x);  // [0, pi]
// The tangent; +- the largest double where the cosine is exactly zero.
double safeTan(double angle);
double signOf(double x);  // 1 for x >= 0, -1 otherwise
// The direction of the point (x, y), radians in [0, 2 pi).
double quadrantAngle(double y, double x);
// The angle in [0, 360), by whole turns.
double reduceDegrees(double angle);
// The angle in [0, 2 pi), by whole turns.
double reduceRadians(double angle);
// x minus its integer part toward zero (negative for negative x).  Inline:
// the series call it for every argument.
inline double fracTowardZero(double x) { return x - std::trunc(x); }

// The nutation of a date.
struct Nutation {
    double longitude = 0;  // delta psi, degrees
    double obliquity = 0;  // delta epsilon, degrees
};
// The nutation for the day number of the date (0h).
Nutation nutation(double dayNumber);
// The true obliquity (degrees) for the day number of a date and a nutation.
double trueObliquity(double dayNumber, const Nutation& nutation);

// A date with its nutation and true obliquity, computed once and handed to
// every conversion of the date.
struct DateFrame {
    double dayNumber = 0;     // of the date's 0h
    Nutation nutation;        // degrees
    double obliquity = 0;     // true obliquity, degrees
    double sinObliquity = 0;  // of the true obliquity
    double cosObliquity = 0;
};
// The frame of the date with its own nutation.
DateFrame dateFrame(double dayNumber);
// The frame of the date with the nutation given (that of another day where
// a computation mixes them).
DateFrame dateFrame(double dayNumber, const Nutation& nutation);

enum class EquatorialMode : char {
    geocentric = 'x',  // rising and setting, charts: never shifted, RA not reduced
    moon = 'm',        // topocentric when in force
    sun = 's',         // topocentric when in force
};

// Whether the shift to the observer's place is in force for the Sun and Moon
// (settings.shift, and the preference when it decides).
bool topocentricInForce(const PositionSettings& settings);

// The rotation of ecliptic longitude and latitude (radians) into right
// ascension (not reduced) and declination for the obliquity of the sine and
// cosine given.
struct EquatorialPoint {
    double rightAscension, declination;
};
EquatorialPoint rotateToEquator(double sinObliquity, double cosObliquity, double lambda, double beta);

// The shift of a body's place to the observer on the Earth's surface.
struct TopocentricShift {
    double rightAscension = 0;    // topocentric minus geocentric right ascension, radians
    double declination = 0;       // topocentric declination, radians
    double moonSemiDiameter = 0;  // topocentric semi-diameter, radians; Moon mode only, else 0
};

// The parallax in right ascension and declination for latitude phi
// (radians), height (metres), declination delta and hour angle (radians).
// p: in moon mode the horizontal parallax itself, in sun mode its sine.
TopocentricShift topocentricShift(double phi, double height, double delta, double hourAngleRadians, double p,
                                  EquatorialMode mode);

// A body's apparent place on the equator of date.
struct EquatorialPosition {
    double rightAscension = 0;            // radians, topocentric when shifted; [0, 2 pi) but in geocentric mode
    double declination = 0;               // radians, topocentric when shifted
    double geocentricRightAscension = 0;  // radians, before the shift, not reduced
    double geocentricDeclination = 0;     // radians, before the shift
    double moonSemiDiameter = 0;          // radians: topocentric, in moon mode when shifted; else 0
};

// Ecliptic longitude and latitude (radians) to right ascension and
// declination with the obliquity of frame, at the UT hours after the 0h of
// frame's date.  parallax: in moon mode the Moon's horizontal parallax
// (radians), in sun mode the Sun's radius vector (au); unused in geocentric
// mode.
EquatorialPosition eclipticToEquatorial(const DateFrame& frame, const Place& place, const PositionSettings& settings,
                                        double lambda, double beta, double universalTime, EquatorialMode mode,
                                        double parallax);
// The same from the geocentric place on the equator of frame's date.
EquatorialPosition equatorialOf(const EquatorialPoint& point, const DateFrame& frame, const Place& place,
                                const PositionSettings& settings, double universalTime, EquatorialMode mode,
                                double parallax);

// The latitude the altitude formulas use: exactly +-90 becomes
// +-89.99999989999924.  equatorialToHorizontal works at it and leaves the
// place as it is; a computation that continues at the pole-safe latitude
// applies it itself.
double poleSafeLatitude(double latitude);

// A place in the local sky.
struct HorizontalPosition {
    double altitude = 0;   // degrees, refracted when applied
    double azimuth = 0;    // degrees, [0, 360], from north through east
    double hourAngle = 0;  // hours, [0, 24)
};

// Declination and right ascension (degrees) at the zone time (hours) of the
// date whose 0h is dayNumber to altitude and azimuth.  refractionSwitch: -1
// never refract, 1 always, 0 as the refraction preference says.
HorizontalPosition equatorialToHorizontal(const Place& place, const PositionSettings& settings, double dayNumber,
                                          double declinationDegrees, double rightAscensionDegrees, double zoneTime,
                                          int refractionSwitch);
// The same for a declination and right ascension in radians (converted as
// x * degreesPerRadian; the sky view, the close-up and the scan readout
// convert with degrees(x), which differs in the last bit of some angles, and
// call equatorialToHorizontal).
HorizontalPosition horizontalOf(const Place& place, const PositionSettings& settings, double dayNumber,
                                double declination, double rightAscension, double zoneTime, int refractionSwitch);

// Apparent altitude for a true altitude (degrees) at temperature (Celsius)
// and pressure (millibars); unchanged at -5 degrees and below.
double refractedAltitude(double altitude, int temperature, int pressure);

// Kepler's equation solved for mean anomaly M (radians) and eccentricity e.
struct KeplerSolution {
    double eccentricAnomaly = 0;  // E, radians, of M reduced to [0, 2 pi)
    double trueAnomaly = 0;       // nu, radians, (-pi, pi]
};
KeplerSolution solveKepler(double meanAnomaly, double eccentricity);

}  // namespace lunovis
