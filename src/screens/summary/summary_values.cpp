#include "summary/summary_values.h"

#include "program/state.h"
#include "astro/coordinates.h"
#include "files/magnetic_file.h"
#include "platform/files.h"

namespace lunovis {

double displayTime(const State& state, double universalTime, double zoneTime) {
    return timeModeOf(state.prefs) == TimeMode::universal ? universalTime : zoneTime + state.prefs.summerTimeActive;
}

SummaryValues computeSummary(const State& state) {
    const Site& site = state.site;
    const Preferences& prefs = state.prefs;
    const InstantTimes& t = state.times;
    const WorkingDateTime& w = state.working;
    const double decimalYear = phaseDecimalYear(w.year, w.month, w.day);
    SummaryValues v;

    v.magnetic = magneticDeclination(platform::resolveDataFile(state.dataDirectory, "magmodel.dat"),
                                     site.height / 1000.0, site.latitude, site.longitude, decimalYear);
    v.magneticModelValid = magneticModelValid(v.magnetic, w.year);

    // The current lunation is the one whose new moon lies nearest to the
    // moment shown, so that the Moon's age stays within half a lunation.
    EveningContext evening = eveningContextOf(site, observingOptionsOf(prefs), t, w.year, 0);
    const RiseSetContext& sky = evening.sky;
    v.sunRiseSet = sunRiseSet(sky, 2);
    v.phases = lunarPhases(decimalYear, LunationMode::current, t.dayNumber, t.universalTime);
    evening.newMoonDayNumber = v.phases.newMoon.dayNumber;
    v.perigeeJde = perigeeJde(w.year, w.month, w.day);
    v.apogeeJde = apogeeJde(w.year, w.month, w.day);

    // The Moon and the Sun at the working instant.
    const DateFrame frame = dateFrame(t.dayNumber);
    v.moon = moonPosition(t.dayNumber, t.universalTime);
    const EquatorialPosition moonPlace = moonEquatorial(frame, sky.place, sky.position, v.moon, t.universalTime);
    MoonSunState& a = v.appearance;
    a.distanceShown = v.moon.distanceKm;
    a.semiDiameter = moonSemiDiameter(v.moon, moonPlace, sky.position);
    a.moonRightAscension = moonPlace.rightAscension;
    a.moonDeclination = moonPlace.declination;
    a = moonAppearance(a, v.moon, frame, sky.place, sky.position, t);
    a.moonAge = moonAgeDays(t.universalTime, t, v.phases.newMoon.dayNumber);
    a.moonSunElongation =
        moonSunElongation(a.moonDeclination, a.moonRightAscension, a.sunDeclination, a.sunRightAscension);
    v.moonAtInstant = horizontalOf(sky.place, sky.position, sky.dayNumber, a.moonDeclination, a.moonRightAscension,
                                   t.zoneTime, 0);
    v.sunAtInstant = horizontalOf(sky.place, sky.position, sky.dayNumber, a.sunDeclination, a.sunRightAscension,
                                  t.zoneTime, 0);

    // Rising and setting, and the lags from the apparent sunrise and sunset.
    v.moonRiseSet = moonRiseSet(sky);
    RiseSetContext apparent = sky;
    apparent.sunsetKind = SunsetKind::apparent;
    v.apparentSunRiseSet = sunRiseSet(apparent, 2);
    const SunRiseSet& s = v.apparentSunRiseSet;
    const MoonRiseSet& m = v.moonRiseSet;
    if (m.moonStatus == risesAndSets && s.sunStatus == risesAndSets && m.risesNextDay == 0)
        v.sunriseMoonriseLag = m.moonriseTime - displayTime(state, s.sunriseUt, s.sunriseZoneTime);
    // The evening's lag follows the Moon to its setting after the sunset,
    // past midnight if need be; a Moon set before the Sun is shown so only
    // for a moonset of the date.
    if (s.sunStatus == risesAndSets) {
        const std::optional<double> moonset = eveningMoonset(evening, s, m);
        const std::optional<double> lag = sunsetMoonsetLag(evening, s, m);
        if (lag && (*lag > 0 || m.setsNextDay == 0)) {
            v.eveningMoonset = moonset;
            v.sunsetMoonsetLag = lag;
            v.bestTime = bestTime(displayTime(state, s.sunsetUt, s.sunsetZoneTime), *lag);
        }
    }

    // The evening: sunset of the user's kind, and the Sun 5 degrees down.
    v.evening = computeEveningSummary(evening, v.sunRiseSet);
    if (v.sunRiseSet.sunStatus == risesAndSets)
        v.verdict = newMoonVerdict(prefs.criterion, evening, v.evening.atSunset.moonAge);
    if (v.sunRiseSet.sunStatus == risesAndSets && v.evening.sunFiveDown.status == risesAndSets) {
        const EveningInstant& five = v.evening.atSunFiveDown;
        const double zoneTime = v.evening.sunFiveDown.zoneTime;
        v.moonAtSunFiveDown = horizontalOf(sky.place, sky.position, sky.dayNumber, five.moonDeclination,
                                           five.moonRightAscension, zoneTime, 0);
        v.sunAtSunFiveDown = horizontalOf(sky.place, sky.position, sky.dayNumber, five.sunDeclination,
                                          five.sunRightAscension, zoneTime, 0);
    }

    v.hijri = findHijriMonthStart(t.dayNumber, decimalYear, s.sunsetUt,
                                  hijriEveningJudge(state.site, observingOptionsOf(state.prefs), state.times,
                                                    state.working.year));
    return v;
}

}  // namespace lunovis
