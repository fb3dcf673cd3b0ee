#include "app/commands/summary_command.h"

#include <cmath>
#include <sstream>
#include <string>

#include "app/commands/forms.h"
#include "app/commands/session.h"
#include "astro/appearance.h"
#include "astro/coordinates.h"
#include "hijri/hijri.h"
#include "ui/format.h"

namespace lunovis::commands {

namespace {

// Delta T is extrapolated from this year on, and guessed after the table.
constexpr int firstApproximateDeltaTYear = 1999;
constexpr int lastTabulatedDeltaTYear = 2010;
constexpr int longestMonth = 30;  // a longer count: no sighting came in time
constexpr double lastLunationWithoutBlank = 16064;

void modelFields(Fields& f, const State& state) {
    f.flag("topocentric", "Topocentric", state.prefs.topocentric == 1);
    f.flag("refraction", "Refraction", state.prefs.refraction == 1);
}

std::string_view sunriseKindWord(const Preferences& prefs) {
    return observingOptionsOf(prefs).sunsetKind == SunsetKind::apparent ? "apparent" : "geometric";
}

void headerFields(Fields& f, const State& state, const SummaryValues& v) {
    const Preferences& prefs = state.prefs;
    placeFields(f, state);
    f.number("julianDay", "Julian Day", state.times.dayNumber + julianDayOfDayNumberZero, 1);
    modelFields(f, state);

    const MagneticModel& m = v.magnetic;
    if (m.modelFileMissing) {
        f.none("magneticDeclination", "Magnetic declination", "modelFileMissing", "MAGMODEL.DAT file not found");
    } else if (!v.magneticModelValid) {
        f.none("magneticDeclination", "Magnetic declination", "modelNotValid", "model not valid");
    } else {
        const bool approximate = m.approximate;
        const double d = m.declinationDegrees;
        f.numberAs("magneticDeclination", "Magnetic declination", d, 3,
                   fixedText(d, 0, 3) + "  " + dmsText(d, degreeMarks) + (approximate ? " approx" : ""));
        f.flag("magneticDeclinationApproximate", "Declination approximate", approximate);
    }

    momentFields(f, state);
    const int year = state.working.year;
    const std::string note = year > lastTabulatedDeltaTYear ? "guess!" : year >= firstApproximateDeltaTYear ? "approx" : "";
    const double deltaTHours = state.times.deltaTHours;
    const SplitValue dt = splitDMS(deltaTHours);
    f.numberAs("deltaTSeconds", "Delta T (TD-UT)", dt.whole * 3600.0 + dt.middle * 60.0 + dt.last, 0,
               dmsText(deltaTHours, hourMarks) + (note.empty() ? "" : " " + note));
    f.text("deltaTQuality", "Delta T",
           year > lastTabulatedDeltaTYear ? "guess" : year >= firstApproximateDeltaTYear ? "approximate" : "tabulated");

    const SunRiseSet& sun = v.sunRiseSet;
    f.text("sunriseKind", "Sunrise and sunset", sunriseKindWord(prefs));
    const double day = state.times.dayNumber;
    if (sun.sunStatus == risesAndSets) {
        clockField(f, "sunrise", "Sunrise", state, day + sun.sunriseUt / 24,
                   displayTime(state, sun.sunriseUt, sun.sunriseZoneTime));
        clockField(f, "sunset", "Sunset", state, day + sun.sunsetUt / 24,
                   displayTime(state, sun.sunsetUt, sun.sunsetZoneTime));
    } else {
        const bool never = sun.sunStatus == neverSets;
        for (const auto& [name, label] : {std::pair{"sunrise", "Sunrise"}, std::pair{"sunset", "Sunset"}})
            f.none(name, label, never ? "neverSets" : "neverRises", never ? "never sets!" : "never rises!");
    }

    const MoonRiseSet& moon = v.moonRiseSet;
    for (const bool rising : {true, false}) {
        const std::string name = rising ? "moonrise" : "moonset";
        const std::string label = rising ? "Moon rise" : "Moon set";
        const std::string azimuthName = name + "Azimuth", azimuthLabel = label + " azimuth";
        if (moon.moonStatus == risesAndSets && !(rising ? moon.risesNextDay == 1 : moon.setsNextDay == 1)) {
            const double time = rising ? moon.moonriseTime : moon.moonsetTime;
            // A time just after midnight that is zone time of the day before.
            const bool nextDay = timeModeOf(prefs) == TimeMode::local && prefs.summerTimeActive == 1 && time < 1.0;
            clockField(f, name, label, state, displayedToUniversal(state, time) + (nextDay ? 1 : 0), time);
            sexagesimalAngleField(f, azimuthName, azimuthLabel,
                                  (rising ? moon.moonriseAzimuth : moon.moonsetAzimuth) * degreesPerRadian);
            continue;
        }
        // The row of the event that never happens says so; the other stays empty.
        std::string reason = rising ? "risesNextDay" : "setsNextDay";
        std::string shown = rising ? "rises next day" : "sets next day";
        if (moon.moonStatus != risesAndSets) {
            const bool says = moon.moonStatus == (rising ? neverRises : neverSets);
            reason = moon.moonStatus == neverRises ? "neverRises" : "neverSets";
            shown = says ? (rising ? "never rises!" : "never sets!") : "";
        }
        f.none(name, label, reason, shown);
        f.none(azimuthName, "", reason, "");  // the screen leaves the azimuth out
    }
    // The Moon's setting the evening's lag is taken from, past midnight if
    // need be: JSON only, the screen shows the lag.
    if (v.eveningMoonset)
        f.instant("eveningMoonset", "", placeInstant(state, displayedToUniversal(state, *v.eveningMoonset)), "");
    else
        f.none("eveningMoonset", "", v.apparentSunRiseSet.sunStatus == risesAndSets ? "noMoonset" : "noSunset", "");

    const bool both = v.moonRiseSet.moonStatus == risesAndSets && v.apparentSunRiseSet.sunStatus == risesAndSets;
    const auto lag = [&](std::string_view name, std::string_view label, const std::optional<double>& hours) {
        if (hours)
            minutesField(f, name, label, *hours);
        else
            f.none(name, label, both ? "notOnThisDate" : "noRiseOrSet", both ? "??" : "");
    };
    lag("sunriseMoonriseLagMinutes", "Sunrise-Moonrise", v.sunriseMoonriseLag);
    lag("sunsetMoonsetLagMinutes", "Sunset-Moonset", v.sunsetMoonsetLag);

    dynamicalInstantField(f, "newMoon", "New Moon", &state, v.phases.newMoon.dayNumber);
    dynamicalInstantField(f, "fullMoon", "Full Moon", &state, v.phases.fullMoon.dayNumber);
    dynamicalInstantField(f, "perigee", "Perigee", &state, v.perigeeJde - julianDayOfDayNumberZero);
    dynamicalInstantField(f, "apogee", "Apogee", &state, v.apogeeJde - julianDayOfDayNumberZero);
}

// The Moon's and the Sun's altitude and azimuth and their differences
// (signed, not reduced), as the pages show them.
void skyFields(Fields& f, const HorizontalPosition& moon, const HorizontalPosition& sun) {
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
    f.numberAs("moonAgeHours", "Moon Age (h)", ageDays * 24, 2,
               fixedText(ageDays * 24, 0, 2) + "h  " + dhmText(ageDays, "DHM"));
    f.number("illuminatedFraction", "Phase", illuminatedFraction, 4);
    f.number("moonMagnitude", "Mag", moonMagnitude(phaseAngle * degreesPerRadian), 2);
    const double semiDiameterDegrees = semiDiameter * degreesPerRadian;
    f.number("crescentWidthArcmin", "Width", crescentWidth(semiDiameterDegrees, elongation), 2, "m");
    f.numberAs("semiDiameterArcmin", "Semi-Diam", semiDiameterDegrees * 60, 2, fixedText(semiDiameterDegrees, 0, 3));
    f.number("moonDistanceKm", "Distance", distanceKm, 2, "km");
}

void pageAtTime(Fields& f, const SummaryValues& v) {
    const MoonSunState& a = v.appearance;
    skyFields(f, v.moonAtInstant, v.sunAtInstant);
    angleField(f, "moonDeclination", "Moon Dec", a.moonDeclination * degreesPerRadian);
    hoursField(f, "moonRightAscensionHours", "Moon RA", a.moonRightAscension * degreesPerRadian / 15);
    angleField(f, "sunDeclination", "Sun Dec", a.sunDeclination * degreesPerRadian);
    hoursField(f, "sunRightAscensionHours", "Sun RA", a.sunRightAscension * degreesPerRadian / 15);
    moonFields(f, a.moonSunElongation, a.moonAge, a.illuminatedFraction, a.phaseAngle, a.semiDiameter,
               a.distanceShown);
}

void pageAtSunset(Fields& f, const State& state, const SummaryValues& v) {
    const Preferences& prefs = state.prefs;
    f.text("sunsetKind", "Sunset", sunriseKindWord(prefs));
    const NewMoonVerdict& verdict = v.verdict;
    const std::string name = criterionName(prefs);
    if (v.sunRiseSet.sunStatus != risesAndSets) {
        criterionField(f, "Criterion", prefs.criterion, name, "(" + name + ")");
        f.none("visibilityClass", "New Moon Visibility", "noSunset", "No sunset today!");
        return;
    }
    // The label as the page completes it with Yallop's q.
    criterionField(f, "Criterion", prefs.criterion, name,
                   "(" + name + (verdict.labelCompletion.empty() ? ")" : verdict.labelCompletion));
    // A verdict other than a class text ("Moon not new") is no sighting.
    const VisibilityClass visibility = verdict.classText ? verdict.visibility : 0;
    classField(f, "visibilityClass", "Class", visibility, visibilityClassText(prefs.criterion, visibility));
    f.text("verdict", "New Moon Visibility", verdict.text);
    if (verdict.yallopQ)
        f.number("yallopQ", "Yallop's q", *verdict.yallopQ, 3);
    else if (criterionEntry(prefs.criterion).quantity == CriterionQuantity::yallopQ)
        f.none("yallopQ", "Yallop's q", "notApplicable", "");
    else
        f.none("yallopQ", "Yallop's q", "otherCriterion", "");
    const EveningSummary& e = v.evening;
    skyFields(f, {e.moonAltitude, e.moonAzimuth}, {e.sunAltitude, e.sunAzimuth});
    const EveningInstant& i = e.atSunset;
    moonFields(f, i.elongation, i.moonAge, i.illuminatedFraction, i.phaseAngle, i.moonSemiDiameter, i.moonDistance);
}

void pageSunFiveDown(Fields& f, const State& state, const SummaryValues& v) {
    const EveningSummary& e = v.evening;
    if (v.sunRiseSet.sunStatus != risesAndSets || e.sunFiveDown.status != risesAndSets) {
        f.none("time", "Time", "sunNotFiveDegreesDown", "Sun does not reach -5 deg today!");
        return;
    }
    const double fiveDown = e.sunFiveDown.zoneTime;
    const double universalHours = fiveDown - state.site.timeZone / 15;
    clockField(f, "time", "Time", state, state.times.dayNumber + universalHours / 24,
               displayTime(state, universalHours, fiveDown));
    if (v.sunsetMoonsetLag && *v.sunsetMoonsetLag > 0)
        clockField(f, "bestTime", "\"Best\" Time", state, displayedToUniversal(state, *v.bestTime),
                   std::fmod(*v.bestTime, 24.0));
    else
        f.none("bestTime", "\"Best\" Time", "moonSetsFirst", "");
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
    f.flag("dayCountBeyond30", "Day count beyond 30", late);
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
    // The screen says "date approximate!" exactly when no crescent was seen.
    const bool approximate = h.lastClass == 0;
    if (approximate)
        f.none("crescentFirstSeen", "Crescent first seen", "notSeenInFirstThreeDays",
               "Not seen in first 3 days- date approximate!");
    else
        dateField(f, "crescentFirstSeen", "Crescent first seen", h.monthStart);
    f.flag("dateApproximate", "Date approximate", approximate);
    const std::string name = criterionShortName(prefs.criterion, yallopMomentOf(prefs.yallopMoment));
    // Yallop's and Odeh's classes A and B count as a sighting.
    const bool lettered = prefs.criterion == yallopCriterion || prefs.criterion == odehCriterion;
    criterionField(f, "Criterion", prefs.criterion, name, name + (lettered ? " [A or B]" : ""));
}

// The state of a summary or Hijri run: preferences, place and moment of
// the options, then every value of the summary tables.
struct SummaryRun {
    Session session;
    SummaryValues values;
    SummaryRun(const Arguments& args, const CommandContext& context) : session(context) {
        State& state = session.state();
        applyComputingOptions(args, state.prefs);
        applyPlaceRequest(placeRequestOf(args), state, context.err);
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

std::string placeReportJson(const PlaceRequest& request, bool hijri, const CommandContext& context) {
    Session session(context);
    State& state = session.state();
    applyPlaceRequest(request, state, context.err);
    const SummaryValues values = computeSummary(state);
    std::ostringstream json;
    (hijri ? hijriFields(state, values) : summaryFields(state, values)).writeJson(json);
    return json.str();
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
    "date.  Values have the digits the screens show.  The JSON follows\n"
    "docs/output.md: angles in degrees, other units in the names, instants in\n"
    "UT and at the place's clock, a reason beside every null.",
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
