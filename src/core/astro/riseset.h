// Rising and setting of the Sun and the Moon for the working date at the
// current place, and the evening instant of the Sun 5 degrees below the
// horizon.  Each rests on one crossing routine that finds the sidereal times
// at which a body of given right ascension and declination passes a given
// altitude, refined by recomputing the body's position at the times found.
#pragma once

#include <cstdint>
#include <optional>

#include "astro/coordinates.h"
#include "base/real48.h"

namespace lunovis {

// Rise/set status.
inline constexpr std::int16_t risesAndSets = 0;
inline constexpr std::int16_t neverSets = 1;   // above the altitude sought all day
inline constexpr std::int16_t neverRises = 2;  // below it all day

// The crossing of one altitude by a body.
struct RiseSetCrossing {
    std::int16_t status = risesAndSets;
    double riseSidereal = 0;  // local sidereal time, hours [0, 24]
    double setSidereal = 0;
    double riseAzimuth = 0;  // radians from north through east, [0, 2 pi]
    double setAzimuth = 0;
};

struct SunRiseSet {
    std::int16_t sunStatus = risesAndSets;
    Real48 sunriseZoneTime;  // hours
    Real48 sunriseUt;
    Real48 sunsetZoneTime;
    double sunsetUt = 0;
    Real48 sunsetShown;      // sunsetUt in UT mode, sunsetZoneTime in local-time mode
    // A sidereal-to-civil conversion of this computation fell in the first
    // 0.06552 hours after local midnight: the screen shows the ambiguity warning.
    bool ambiguousConversion = false;
};

struct MoonRiseSet {
    std::int16_t moonStatus = risesAndSets;  // of the last refinement
    double moonriseTime = 0;                 // UT in UT mode, local (clock) time otherwise, hours
    double moonsetTime = 0;
    double moonriseAzimuth = 0;  // radians from north through east
    double moonsetAzimuth = 0;
    std::uint8_t risesNextDay = 0;  // the last refinement moved the rising by more than 6 hours
    std::uint8_t setsNextDay = 0;
    bool ambiguousConversion = false;  // as in SunRiseSet
};

// The evening instant of the Sun's centre 5 degrees below the horizon.
struct SunDepression {
    std::int16_t status = risesAndSets;  // not 0: the Sun never gets there, zoneTime is 0
    double zoneTime = 0;                 // hours
    bool ambiguousConversion = false;
};

enum class SunRefinement : std::uint8_t { both, sunsetOnly, sunriseOnly };

// What rising and setting read of the working date, the place and the
// preferences.
struct RiseSetContext {
    double dayNumber = 0;       // 0h of the working date
    Place place;
    PositionSettings position;  // topocentric gives the horizon dip; the working year
    TimeMode timeMode = TimeMode::local;
    int summerTimeActive = 0;   // hours
    SunsetKind sunsetKind = SunsetKind::apparent;
    // Refine the Sun's setting or rising alone (engines judging evenings or
    // mornings): the other stays at its first estimate and no ambiguous
    // conversion is noted for it.  The one refined is the same as with both.
    SunRefinement refine = SunRefinement::both;
};

// The dip of the sea horizon for the place's height when the topocentric
// preference is on, otherwise 0; degrees.
double horizonDip(const Place& place, const PositionSettings& position);

// The crossing of the altitude -depression (radians; the dip is added) by a
// body at right ascension alpha and declination delta (radians).  With a
// status other than 0 the times and azimuths are those of previous.
RiseSetCrossing riseSetHourAngle(double alpha, double delta, double depression, const Place& place,
                                 const PositionSettings& position, const RiseSetCrossing& previous = {});

// Sunrise and sunset with 1 or 2 refinement passes.  With a status other
// than 0 only sunStatus is new; the times are those of previous.
SunRiseSet sunRiseSet(const RiseSetContext& context, int passes, const SunRiseSet& previous = {});

// The Sun's centre 5 degrees below the astronomical horizon in the evening,
// without refraction or dip.
SunDepression sunDepressionTime(const RiseSetContext& context, int passes);

// Moonrise and moonset with three refinement passes.  When the first
// estimate finds the Moon up or down all day only moonStatus is new.
MoonRiseSet moonRiseSet(const RiseSetContext& context, const MoonRiseSet& previous = {});

// The Moon's stay above the horizon at `time` (hours from 0h of the working
// date on the clock of MoonRiseSet's times): whether it is up then, and the
// setting that ends the stay, on whichever day it falls (beyond 24 after the
// place's midnight), on the same clock; with morning the rising that began it
// (below 0 before the midnight that starts the date).  No end when the Moon
// does not cross within about a day.
struct MoonStay {
    bool up = false;
    std::optional<double> end;  // hours, as time
};
MoonStay moonStayAt(const RiseSetContext& context, double time, bool morning);

}  // namespace lunovis
