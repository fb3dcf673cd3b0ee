// The numerical layer between the solar and lunar series and what is shown:
// guarded inverse trigonometric functions, nutation and the obliquity of the
// ecliptic, ecliptic to equatorial coordinates with the optional shift to the
// observer's place on the Earth's surface, altitude and azimuth with optional
// refraction, and Kepler's equation.
//
// Inside the transforms angles are radians; altitudes and azimuths come out
// in degrees; right ascension and declination go into equatorialToHorizontal
// in degrees; hour angles are hours.  Azimuth runs from north through east.
#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>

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

// What the transforms read of the preferences and of the working moment.
class EphemerisTable;

// Whether the Sun and the Moon are shifted to the observer's place: as the
// user's topocentric preference says, or always or never, as the model of a
// visibility criterion being judged requires (visibility chooses).
enum class ObserverShift : std::uint8_t { preference, topocentric, geocentric };

struct PositionSettings {
    int topocentric = 0;        // preference: 1 shifts the Sun and the Moon to the observer
    int refraction = 0;         // preference: 1 refracts altitudes (refraction switch 0)
    int temperature = 10;       // degrees Celsius
    int pressure = 1010;        // millibars
    ObserverShift shift = ObserverShift::preference;  // who decides the shift to the observer
    int workingYear = 2000;     // keeps the sidereal-time sum small (greenwichSidereal0)
    // The Sun, the Moon and the nutation tabulated for the date (grid
    // engines); null: computed directly.
    const EphemerisTable* ephemeris = nullptr;
};
// The settings as the preferences give them, outside a criterion judgement
// (the shift as the preference says).
PositionSettings positionSettingsOf(const Preferences& prefs, int workingYear);

// The results of the most recent call of each operation below; each
// operation writes only its own fields and leaves the others as they were.
struct CoordinateState {
    double nutationInLongitude = 0;       // nutation: delta psi, degrees
    double nutationInObliquity = 0;       // nutation: delta epsilon, degrees
    double obliquity = 0;                 // trueObliquity: true obliquity, degrees
    double rightAscension = 0;            // eclipticToEquatorial: radians, topocentric when shifted
    double declination = 0;               // eclipticToEquatorial: radians, topocentric when shifted
    double geocentricRightAscension = 0;  // eclipticToEquatorial: before the shift, radians
    double geocentricDeclination = 0;     // eclipticToEquatorial: before the shift, radians
    double raShift = 0;                   // topocentricShift: topocentric minus geocentric RA, radians
    double topocentricDeclination = 0;    // topocentricShift: radians
    double topocentricSemiDiameter = 0;   // topocentricShift, Moon only: radians
    double altitude = 0;                  // equatorialToHorizontal: degrees, refracted when applied
    double azimuth = 0;                   // equatorialToHorizontal: degrees, 0..360
    double hourAngleHours = 0;            // equatorialToHorizontal: hours, [0, 24)
};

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

// Nutation in longitude and obliquity for the day number of the date (0h).
void nutation(CoordinateState& state, double dayNumber);
// The true obliquity; uses the nutationInObliquity of the last nutation call.
void trueObliquity(CoordinateState& state, double dayNumber);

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

// Ecliptic longitude and latitude (radians) to right ascension and
// declination for the date's day number and the UT hours of the instant.
// parallax: in moon mode the Moon's horizontal parallax (radians), in sun
// mode the Sun's radius vector (au); unused in geocentric mode.
void eclipticToEquatorial(CoordinateState& state, const Place& place, const PositionSettings& settings,
                          double lambda, double beta, double dayNumber, double universalTime,
                          EquatorialMode mode, double parallax);

// The parallax in right ascension and declination for latitude phi
// (radians), height (metres), declination delta and hour angle (radians).
// p: in moon mode the horizontal parallax itself, in sun mode its sine.
void topocentricShift(CoordinateState& state, double phi, double height, double delta, double hourAngleRadians,
                      double p, EquatorialMode mode);

// The latitude the altitude formulas use: exactly +-90 becomes
// +-89.99999989999924.  equatorialToHorizontal applies it to place, and the
// caller keeps it in the Site.
double poleSafeLatitude(double latitude);

// Declination and right ascension (degrees) at the zone time (hours) of the
// date whose 0h is dayNumber to altitude and azimuth.  refractionSwitch: -1
// never refract, 1 always, 0 as the refraction preference says.  Replaces a
// latitude of exactly +-90 in place (see poleSafeLatitude).
void equatorialToHorizontal(CoordinateState& state, Place& place, const PositionSettings& settings,
                            double dayNumber, double declinationDegrees, double rightAscensionDegrees,
                            double zoneTime, int refractionSwitch);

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
