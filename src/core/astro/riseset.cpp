#include "astro/riseset.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <optional>

#include "astro/ephemeris_table.h"
#include "astro/moon.h"
#include "astro/sun.h"
#include "astro/timescales.h"

namespace lunovis {

namespace {

constexpr double pi = std::numbers::pi;
constexpr double hoursPerRadian = 12 / pi;
constexpr double tiny = std::numeric_limits<double>::min();  // a denominator's floor

constexpr double sunApparentDepression = 0.01454441;  // 50': refraction and semi-diameter
constexpr double sunFiveDegrees = 0.0872664626;
constexpr double moonRadiusRatio = 0.27249;
constexpr double moonRefraction = 0.0098902;          // 34'
constexpr double nextDayJump = 6;                     // hours
constexpr int moonPasses = 3;
constexpr double siderealDayHours = 24 * 0.9972695677;  // clock hours between equal sidereal times
constexpr double ownCrossing = 1.0 / 60;               // hours: a time this close to its own crossing is one
constexpr double settledCrossing = 1e-4;               // hours: the search has converged
constexpr int searchSteps = 30;

// Into [0, 24] by whole days; 24 itself stays.
double intoDay(double hours) {
    while (hours > 24) hours -= 24;
    while (hours < 0) hours += 24;
    return hours;
}

// The day number that keeps an instant of UT hours within the civil day of
// dayNumber, given the hours of the clock used for the test.
double civilDay(double dayNumber, double clockHours) {
    if (clockHours > 24) return dayNumber - 1;
    if (clockHours < 0) return dayNumber + 1;
    return dayNumber;
}

TimeSettings timeSettingsOf(const RiseSetContext& context) {
    return {context.timeMode, context.summerTimeActive, context.place.timeZone, context.place.longitude,
            context.position.workingYear};
}

double zoneOffset(const RiseSetContext& context) { return context.place.timeZone / 15; }

// siderealToCivil on day d, noting an ambiguous conversion.
CivilTimes toCivil(const RiseSetContext& context, double d, double localSidereal, bool& ambiguous) {
    const CivilTimes civil = siderealToCivil(d, localSidereal, timeSettingsOf(context));
    ambiguous = ambiguous || civil.ambiguous;
    return civil;
}

// The zone time of a local sidereal time on the working date.
double zoneTimeOf(const RiseSetContext& context, double localSidereal, bool& ambiguous) {
    return toCivil(context, context.dayNumber, localSidereal, ambiguous).localTime - context.summerTimeActive;
}

// Nutation and the true obliquity depend on the day alone, and the instants
// of one operation lie on the working date or a neighbouring day: they are
// computed once for the working date and once for each change of the other
// day.
class DayFrames {
public:
    DayFrames(double workingDay, const PositionSettings& position)
        : position_(position), working_(dateFrameOf(position, workingDay)) {}
    const PositionSettings& position() const { return position_; }

    const DateFrame& of(double d) {
        if (d == working_.dayNumber) return working_;
        if (!(d == other_.dayNumber)) other_ = dateFrameOf(position_, d);
        return other_;
    }

private:
    const PositionSettings& position_;
    DateFrame working_;
    DateFrame other_ = {std::numeric_limits<double>::quiet_NaN(), {}, 0, 0, 0};
};

// The place's latitude and the altitude sought (depression plus dip), with
// their sines and cosines: the same for every crossing of the Sun's.
struct Horizon {
    double sinPhi, cosPhi, sinC, cosC;
};

Horizon horizonOf(double depression, const Place& place, const PositionSettings& position) {
    const double c = depression + horizonDip(place, position) * radiansPerDegree;
    const double phi = place.latitude * radiansPerDegree;
    return {std::sin(phi), std::cos(phi), std::sin(c), std::cos(c)};
}

// The rising and setting sidereal times of a body at right ascension alpha
// and the declination of the sine and cosine given; with a status other
// than 0 those of previous.  The azimuths are those of previous.
RiseSetCrossing siderealCrossing(double alpha, double sinDelta, double cosDelta, const Horizon& horizon,
                                 const RiseSetCrossing& previous) {
    const double cosH0 = -(horizon.sinC + horizon.sinPhi * sinDelta) / std::max(horizon.cosPhi * cosDelta, tiny);
    RiseSetCrossing crossing = previous;
    crossing.status = cosH0 < -1 ? neverSets : cosH0 > 1 ? neverRises : risesAndSets;
    if (crossing.status != risesAndSets) return crossing;
    const double h0 = arcCos(cosH0) * hoursPerRadian;
    const double alphaHours = alpha * hoursPerRadian;
    crossing.riseSidereal = intoDay(alphaHours + 24 - h0);
    crossing.setSidereal = intoDay(alphaHours + h0);
    return crossing;
}

bool sameBits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

// Where the Sun's places of the settings come from: the table of a date or
// the series (two tables of one date are the same).
struct SunSource {
    bool tabulated = false;
    double tableDay = 0;
    bool operator==(const SunSource& other) const {
        return tabulated == other.tabulated && sameBits(tableDay, other.tableDay);
    }
};

SunSource sunSourceOf(const PositionSettings& position) {
    return position.ephemeris ? SunSource{true, position.ephemeris->dayNumber()} : SunSource{};
}

// The Sun's place for a crossing: the right ascension (radians) and the
// sine and cosine of the declination.
struct SunForCrossing {
    double alpha, sinDelta, cosDelta;
};

// The Sun for the instant `hours` UT after 0h of day d; the conversion is
// geocentric.
SunForCrossing sunForCrossing(DayFrames& frames, double d, double hours) {
    if (const EphemerisTable* table = frames.position().ephemeris) {
        if (const std::optional<EquatorPlace> p = table->sunEquator(d, hours))
            return {p->rightAscension, p->sinDeclination, p->cosDeclination};
    }
    const DateFrame& day = frames.of(d);
    const double lambda = sunApparentLongitude(sunTrueLongitudeOf(frames.position(), d, hours), day);
    // Geocentric, on the ecliptic, with the obliquity of day d.
    const EquatorialPoint point = rotateToEquator(day.sinObliquity, day.cosObliquity, lambda, 0);
    return {point.rightAscension, std::sin(point.declination), std::cos(point.declination)};
}

// The Sun at the first estimate, noon of the place's zone, depends on the
// zone alone: the thread keeps it for each zone of whole hours (a slot for
// each hour; the key compared bit for bit).
SunForCrossing sunAtNoon(DayFrames& frames, double d, double hours) {
    struct Slot {
        bool known = false;
        SunSource source;
        double d = 0, hours = 0;
        SunForCrossing sun{};
    };
    thread_local std::array<Slot, 32> slots;
    const double hour = std::floor(hours);
    Slot& slot = slots[hour >= 0 && hour < static_cast<double>(slots.size()) ? static_cast<std::size_t>(hour) : 0];
    const SunSource source = sunSourceOf(frames.position());
    if (!slot.known || !(slot.source == source) || !sameBits(slot.d, d) || !sameBits(slot.hours, hours))
        slot = {true, source, d, hours, sunForCrossing(frames, d, hours)};
    return slot.sun;
}

// The Sun's crossing for the instant `hours` UT after 0h of day d.  scratch
// holds the most recent crossing; sunrise and sunset have no azimuths.
RiseSetCrossing sunCrossing(DayFrames& frames, const Horizon& horizon, double d, double hours,
                            const RiseSetCrossing& scratch) {
    const SunForCrossing sun = sunForCrossing(frames, d, hours);
    return siderealCrossing(sun.alpha, sun.sinDelta, sun.cosDelta, horizon, scratch);
}

// Where the refinement of one crossing alone stands: the horizon and the
// first estimate it started from, the crossing its passes reached, how many
// they were, and whether one of their conversions was ambiguous.
struct OneCrossingRefinement {
    Horizon horizon;
    RiseSetCrossing estimate;
    RiseSetCrossing reached;
    int passes = 0;
    bool ambiguous = false;
};

// Whether the Sun's crossings of one depression are the same for both
// contexts: every input of refineSun but the table is.
bool sameSunInputs(const RiseSetContext& a, const RiseSetContext& b) {
    return sameBits(a.dayNumber, b.dayNumber) && sameBits(a.place.latitude, b.place.latitude)
        && sameBits(a.place.longitude, b.place.longitude) && sameBits(a.place.timeZone, b.place.timeZone)
        && sameBits(a.place.height, b.place.height) && a.position.topocentric == b.position.topocentric
        && a.position.workingYear == b.position.workingYear && a.timeMode == b.timeMode
        && a.summerTimeActive == b.summerTimeActive && a.refine == b.refine;
}

// The last refinement of one crossing made on the thread, with what it was
// made for.  An engine judging an evening asks for the sunset with one pass
// and then, for Yallop's or Odeh's criterion, with two: the second request
// continues the first instead of repeating its estimate and its pass.
struct LastRefinement {
    bool known = false;
    RiseSetContext context;
    SunSource source;
    double depression = 0;
    OneCrossingRefinement state;
};

// The rising and setting sidereal times of the Sun after the first estimate
// at noon and the refinement passes; status is that of the first estimate.
RiseSetCrossing refineSun(const RiseSetContext& context, double depression, int passes, bool& ambiguous) {
    const double offset = zoneOffset(context);
    DayFrames frames(context.dayNumber, context.position);
    const bool alone = context.refine != SunRefinement::both;
    thread_local LastRefinement last;
    OneCrossingRefinement both;
    OneCrossingRefinement& refinement = alone ? last.state : both;
    const SunSource source = sunSourceOf(context.position);
    if (!alone || !last.known || last.state.passes > passes || !sameBits(last.depression, depression)
        || !(last.source == source) || !sameSunInputs(last.context, context)) {
        last.known = last.known && !alone;
        refinement.horizon = horizonOf(depression, context.place, context.position);
        const SunForCrossing noon = sunAtNoon(frames, context.dayNumber, 12 + offset);
        refinement.estimate = siderealCrossing(noon.alpha, noon.sinDelta, noon.cosDelta, refinement.horizon, {});
        refinement.reached = refinement.estimate;
        refinement.passes = 0;
        refinement.ambiguous = false;
    }
    const Horizon& horizon = refinement.horizon;
    RiseSetCrossing scratch = refinement.estimate;
    if (scratch.status != risesAndSets) return scratch;
    RiseSetCrossing result = scratch;
    if (alone) {
        // A crossing that holds does not depend on the other one's; where
        // one fails (the Sun no longer crosses at the time found), the full
        // refinement below decides, as it takes the other's times then.
        const bool setting = context.refine == SunRefinement::sunsetOnly;
        RiseSetCrossing& one = refinement.reached;
        bool crossed = true;
        for (; refinement.passes < passes && crossed; ++refinement.passes) {
            const double sidereal = setting ? one.setSidereal : one.riseSidereal;
            const double u = toCivil(context, context.dayNumber, sidereal, refinement.ambiguous).universalTime;
            const double d = civilDay(context.dayNumber, u + offset + context.summerTimeActive);
            one = sunCrossing(frames, horizon, d, u, one);
            crossed = one.status == risesAndSets;
        }
        ambiguous = ambiguous || refinement.ambiguous;
        if (crossed && !last.known) {
            last.known = true;
            last.context = context;
            last.source = source;
            last.depression = depression;
        }
        if (crossed) {
            (setting ? result.setSidereal : result.riseSidereal) = setting ? one.setSidereal : one.riseSidereal;
            return result;
        }
        last.known = false;
    }
    for (int pass = 0; pass < passes; ++pass) {
        const double ur = toCivil(context, context.dayNumber, result.riseSidereal, ambiguous).universalTime;
        const double us = toCivil(context, context.dayNumber, result.setSidereal, ambiguous).universalTime;
        const double dr = civilDay(context.dayNumber, ur + offset + context.summerTimeActive);
        const double ds = civilDay(context.dayNumber, us + offset + context.summerTimeActive);
        scratch = sunCrossing(frames, horizon, dr, ur, scratch);
        result.riseSidereal = scratch.riseSidereal;
        scratch = sunCrossing(frames, horizon, ds, us, scratch);
        result.setSidereal = scratch.setSidereal;
    }
    return result;
}

// The Moon's crossing for the instant `hours` UT after 0h of day d.  The
// nutation is day d's, but the obliquity is the working date's formula with
// day d's nutation in obliquity: the equator of the working date tilted by
// the other day's nutation, a mixture kept so that the times stay as the
// program has always given them.
RiseSetCrossing moonCrossing(const RiseSetContext& context, DayFrames& frames, double d, double hours,
                             const RiseSetCrossing& scratch) {
    const MoonPosition moon = moonPositionOf(context.position, d, hours);
    const DateFrame& day = frames.of(d);
    const DateFrame mixed = d == context.dayNumber ? day : dateFrame(context.dayNumber, day.nutation);
    const double semiDiameter = moonRadiusRatio * std::sin(moon.horizontalParallax);
    const double depression = semiDiameter + moonRefraction - moon.horizontalParallax;
    const double lambda = moon.eclipticLongitude + mixed.nutation.longitude * radiansPerDegree;
    // Geocentric: the right ascension is not reduced.
    const EquatorialPoint point = rotateToEquator(mixed.sinObliquity, mixed.cosObliquity, lambda, moon.eclipticLatitude);
    return riseSetHourAngle(point.rightAscension, point.declination, depression, context.place, context.position,
                            scratch);
}

enum class MoonEvent { rise, set };

struct MoonCrossing {
    double clockTime;  // hours from 0h of the working date's clock; may lie on the day before or after
    double sidereal;   // local sidereal time, hours [0, 24]
    double azimuth;    // radians from north through east
};

// The crossing computed from the Moon's place at clock time t of the
// working date, as the clock time of that sidereal time nearest to t; none
// when the Moon stays up or down at that place.
std::optional<MoonCrossing> moonCrossingAt(const RiseSetContext& context, DayFrames& frames, MoonEvent event,
                                           double t) {
    const double ut = t - zoneOffset(context) - context.summerTimeActive;
    const double days = std::floor(ut / 24);
    const RiseSetCrossing c = moonCrossing(context, frames, context.dayNumber + days, ut - 24 * days, {});
    if (c.status != risesAndSets) return std::nullopt;
    const bool rising = event == MoonEvent::rise;
    const double sidereal = rising ? c.riseSidereal : c.setSidereal;
    bool ambiguous = false;
    double clock = toCivil(context, context.dayNumber, sidereal, ambiguous).localTime;
    clock += siderealDayHours * std::round((t - clock) / siderealDayHours);
    return MoonCrossing{clock, sidereal, rising ? c.riseAzimuth : c.setAzimuth};
}

// The crossing that recomputing the Moon's place at each time found settles
// on from clock time t, on whichever day it lies.
std::optional<MoonCrossing> settledMoonCrossing(const RiseSetContext& context, DayFrames& frames, MoonEvent event,
                                                double t) {
    for (int step = 0; step < searchSteps; ++step) {
        const std::optional<MoonCrossing> crossing = moonCrossingAt(context, frames, event, t);
        if (!crossing || std::fabs(crossing->clockTime - t) < settledCrossing) return crossing;
        t = crossing->clockTime;
    }
    return std::nullopt;
}

// The three passes can settle on the neighbouring day's crossing, mapped
// into the working date (most often near midnight, or where the crossing
// lies near 0h UT), or flag a day that has a crossing of its own.  A time
// that is its own crossing is kept (the result is empty); otherwise the
// day's crossing is sought from the time found and from across the day and
// returned, or the day, having none, is flagged as having its event on the
// next day.  The clock time of the crossing found is returned with it: a
// sidereal time of the first minutes after midnight comes round again
// before the next midnight, so it does not name the time by itself.
std::optional<MoonCrossing> settleOnTheDay(const RiseSetContext& context, DayFrames& frames, MoonEvent event,
                                           double sidereal, std::uint8_t& nextDay) {
    bool ambiguous = false;
    const double found = toCivil(context, context.dayNumber, sidereal, ambiguous).localTime;
    if (nextDay == 0) {
        const std::optional<MoonCrossing> own = moonCrossingAt(context, frames, event, found);
        if (own && std::fabs(own->clockTime - found) < ownCrossing) return std::nullopt;
    }
    for (const double start : {found, 0.0, 6.0, 12.0, 18.0, 24.0}) {
        const std::optional<MoonCrossing> crossing = settledMoonCrossing(context, frames, event, start);
        if (crossing && crossing->clockTime >= 0 && crossing->clockTime < 24) {
            nextDay = 0;
            return crossing;
        }
    }
    nextDay = 1;
    return std::nullopt;
}

// The Moon's first crossing of the event after clock time t (later) or its
// last before it, within a day, from the crossings settled on from t and the
// quarters of the day on that side; none when it settles on none there.
std::optional<MoonCrossing> nearestMoonCrossing(const RiseSetContext& context, DayFrames& frames, MoonEvent event,
                                                double t, bool later) {
    std::optional<MoonCrossing> nearest;
    for (const double hours : {0.0, 6.0, 12.0, 18.0, 24.0}) {
        const std::optional<MoonCrossing> c =
            settledMoonCrossing(context, frames, event, later ? t + hours : t - hours);
        if (!c) continue;
        const double beyond = later ? c->clockTime - t : t - c->clockTime;
        if (!(beyond > 0 && beyond <= 24)) continue;
        if (!nearest || (later ? c->clockTime < nearest->clockTime : c->clockTime > nearest->clockTime)) nearest = c;
    }
    return nearest;
}

}  // namespace

double horizonDip(const Place& place, const PositionSettings& position) {
    // No dip below sea level (a negative height has no square root).
    if (!position.topocentric || place.height <= 0) return 0;
    return 1.93 * std::sqrt(place.height) / 60;
}

RiseSetCrossing riseSetHourAngle(double alpha, double delta, double depression, const Place& place,
                                 const PositionSettings& position, const RiseSetCrossing& previous) {
    const Horizon horizon = horizonOf(depression, place, position);
    const double sinDelta = std::sin(delta);
    RiseSetCrossing crossing = siderealCrossing(alpha, sinDelta, std::cos(delta), horizon, previous);
    if (crossing.status != risesAndSets) return crossing;
    // A lies in [0, pi], so both azimuths are already within [0, 2 pi].
    const double a =
        arcCos((sinDelta + horizon.sinPhi * horizon.sinC) / std::max(horizon.cosPhi * horizon.cosC, tiny));
    crossing.riseAzimuth = a;
    crossing.setAzimuth = 2 * pi - a;
    return crossing;
}

SunRiseSet sunRiseSet(const RiseSetContext& context, int passes, const SunRiseSet& previous) {
    const double depression = context.sunsetKind == SunsetKind::apparent ? sunApparentDepression : 0;
    SunRiseSet result = previous;
    result.ambiguousConversion = false;
    const RiseSetCrossing crossing = refineSun(context, depression, passes, result.ambiguousConversion);
    result.sunStatus = crossing.status;
    if (crossing.status != risesAndSets) return result;

    const double offset = zoneOffset(context);
    result.sunriseZoneTime = zoneTimeOf(context, crossing.riseSidereal, result.ambiguousConversion);
    result.sunriseUt = result.sunriseZoneTime - offset;
    result.sunsetZoneTime = zoneTimeOf(context, crossing.setSidereal, result.ambiguousConversion);
    result.sunsetUt = result.sunsetZoneTime - offset;
    result.sunsetShown =
        context.timeMode == TimeMode::universal ? result.sunsetUt : static_cast<double>(result.sunsetZoneTime);
    return result;
}

SunDepression sunDepressionTime(const RiseSetContext& context, int passes) {
    const double depression = sunFiveDegrees - horizonDip(context.place, context.position) * radiansPerDegree;
    SunDepression result;
    const RiseSetCrossing crossing = refineSun(context, depression, passes, result.ambiguousConversion);
    result.status = crossing.status;
    if (crossing.status != risesAndSets) return result;
    result.zoneTime = zoneTimeOf(context, crossing.setSidereal, result.ambiguousConversion);
    return result;
}

MoonRiseSet moonRiseSet(const RiseSetContext& context, const MoonRiseSet& previous) {
    const double offset = zoneOffset(context);
    MoonRiseSet result = previous;
    result.ambiguousConversion = false;

    const double h = 12 + offset + context.summerTimeActive;
    DayFrames frames(context.dayNumber, context.position);
    RiseSetCrossing scratch = moonCrossing(context, frames, civilDay(context.dayNumber, h), h, {});
    result.moonStatus = scratch.status;
    if (scratch.status != risesAndSets) return result;

    double riseSidereal = scratch.riseSidereal, setSidereal = scratch.setSidereal;
    double conversionDay = context.dayNumber;
    double ur = 0, us = 0, previousUr = 0, previousUs = 0;
    for (int pass = 0; pass < moonPasses; ++pass) {
        previousUr = ur;
        previousUs = us;
        ur = toCivil(context, conversionDay, riseSidereal, result.ambiguousConversion).universalTime;
        us = toCivil(context, conversionDay, setSidereal, result.ambiguousConversion).universalTime;
        const double dr = civilDay(context.dayNumber, ur + offset);
        const double ds = civilDay(context.dayNumber, us + offset);
        scratch = moonCrossing(context, frames, dr, ur, scratch);
        riseSidereal = scratch.riseSidereal;
        result.moonriseAzimuth = scratch.riseAzimuth;
        scratch = moonCrossing(context, frames, ds, us, scratch);
        setSidereal = scratch.setSidereal;
        result.moonsetAzimuth = scratch.setAzimuth;
        conversionDay = ds;
    }
    result.moonStatus = scratch.status;
    result.risesNextDay = std::fabs(ur - previousUr) > nextDayJump ? 1 : 0;
    result.setsNextDay = std::fabs(us - previousUs) > nextDayJump ? 1 : 0;

    const auto shown = [&](MoonEvent event, double sidereal, double& azimuth, std::uint8_t& nextDay) {
        CivilTimes civil = toCivil(context, context.dayNumber, sidereal, result.ambiguousConversion);
        if (result.moonStatus == risesAndSets) {
            if (const std::optional<MoonCrossing> day = settleOnTheDay(context, frames, event, sidereal, nextDay)) {
                civil.localTime = day->clockTime;
                civil.universalTime = intoDay(day->clockTime - offset - context.summerTimeActive);
                azimuth = day->azimuth;
            }
        }
        return context.timeMode == TimeMode::universal ? civil.universalTime : civil.localTime;
    };
    result.moonriseTime = shown(MoonEvent::rise, riseSidereal, result.moonriseAzimuth, result.risesNextDay);
    result.moonsetTime = shown(MoonEvent::set, setSidereal, result.moonsetAzimuth, result.setsNextDay);
    return result;
}

MoonStay moonStayAt(const RiseSetContext& context, double time, bool morning) {
    // The crossings are sought on the place's clock.
    const bool universal = context.timeMode == TimeMode::universal;
    const double clock = time + (universal ? zoneOffset(context) + context.summerTimeActive : 0);
    const double ut = clock - zoneOffset(context) - context.summerTimeActive;
    const double days = std::floor(ut / 24);
    DayFrames frames(context.dayNumber, context.position);
    const RiseSetCrossing now = moonCrossing(context, frames, context.dayNumber + days, ut - 24 * days, {});
    MoonStay stay;
    if (now.status == risesAndSets) {
        // Up while the local sidereal time runs from the rising to the setting.
        const double sidereal =
            civilToSidereal(context.dayNumber, clock - context.summerTimeActive, timeSettingsOf(context)).localSidereal;
        const auto sinceRising = [&](double s) {
            return s - now.riseSidereal - 24 * std::floor((s - now.riseSidereal) / 24);
        };
        stay.up = sinceRising(sidereal) < sinceRising(now.setSidereal);
    } else {
        stay.up = now.status == neverSets;
    }
    if (!stay.up) return stay;
    const std::optional<MoonCrossing> end =
        nearestMoonCrossing(context, frames, morning ? MoonEvent::rise : MoonEvent::set, clock, !morning);
    if (end) stay.end = end->clockTime - (clock - time);
    return stay;
}

}  // namespace lunovis
