#include "summary/summary_pages.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "program/state.h"
#include "astro/appearance.h"
#include "astro/coordinates.h"
#include "summary/hijri_page.h"
#include "ui/format.h"
#include "ui/graphics_screen.h"
#include "summary/summary_text.h"
#include "summary/summary_values.h"

namespace lunovis {

namespace {

using platform::Colour;

constexpr int verdictColumn = 41;  // of page 2's "New Moon Visibility" row

// The left quantity of a row: label at column 1, value in decimals and in
// degrees, minutes and seconds.
void leftAngle(State& state, std::string_view name, double degrees) {
    writeLabel(state, 1, name);
    writeAlignedValue(state, degrees, 8, 3, 18);
    writeSexagesimal(state, degrees, 23, degreeMarks);
}

// The right quantity of a row, from column 40; ends the row.
void rightValue(State& state, std::string_view name, double value, std::string_view marks) {
    writeLabel(state, 40, name);
    writeAlignedValue(state, value, 8, 3, 56);
    writeSexagesimal(state, value, 61, marks);
    state.con.writeln();
}

void rightAge(State& state, std::string_view name, double days) {
    writeLabel(state, 40, name);
    writeAlignedValue(state, days * 24, 0, 2, 56);
    state.con.write('h');
    state.con.gotoXY(61, state.con.whereY());
    formatDHM(state, days, durationMarks);
    state.con.writeln();
}

// Rows of the Moon's and the Sun's altitude and azimuth and their
// differences (signed, not reduced).
void skyRows(State& state, const HorizontalPosition& moon, const HorizontalPosition& sun) {
    leftAngle(state, " Moon Alt:", moon.altitude);
    rightValue(state, " Moon Azi:", moon.azimuth, degreeMarks);
    leftAngle(state, " Sun Alt:", sun.altitude);
    rightValue(state, " Sun Azi:", sun.azimuth, degreeMarks);
    leftAngle(state, " Rel Alt:", moon.altitude - sun.altitude);
    rightValue(state, " Rel Azi:", moon.azimuth - sun.azimuth, degreeMarks);
}

// The elongation and the age; the labels of page 1 lack the trailing blank.
void elongationRow(State& state, bool atTheInstant, double elongation, double ageDays) {
    leftAngle(state, atTheInstant ? " Elongation:" : " Elongation: ", elongation * degreesPerRadian);
    rightAge(state, atTheInstant ? " Moon Age:" : " Moon Age: ", ageDays);
}

// The last row of the band (not ended, so that the band does not scroll).
void phaseRow(State& state, double illuminatedFraction, double phaseAngle, double semiDiameter, double elongation,
              double distanceKm) {
    platform::Console& con = state.con;
    const double semiDiameterDegrees = semiDiameter * degreesPerRadian;
    writeLabel(state, 1, " Phase:");
    writeAlignedValue(state, illuminatedFraction, 0, 4, 10);
    writeLabel(state, con.whereX(), "  Mag: ");
    writeAlignedValue(state, moonMagnitude(phaseAngle * degreesPerRadian), 0, 2, 24);
    writeLabel(state, con.whereX(), "  Width:");
    writeValue(state, fixedText(crescentWidth(semiDiameterDegrees, elongation), 2, 2) + "m");
    writeLabel(state, 40, " Semi-Diam:");
    writeValue(state, fixedText(semiDiameterDegrees, 2, 3));
    writeLabel(state, con.whereX(), " Distance:");
    writeValue(state, fixedText(distanceKm, 0, 2) + "km");
}

// Marks the instant of the page on the header's "Time:" and "Sunset:".
void markPageInstant(State& state, Colour time, Colour sunset) {
    platform::Console& con = state.con;
    con.window(1, 1, platform::Console::columns, platform::Console::rows);
    con.gotoXY(53, 4);
    con.textColor(time);
    con.write("Time:");
    con.gotoXY(51, 5);
    con.textColor(sunset);
    con.write("Sunset:");
}

void heading(State& state, std::string_view title) {
    state.con.textColor(Colour::LightGreen);
    state.con.write(title);
}

// A message in place of the page's data, on row 4 of the band.
void pageMessage(State& state, int column, std::string_view message) {
    state.con.gotoXY(column, 4);
    state.con.textColor(Colour::LightRed);
    state.con.write(message);
}

}  // namespace

void beginPage(State& state, int page) {
    platform::Console& con = state.con;
    con.window(2, 1, platform::Console::columns, platform::Console::rows);
    con.gotoXY(38, 6);
    con.textColor(Colour::Green);
    con.write(std::to_string(page) + " of " + std::to_string(summaryPageCount));
    con.window(2, 7, 78, 13);
    con.clrScr();
}

void showPageAtTime(State& state) {
    const SummaryValues& v = state.summary;
    const MoonSunState& a = v.appearance;
    markPageInstant(state, Colour::LightRed, Colour::White);
    beginPage(state, 1);
    leftAngle(state, " Moon Alt:", v.moonAtInstant.altitude);
    rightValue(state, " Moon Azi:", v.moonAtInstant.azimuth, degreeMarks);
    leftAngle(state, " Moon Dec:", a.moonDeclination * degreesPerRadian);
    rightValue(state, " Moon RA:", a.moonRightAscension * degreesPerRadian / 15, hourMarks);
    leftAngle(state, " Sun Alt:", v.sunAtInstant.altitude);
    rightValue(state, " Sun Azi:", v.sunAtInstant.azimuth, degreeMarks);
    leftAngle(state, " Sun Dec:", a.sunDeclination * degreesPerRadian);
    rightValue(state, " Sun RA:", a.sunRightAscension * degreesPerRadian / 15, hourMarks);
    leftAngle(state, " Rel Alt:", v.moonAtInstant.altitude - v.sunAtInstant.altitude);
    rightValue(state, " Rel Azi:", v.moonAtInstant.azimuth - v.sunAtInstant.azimuth, degreeMarks);
    elongationRow(state, true, a.moonSunElongation, a.moonAge);
    phaseRow(state, a.illuminatedFraction, a.phaseAngle, a.semiDiameter, a.moonSunElongation, a.distanceShown);
    drawSummaryKeyBar(state);
}

void showPageAtSunset(State& state) {
    const SummaryValues& v = state.summary;
    platform::Console& con = state.con;
    markPageInstant(state, Colour::White, Colour::LightRed);
    beginPage(state, 2);
    const bool apparent = observingOptionsOf(state.prefs).sunsetKind == SunsetKind::apparent;
    heading(state, apparent ? " AT APPARENT SUNSET> " : " AT GEOMETRIC SUNSET> ");
    con.writeln();
    if (v.sunRiseSet.sunStatus != risesAndSets) {
        pageMessage(state, 25, " No sunset today!");
    } else {
        writeLabel(state, 1, " New Moon Visibility ");
        writeValue(state, "(");
        const Criterion criterion = state.prefs.criterion;
        if (criterion == rgoCriterion)
            writeValue(state, "RGO67:Alt>" + fixedText(state.prefs.rgoMinAltitude, 0, 1));
        else
            writeValue(state, criterionShortName(criterion, yallopMomentOf(state.prefs.yallopMoment)));
        const int closing = con.whereX();
        writeValue(state, ")");
        const NewMoonVerdict& verdict = v.verdict;
        if (!verdict.labelCompletion.empty()) {
            con.gotoXY(closing, con.whereY());
            writeValue(state, verdict.labelCompletion);
        }
        // The verdict keeps a blank after a label that a long q reaches.
        con.gotoXY(std::max(verdictColumn, con.whereX() + 1), con.whereY());
        con.textColor(verdict.classText ? Colour::LightRed : Colour::Cyan);
        con.write(verdict.text);
        con.writeln();

        const EveningSummary& e = v.evening;
        skyRows(state, {e.moonAltitude, e.moonAzimuth}, {e.sunAltitude, e.sunAzimuth});
        const EveningInstant& i = e.atSunset;
        elongationRow(state, false, i.elongation, i.moonAge);
        phaseRow(state, i.illuminatedFraction, i.phaseAngle, i.moonSemiDiameter, i.elongation, i.moonDistance);
    }
    drawSummaryKeyBar(state);
}

void showPageSunMinus5(State& state) {
    const SummaryValues& v = state.summary;
    platform::Console& con = state.con;
    markPageInstant(state, Colour::White, Colour::White);
    beginPage(state, 3);
    heading(state, " WHEN SUN IS ~5\xF8 BELOW HORIZON>  ");
    const EveningSummary& e = v.evening;
    if (v.sunRiseSet.sunStatus != risesAndSets || e.sunFiveDown.status != risesAndSets) {
        pageMessage(state, 20, " Sun does not reach -5 deg today!");
    } else {
        con.textColor(Colour::LightRed);
        con.gotoXY(51, 1);
        con.write(" Time: ");
        const double fiveDown = e.sunFiveDown.zoneTime;
        writeTimeOfDay(state, displayTime(state, fiveDown - state.site.timeZone / 15, fiveDown), 61, 73);
        con.writeln();
        if (v.sunsetMoonsetLag && *v.sunsetMoonsetLag > 0) {
            writeLabel(state, 45, "\"Best\" Time: ");
            writeTimeOfDay(state, std::fmod(*v.bestTime, 24.0), 61, 73);
        }
        con.writeln();
        skyRows(state, v.moonAtSunFiveDown, v.sunAtSunFiveDown);
        const EveningInstant& i = e.atSunFiveDown;
        elongationRow(state, false, i.elongation, i.moonAge);
        phaseRow(state, i.illuminatedFraction, i.phaseAngle, i.moonSemiDiameter, i.elongation, i.moonDistance);
    }
    drawSummaryKeyBar(state);
}

void drawSummaryPage(State& state, int page) {
    switch (page) {
    case 1: showPageAtTime(state); break;
    case 2: showPageAtSunset(state); break;
    case 3: showPageSunMinus5(state); break;
    default: showHijriPage(state); break;
    }
}

}  // namespace lunovis
