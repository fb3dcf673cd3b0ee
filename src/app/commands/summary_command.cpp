#include "app/commands/summary_command.h"

#include <cmath>
#include <string>

#include "app/commands/forms.h"
#include "app/commands/session.h"
#include "astro/appearance.h"
#include "astro/coordinates.h"
#include "hijri/hijri.h"
#include "ui/format.h"

namespace lunovis::commands {

namespace {

constexpr double jdOfDayNumberZero = 2415020;
// Delta T is extrapolated from this year on, and guessed after the table.
constexpr int firstApproximateDeltaTYear = 1999;
constexpr int lastTabulatedDeltaTYear = 2010;
constexpr int longestMonth = 30;  // a longer count: no sighting came in time
constexpr double lastLunationWithoutBlank = 16064;

void placeFields(Fields& f, const State& state) {
    const Site& site = state.site;
    const CommandPlace& place = state.commandPlace;
    Fields& p = f.group("place", "Place");
    p.text("name", "Name", site.name);
    p.numberAs("latitude", "Latitude", site.latitude, 6, hmText(site.latitude, 'N', 'S'));
    p.numberAs("longitude", "Longitude", site.longitude, 6, hmText(site.longitude, 'E', 'W'));
    // Standard time, without the summer hour.
    const double zone = place.zone ? place.offset.standardOffsetSeconds / 3600.0 : site.timeZone / 15;
    p.numberAs("timeZone", "Time zone (h)", zone, 2, std::string(zone > 0 ? "+" : "") + fixedText(zone, 0, zone == std::trunc(zone) ? 1 : 2));
    if (place.zone)
        p.text("zone", "IANA zone", place.zone->name());
    else
        p.none("zone", "IANA zone", "none: a fixed zone");
    const std::string offset = isoOffset(clockOffsetSeconds(state));
    p.add("utcOffset", "Clock time - UT", jsonString(offset), offset);
    p.number("height", "Height", site.height, 0, "m");
    p.flag("observesSummerTime", "Summer time kept",
           place.zone ? place.zone->keepsSummerTime(state.working.year) : site.observesSummerTime == 1);
    if (place.gazetteerPlace) {
        Fields& g = p.group("gazetteer", "Gazetteer");
        gazetteerFields(g, *place.gazetteerPlace);
        g.number("namesakes", "Places of that name", static_cast<double>(place.namesakes), 0);
    }
}

// The moment as the header shows it: the date and time of day in the
// display time scale.
void momentFields(Fields& f, const State& state) {
    const WorkingDateTime& w = state.working;
    f.add("date", "Date", jsonString(isoDate(w.defaultYear, w.defaultMonth, w.defaultDay)),
          weekdayName(w.defaultDay, w.defaultMonth, w.defaultYear).substr(0, 3) + ' ' + std::to_string(w.defaultDay) +
              ' ' + std::string(monthAbbrev4(w.defaultMonth)) + ' ' + std::to_string(w.defaultYear));
    clockField(f, "time", "Time", state.times.displayHours, state.prefs);
    const CommandPlace& place = state.commandPlace;
    f.flag("summerTimeActive", "Summer time", place.zone ? place.offset.summerTime : state.prefs.summerTimeActive == 1);
}

void modelFields(Fields& f, const State& state) {
    f.flag("topocentric", "Topocentric", state.prefs.topocentric == 1);
    f.flag("refraction", "Refraction", state.prefs.refraction == 1);
}

std::string_view sunriseKindWord(const Preferences& prefs) { return prefs.sunriseKind == 'A' ? "apparent" : "geometric"; }

std::string_view sunStatusText(const SunRiseSet& sun) {
    return sun.sunStatus == neverSets ? "never sets!" : "never rises!";
}

void headerFields(Fields& f, const State& state, const SummaryValues& v) {
    const Preferences& prefs = state.prefs;
    placeFields(f, state);
    f.number("julianDay", "Julian Day", state.times.dayNumber + jdOfDayNumberZero, 1);
    modelFields(f, state);

    const MagneticModel& m = v.magnetic;
    if (m.modelFileMissing == 'Y') {
        f.none("magneticDeclination", "Magnetic declination", "MAGMODEL.DAT file not found");
    } else if (!v.magneticModelValid) {
        f.none("magneticDeclination", "Magnetic declination", "model not valid");
    } else {
        const bool approximate = m.approximateFlag == 'T';
        const double d = m.declinationDegrees;
        f.numberAs("magneticDeclination", "Magnetic declination", d, 3,
                   fixedText(d, 0, 3) + "  " + dmsText(d, degreeMarks) + (approximate ? " approx" : ""));
        f.flag("magneticDeclinationApproximate", "Declination approximate", approximate);
    }

    momentFields(f, state);
    const int year = state.working.year;
    const std::string note = year > lastTabulatedDeltaTYear ? "guess!" : year >= firstApproximateDeltaTYear ? "approx" : "";
    const double deltaTHours = state.times.deltaTHours;
    f.add("deltaT", "Delta T (TD-UT)", jsonString(isoDuration(deltaTHours)),
          dmsText(deltaTHours, hourMarks) + (note.empty() ? "" : " " + note));
    f.text("deltaTNote", "Delta T note", note);

    const SunRiseSet& sun = v.sunRiseSet;
    f.text("sunriseKind", "Sunrise and sunset", sunriseKindWord(prefs));
    if (sun.sunStatus == risesAndSets) {
        clockField(f, "sunrise", "Sunrise", displayTime(state, sun.sunriseUt, sun.sunriseZoneTime), prefs);
        clockField(f, "sunset", "Sunset", displayTime(state, sun.sunsetUt, sun.sunsetZoneTime), prefs);
    } else {
        f.none("sunrise", "Sunrise", std::string(sunStatusText(sun)));
        f.none("sunset", "Sunset", std::string(sunStatusText(sun)));
    }

    const MoonRiseSet& moon = v.moonRiseSet;
    for (const bool rising : {true, false}) {
        Fields& e = f.group(rising ? "moonrise" : "moonset", rising ? "Moon rise" : "Moon set");
        if (moon.moonStatus == risesAndSets) {
            if (rising ? moon.risesNextDay == 1 : moon.setsNextDay == 1) {
                e.none("time", "Time", rising ? "rises next day" : "sets next day");
                continue;
            }
            const double time = rising ? moon.moonriseTime : moon.moonsetTime;
            clockField(e, "time", "Time", time, prefs);
            // A time just after midnight that is zone time of the day before.
            e.flag("nextDay", "\"next\" day", prefs.timeMode == 0 && prefs.summerTimeActive == 1 && time < 1.0);
            sexagesimalAngleField(e, "azimuth", "Azimuth",
                                  (rising ? moon.moonriseAzimuth : moon.moonsetAzimuth) * degreesPerRadian);
        } else {
            // The row of the event that never happens says so; the other stays empty.
            const bool says = moon.moonStatus == (rising ? neverRises : neverSets);
            e.none("time", "Time", says ? (rising ? "never rises!" : "never sets!") : "");
        }
    }

    const bool both = v.moonRiseSet.moonStatus == risesAndSets && v.apparentSunRiseSet.sunStatus == risesAndSets;
    const auto lag = [&](std::string_view name, std::string_view label, const std::optional<double>& hours) {
        if (hours)
            durationField(f, name, label, *hours);
        else
            f.none(name, label, both ? "??" : "");
    };
    lag("sunriseMoonriseLag", "Sunrise-Moonrise", v.sunriseMoonriseLag);
    lag("sunsetMoonsetLag", "Sunset-Moonset", v.sunsetMoonsetLag);

    const auto instant = [&](std::string_view name, std::string_view label, double jde) {
        Fields& e = f.group(name, label);
        dynamicalInstantField(e, "time", "Time", jde - jdOfDayNumberZero);
        e.number("jde", "JDE", jde, 4);
    };
    instant("newMoon", "New Moon", v.phases.newMoon.dayNumber + jdOfDayNumberZero);
    instant("fullMoon", "Full Moon", v.phases.fullMoon.dayNumber + jdOfDayNumberZero);
    instant("perigee", "Perigee", v.perigeeJde);
    instant("apogee", "Apogee", v.apogeeJde);
}

// The Moon's and the Sun's altitude and azimuth and their differences
// (signed, not reduced), as the pages show them.
void skyFields(Fields& f, const SkyPlace& moon, const SkyPlace& sun) {
    angleField(f, "moonAltitude", "Moon Alt", moon.altitude);
    angleField(f, "moonAzimuth", "Moon Azi", moon.azimuth);
    angleField(f, "sunAltitude", "Sun Alt", sun.altitude);
    angleField(f, "sunAzimuth", "Sun Azi", sun.azimuth);
    angleField(f, "relativeAltitude", "Rel Alt", moon.altitude - sun.altitude);
    angleField(f, "relativeAzimuth", "Rel Azi", moon.azimuth - sun.azimuth);
}

// Elongation, age and the phase row of a page.
void moonFields(Fields& f, double elongation, double ageDays, double illuminatedFraction, double phaseAngle,
                double semiDiameter, double distanceKm) {
    angleField(f, "elongation", "Elongation", elongation * degreesPerRadian);
    f.numberAs("moonAge", "Moon Age (h)", ageDays * 24, 2, fixedText(ageDays * 24, 0, 2) + "h  " + dhmText(ageDays, "DHM"));
    f.number("illuminatedFraction", "Phase", illuminatedFraction, 4);
    f.number("magnitude", "Mag", moonMagnitude(phaseAngle * degreesPerRadian), 2);
    const double semiDiameterDegrees = semiDiameter * degreesPerRadian;
    f.number("crescentWidth", "Width", crescentWidth(semiDiameterDegrees, elongation), 2, "m");
    f.number("semiDiameter", "Semi-Diam", semiDiameterDegrees, 3);
    f.number("distance", "Distance", distanceKm, 2, "km");
}

void pageAtTime(Fields& f, const SummaryValues& v) {
    const MoonSunState& a = v.appearance;
    skyFields(f, v.moonAtInstant, v.sunAtInstant);
    angleField(f, "moonDeclination", "Moon Dec", a.moonDeclination * degreesPerRadian);
    hoursField(f, "moonRightAscension", "Moon RA", a.moonRightAscension * degreesPerRadian / 15);
    angleField(f, "sunDeclination", "Sun Dec", a.sunDeclination * degreesPerRadian);
    hoursField(f, "sunRightAscension", "Sun RA", a.sunRightAscension * degreesPerRadian / 15);
    moonFields(f, a.moonSunElongation, a.moonAge, a.illuminatedFraction, a.phaseAngle, a.semiDiameter,
               a.distanceShown);
}

void pageAtSunset(Fields& f, const State& state, const SummaryValues& v) {
    const Preferences& prefs = state.prefs;
    f.text("sunsetKind", "Sunset", sunriseKindWord(prefs));
    if (v.sunRiseSet.sunStatus != risesAndSets) {
        f.none("visibility", "New Moon Visibility", "No sunset today!");
        return;
    }
    const NewMoonVerdict& verdict = v.verdict;
    const std::string name = prefs.criterion == rgoCriterion ? "RGO67:Alt>" + fixedText(prefs.rgoMinAltitude, 0, 1)
                                                              : criterionShortName(prefs.criterion, prefs.yallopMoment);
    f.text("criterion", "Criterion", "(" + name + (verdict.labelCompletion.empty() ? ")" : verdict.labelCompletion));
    f.number("visibility", "Class", verdict.visibility, 0);
    f.text("verdict", "New Moon Visibility", verdict.text);
    const EveningSummary& e = v.evening;
    skyFields(f, {e.moonAltitude, e.moonAzimuth}, {e.sunAltitude, e.sunAzimuth});
    const EveningInstant& i = e.atSunset;
    moonFields(f, i.elongation, i.moonAge, i.illuminatedFraction, i.phaseAngle, i.moonSemiDiameter, i.moonDistance);
}

void pageSunFiveDown(Fields& f, const State& state, const SummaryValues& v) {
    const EveningSummary& e = v.evening;
    if (v.sunRiseSet.sunStatus != risesAndSets || e.sunFiveDown.status != risesAndSets) {
        f.none("time", "Time", "Sun does not reach -5 deg today!");
        return;
    }
    const double fiveDown = e.sunFiveDown.zoneTime;
    clockField(f, "time", "Time", displayTime(state, fiveDown - state.site.timeZone / 15, fiveDown), state.prefs);
    if (v.sunsetMoonsetLag && *v.sunsetMoonsetLag > 0)
        clockField(f, "bestTime", "\"Best\" Time", *v.bestTime, state.prefs);
    else
        f.none("bestTime", "\"Best\" Time", "");
    skyFields(f, v.moonAtSunFiveDown, v.sunAtSunFiveDown);
    const EveningInstant& i = e.atSunFiveDown;
    moonFields(f, i.elongation, i.moonAge, i.illuminatedFraction, i.phaseAngle, i.moonSemiDiameter, i.moonDistance);
}

void hijriPage(Fields& f, const State& state, const SummaryValues& v) {
    const HijriMonthStart& h = v.hijri;
    const double j = state.times.dayNumber;
    const HijriMonth month = hijriMonthName(h.lunation);
    const bool late = h.dayOfMonth > longestMonth;
    f.numberAs("dayOfMonth", "Day of month", h.dayOfMonth, 0, std::string(late ? "??" : "") + std::to_string(h.dayOfMonth));
    f.flag("dateApproximate", "Day count beyond 30", late);
    f.text("month", "Month", month.name);
    f.number("year", "Year (AH)", month.year, 0);
    dateField(f, "startsAtSunsetOn", "Starts at sunset on", j);
    dateField(f, "endsAtSunsetOn", "Ends at sunset on", j + 1);
    f.number("hijriDayNumber", "Hijri Day Number", hijriDayNumber(j), 0);
    f.number("islamicLunation", "Islamic Lunation No", h.lunation, 0);
    const double astronomical = astronomicalLunation(h.lunation);
    f.numberAs("astronomicalLunation", "Astronomical Lunation No", astronomical, 0,
             std::string(h.lunation > lastLunationWithoutBlank ? " " : "") + fixedText(astronomical, 1, 0));
    const Preferences& prefs = state.prefs;
    if (h.lastClass == 0) {
        f.none("crescentFirstSeen", "Crescent first seen", "Not seen in first 3 days- date approximate!");
    } else {
        dateField(f, "crescentFirstSeen", "Crescent first seen", h.monthStart);
    }
    f.text("criterion", "Criterion",
           criterionShortName(prefs.criterion, prefs.yallopMoment) +
               (prefs.criterion == yallopCriterion ? " [A or B]" : ""));
}

// The state of a summary or Hijri run: preferences, place and moment of
// the options, then every value of the summary tables.
struct SummaryRun {
    Session session;
    SummaryValues values;
    SummaryRun(const Arguments& args, const CommandContext& context) : session(context) {
        State& state = session.state();
        applyComputingOptions(args, state.prefs);
        applyPlaceOptions(args, state, context.err);
        applyMomentOptions(args, state);
        values = computeSummary(state);
    }
};

int runSummary(const Arguments& args, const CommandContext& context) {
    std::ostream& out = context.out;
    SummaryRun run(args, context);
    Report(out, args.has("--json")).print(summaryFields(run.session.state(), run.values));
    return 0;
}

int runHijri(const Arguments& args, const CommandContext& context) {
    std::ostream& out = context.out;
    SummaryRun run(args, context);
    Report(out, args.has("--json")).print(hijriFields(run.session.state(), run.values));
    return 0;
}

}  // namespace

Fields summaryFields(const State& state, const SummaryValues& values) {
    Fields f;
    headerFields(f, state, values);
    pageAtTime(f.group("atTime", "At the time given"), values);
    pageAtSunset(f.group("atSunset", "At sunset"), state, values);
    pageSunFiveDown(f.group("sunFiveDown", "When the Sun is 5\xF8 below the horizon"), state, values);
    hijriPage(f.group("hijri", "Hijri calendar"), state, values);
    return f;
}

Fields hijriFields(const State& state, const SummaryValues& values) {
    Fields f;
    placeFields(f, state);
    momentFields(f, state);
    hijriPage(f, state, values);
    return f;
}

const Command summaryCommand{
    "summary",
    "summary [options]",
    "the numbers of the summary tables for a place and moment",
    "Prints the header and the four pages of the summary tables (main-menu\n"
    "entry 1): the place, Julian Day, magnetic declination, Delta T, the rising\n"
    "and setting of the Sun and the Moon, the lags, new and full moon, perigee\n"
    "and apogee; the Moon and the Sun at the moment, at sunset with the \"New\n"
    "Moon Visibility\" verdict, and with the Sun 5 degrees down; and the Hijri\n"
    "date.  Values have the digits the screens show.  In JSON, angles are\n"
    "degrees, times {\"time\": ISO 8601, \"scale\": UT|LT|TD}, spans ISO 8601\n"
    "durations; a value the screen replaces by a message is null.",
    {placeOptions, momentOptions, criterionOptions, positionOptions, sunsetOptions, outputOptions, dataOptions},
    runSummary,
};

const Command hijriCommand{
    "hijri",
    "hijri [options]",
    "the Hijri date and the evening the crescent was first seen",
    "Prints page 4 of the summary tables: the Hijri day, month and year that\n"
    "begin at sunset of the date at the place, by crescent sightings under the\n"
    "criterion after the conjunction, with the Hijri day number, the lunation\n"
    "numbers and the evening the crescent was first seen.",
    {placeOptions, momentOptions, criterionOptions, positionOptions, outputOptions, dataOptions},
    runHijri,
};

}  // namespace lunovis::commands
