#include "summary/summary_screen.h"

#include <string>
#include <string_view>

#include "program/state.h"
#include "astro/coordinates.h"
#include "settings/datetime_entry.h"
#include "base/calendar.h"
#include "ui/dialogs.h"
#include "ui/format.h"
#include "summary/information.h"
#include "summary/summary_pages.h"
#include "summary/summary_text.h"
#include "summary/summary_values.h"

namespace lunovis {

namespace {

using platform::Colour;
namespace key = platform::key;

constexpr int modelColumn = 61;  // "Topo" or "Geo " on the place row
const std::string separator(summaryWidth, horizontalLine);

// The first year whose Delta T is extrapolated, and the last of the table.
constexpr int firstApproximateDeltaTYear = 1999;
constexpr int lastTabulatedDeltaTYear = 2010;

std::string_view sunriseKindWord(const State& state) {
    return observingOptionsOf(state.prefs).sunsetKind == SunsetKind::apparent ? "Apparent " : "Geometric ";
}

void placeRow(State& state) {
    platform::Console& con = state.con;
    const Site& site = state.site;
    con.gotoXY(1, 2);
    con.textColor(Colour::Yellow);
    con.textBackground(Colour::Red);
    con.write(std::string(summaryWidth, ' '));
    const std::string coordinates = hmText(site.latitude, 'N', 'S') + ' ' + hmText(site.longitude, 'E', 'W');
    const double zone = site.timeZone;
    const std::string zoneAndHeight = std::string(" TZ:") + (zone > 0 ? "+" : "") + fixedText(zone / 15, 3, 1) +
                                      " Ht:" + std::to_string(site.height) + "m";
    const std::string julianDay = " JD:" + fixedText(state.times.dayNumber + julianDayOfDayNumberZero, 0, 1);
    // A long name gives way so that every other field keeps its digits and
    // a blank stays before the position model.
    const std::size_t others = coordinates.size() + zoneAndHeight.size() + julianDay.size() + 2;
    const std::size_t room = modelColumn - 2;
    con.gotoXY(1, 2);
    con.write(' ' + site.name.substr(0, room > others ? room - others : 0) + ' ' + coordinates);
    con.textColor(Colour::LightGrey);
    con.write(zoneAndHeight);
    con.textColor(Colour::Yellow);
    con.write(julianDay);
    con.textColor(Colour::LightGrey);
    con.gotoXY(modelColumn, 2);
    con.write(state.prefs.topocentric == 1 ? "Topo" : "Geo ");
    con.write(state.prefs.refraction == 1 ? "   Refrac ON " : "  Refrac OFF ");
    con.writeln();
    con.textColor(Colour::White);
    con.textBackground(Colour::Black);
}

void magneticAndDateRow(State& state) {
    platform::Console& con = state.con;
    const SummaryValues& v = state.summary;
    con.write(" Mag Dec:  ");
    if (v.magnetic.modelFileMissing) {
        con.write("MAGMODEL.DAT file not found");
    } else if (!v.magneticModelValid) {
        con.write("model not valid");
    } else {
        writeAlignedValue(state, v.magnetic.declinationDegrees, 8, 3, 18);
        writeSexagesimal(state, v.magnetic.declinationDegrees, 23, degreeMarks);
        if (v.magnetic.approximate) con.write(" approx");
    }
    // The date of the moment shown (the summer hour may have moved it on).
    const WorkingDateTime& w = state.working;
    writeLabel(state, 50, "  Date: ");
    con.gotoXY(61, con.whereY());
    writeValue(state, weekdayName(w.defaultDay, w.defaultMonth, w.defaultYear).substr(0, 3) + ' ');
    con.textColor(Colour::White);
    con.write(std::to_string(w.defaultDay) + ' ');
    writeMonthAbbrev(state, w.defaultMonth);
    con.writeln(' ' + std::to_string(w.defaultYear) + ' ');
}

void deltaTAndTimeRow(State& state) {
    platform::Console& con = state.con;
    con.write(" Delta T (TD-UT):     ");
    writeSexagesimal(state, state.times.deltaTHours, con.whereX(), hourMarks);
    const int year = state.working.year;
    if (year >= firstApproximateDeltaTYear && year <= lastTabulatedDeltaTYear) con.write(" approx");
    if (year > lastTabulatedDeltaTYear) con.write(" guess!");
    writeLabel(state, 52, "Time:");
    writeTimeOfDay(state, state.times.displayHours, 61, 73);
    con.writeln();
}

// " never sets!" or " never rises!" for a Sun that does not rise and set.
std::string_view sunStatusText(const SunRiseSet& sun) {
    return sun.sunStatus == neverSets ? "never sets!" : "never rises!";
}

void sunRow(State& state) {
    platform::Console& con = state.con;
    const SunRiseSet& sun = state.summary.sunRiseSet;
    const bool sets = sun.sunStatus == risesAndSets;
    const std::string_view kind = sunriseKindWord(state);
    con.write(' ' + std::string(kind) + "Sunrise: ");
    if (sets) {
        writeTimeOfDay(state, displayTime(state, sun.sunriseUt, sun.sunriseZoneTime), 23, 35);
    } else {
        writeLabel(state, 23, ' ' + std::string(sunStatusText(sun)));
    }
    writeLabel(state, 50 - static_cast<int>(kind.size()), std::string(kind) + "Sunset: ");
    if (sets) {
        writeTimeOfDay(state, displayTime(state, sun.sunsetUt, sun.sunsetZoneTime), 61, 73);
    } else {
        writeLabel(state, 61, sunStatusText(sun));
    }
    con.writeln();
}

// The Moon Rise or Moon Set row.
void moonEventRow(State& state, bool rising) {
    platform::Console& con = state.con;
    const MoonRiseSet& m = state.summary.moonRiseSet;
    con.write(rising ? " Moon Rise: " : " Moon Set:  ");
    if (m.moonStatus == risesAndSets) {
        if (rising ? m.risesNextDay == 1 : m.setsNextDay == 1) {
            writeLabel(state, 23, rising ? "rises next day" : "sets next day");
        } else {
            const double time = rising ? m.moonriseTime : m.moonsetTime;
            writeTimeOfDay(state, time, 23, 35);
            // A time just after midnight that is zone time of the day before.
            if (timeModeOf(state.prefs) == TimeMode::local && state.prefs.summerTimeActive == 1 && time < 1.0)
                writeLabel(state, 12, "\"next\" day");
            writeLabel(state, 40, " Azimuth:");
            writeSexagesimal(state, (rising ? m.moonriseAzimuth : m.moonsetAzimuth) * degreesPerRadian, 61,
                             degreeMarks);
        }
    } else if (m.moonStatus == (rising ? neverRises : neverSets)) {
        writeLabel(state, 23, rising ? "never rises!" : "never sets!");
    }
    con.writeln();
}

void lagRow(State& state) {
    platform::Console& con = state.con;
    const SummaryValues& v = state.summary;
    const bool both = v.moonRiseSet.moonStatus == risesAndSets && v.apparentSunRiseSet.sunStatus == risesAndSets;
    con.write(" Sunrise-Moonrise:");
    if (v.sunriseMoonriseLag)
        writeSexagesimal(state, *v.sunriseMoonriseLag, 23, hourMarks);
    else if (both)
        writeLabel(state, 23, "??         ");
    writeLabel(state, 40, " Sunset-Moonset:");
    if (v.sunsetMoonsetLag)
        writeSexagesimal(state, *v.sunsetMoonsetLag, 61, hourMarks);
    else if (both)
        writeLabel(state, 61, "     ??          ");
    con.writeln();
}

// A phase or apsis: its date, JDE and time of day in dynamical time.
void instantRow(State& state, std::string_view name, double jde, bool apsis) {
    platform::Console& con = state.con;
    con.write(name);
    writeLabel(state, 40, " JDE: ");
    writeValue(state, fixedText(jde, 0, 4) + (apsis ? " " : ""));
    con.gotoXY(23, con.whereY());
    const CalendarDate date = dayNumberToDate(state, jde - julianDayOfDayNumberZero, 1);
    if (apsis) con.write("  ");
    writeSexagesimal(state, date.fraction * 24, 61, hourMarks);
    con.writeln(" TD");
}

void drawHeader(State& state) {
    platform::Console& con = state.con;
    const SummaryValues& v = state.summary;
    con.window(1, 1, platform::Console::columns, platform::Console::rows);
    con.textBackground(Colour::Black);
    con.clrScr();
    con.textColor(Colour::White);
    drawBox(state, 3, 2, 78, 24, 'b');
    con.window(2, 1, platform::Console::columns, platform::Console::rows);
    placeRow(state);
    magneticAndDateRow(state);
    deltaTAndTimeRow(state);
    sunRow(state);
    con.write(separator);

    con.window(2, 14, 79, platform::Console::rows);
    con.writeln(separator);
    moonEventRow(state, true);
    moonEventRow(state, false);
    lagRow(state);
    con.writeln(separator);
    instantRow(state, " New Moon:", v.phases.newMoon.dayNumber + julianDayOfDayNumberZero, false);
    instantRow(state, " Full Moon:", v.phases.fullMoon.dayNumber + julianDayOfDayNumberZero, false);
    instantRow(state, " Perigee:", v.perigeeJde, true);
    instantRow(state, " Apogee:", v.apogeeJde, true);
    con.write(separator);
}

}  // namespace

void drawSummaryScreen(State& state, int page) {
    drawHeader(state);
    drawSummaryPage(state, page);
}

int drawSummaryHeader(State& state, int& page) {
    drawSummaryScreen(state, page);
    for (;;) {
        const int first = state.machine.readKey();
        if (first == 0) {
            const int second = upperCase(static_cast<char>(state.machine.readKey()));
            switch (second) {
            case key::Home: case key::End: case key::PgUp: case key::PgDn: case key::Ins: case key::Del:
                return second;
            case key::F1: showInformation(state, page); continue;
            default: break;
            }
        }
        switch (first) {
        case key::Esc: case key::Space: case '-': return first;
        case '+': case '=': return '+';
        case 'h': case 'H': showInformation(state, page); continue;
        case key::Enter: page = page % summaryPageCount + 1; break;
        default: break;
        }
        drawSummaryPage(state, page);
    }
}

void runSummary(State& state) {
    platform::Console& con = state.con;
    int page = 1;
    if (!prepareWorkingInstant(state)) return;
    con.writeln();
    con.writeln();
    for (;;) {
        std::string progress = "Calculation in Progress....";
        progress.resize(72, ' ');
        con.gotoXY(1, con.whereY());
        con.textColor(Colour::LightRed);
        con.write(progress);
        con.textColor(Colour::White);
        refreshTimeScales(state);
        state.summary = computeSummary(state);
        const int command = drawSummaryHeader(state, page);
        if (command == key::Esc || command == key::Space) return;
        stepWorkingTime(state, command);
    }
}

}  // namespace lunovis
