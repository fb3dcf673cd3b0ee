#include "scan/scan_screen.h"

#include <cstdlib>
#include <string>

#include "program/state.h"
#include "astro/phases.h"
#include "astro/timescales.h"
#include "scan/criterion_chart.h"
#include "scan/parallel_scan.h"
#include "scan/scan_file.h"
#include "settings/datetime_entry.h"
#include "base/calendar.h"
#include "ui/credits.h"
#include "ui/dialogs.h"
#include "ui/format.h"
#include "ui/graphics_screen.h"
#include "ui/printing.h"

namespace lunovis {

namespace {

using platform::Colour;
namespace key = platform::key;

constexpr int toneHertz = 220;
constexpr int toneMilliseconds = 200;
constexpr const char* diskWriteError = "Disk write error";

// The evening of the working date as the scan judges it, with the Delta T given.
EveningContext workingEvening(const State& state, double deltaTHours) {
    return scanEvening(observingOptionsOf(state.prefs), state.times.dayNumber, deltaTHours, state.scan.conjunction);
}

double workingDeltaT(const State& state) {
    const WorkingDateTime& w = state.working;
    return deltaT(w.year, w.month, w.day);
}

void blackBox(platform::Graphics& g, int left, int top, int right, int bottom) {
    g.setFillStyle(platform::FillStyle::Solid, Colour::Black);
    g.bar(left, top, right, bottom);
}

std::string dateText(double dayNumber) {
    const CalendarDate date = dayNumberToDate(dayNumber);
    return std::to_string(date.day) + " " + monthName3(static_cast<int>(RoundEven(date.month))) + " " +
           std::to_string(RoundEven(date.year));
}

std::string fixed(double value, int decimals) { return fixedText(value, 0, decimals); }

// The walk as the screen shows it: the evening in the panel, a progress dot
// for every place, every sighting plotted as it is found, and a key stops it.
class ScreenWalk : public CrescentSky {
public:
    ScreenWalk(State& state, double deltaTHours)
        : CrescentSky(observingOptionsOf(state.prefs), deltaTHours, state.scan.conjunction), state_(state) {}

    bool stopRequested() override { return state_.machine.keyPressed(); }
    void passStarted(std::uint8_t pass, double evening) override {
        setWorkingDate(state_, evening);
        drawScanPanel(state_, 2, pass == 1);
    }
    void placeEvaluated(std::uint8_t pass, int, int longitude) override {
        plotSighting(state_, 1.0, 81 - pass, longitude, 1, true);
    }
    void sightingFound(const ScanRecord& record) override {
        plotSighting(state_, record.ageHours, record.latitude, record.longitude, record.visibility, false);
    }

private:
    State& state_;
};

void drawHeader(State& state) {
    auto& g = state.machine.graphics;
    const int maxX = g.getMaxX();
    const double conjunction = state.scan.conjunction;
    const double hours = dayNumberToDate(conjunction).fraction * 24;
    const std::string newMoon = "New Moon: " + dateText(conjunction);
    const std::string caption = credits::chartCaption;
    g.setColor(Colour::LightGreen);
    if (state.prefs.mapType == fullFlatMap) {
        g.outTextXY(2, 3, newMoon);
        formatDMS(state, hours, "hms", 200, 3);
        g.outTextXY(290, 3, " TD");
        g.setColor(Colour::White);
        blackBox(g, maxX - 200, 2, maxX - 1, 15);
        g.outTextXY(maxX - 8 * static_cast<int>(caption.size()) - 2, 3, caption);
        return;
    }
    g.outTextXY(maxX - 210, 5, newMoon);
    formatDMS(state, hours, "hms", maxX - 130, 15);
    g.outTextXY(maxX - 40, 15, " TD");
    blackBox(g, 4, 3, g.textWidth(caption) + 2, 15);
    g.setColor(Colour::White);
    g.outTextXY(5, 5, caption);
    const SplitPanelLayout layout = splitPanelLayout(g.getMaxY());
    if (layout.chart)
        drawCriterionChart(state, maxX - 175, layout.chartTop, 145, layout.chartHeight, state.prefs.criterion,
                           state.prefs.rgoChartAltitude);
}

void drawEveningLine(State& state) {
    auto& g = state.machine.graphics;
    const std::string text = "Scanning on: " + dateText(state.times.dayNumber) + "   ";
    g.setColor(Colour::LightRed);
    if (state.prefs.mapType == fullFlatMap) {
        g.setViewPort(1, 15, 200, 25, true);
        g.clearViewPort();
        g.outTextXY(1, 1, text);
        g.setViewPort(0, 0, g.getMaxX(), g.getMaxY(), true);
        return;
    }
    const int maxX = g.getMaxX();
    blackBox(g, maxX - 210, 35, maxX - 1, 45);
    g.outTextXY(maxX - 210, 35, text);
}

void drawFooter(State& state) {
    auto& g = state.machine.graphics;
    const ScanState& scan = state.scan;
    const ScanOutcome& found = scan.outcome;
    const int maxX = g.getMaxX(), maxY = g.getMaxY();
    const bool full = state.prefs.mapType == fullFlatMap;

    const std::string model = std::string(state.prefs.topocentric == 1 ? "Topocentric" : "Geocentric") +
                              (state.prefs.refraction == 1 ? "  Refraction ON" : "  Refraction OFF");
    blackBox(g, 4, maxY - 66, g.textWidth(model) + 2, maxY - 58);
    g.setColor(Colour::LightCyan);
    g.outTextXY(5, maxY - 65, model);
    if (found.interrupted) {
        g.setColor(Colour::LightRed);
        if (full)
            g.outTextXY(maxX - 190, maxY - 70, "Scan terminated by user");
        else
            g.outTextXY(maxX - 210, maxY - 90, "Scan terminated by user");
    }
    if (full) blackBox(g, 5, maxY - 50, 400, prepareMapFrame(g, fullFlatMap).height - 10);
    g.setColor(Colour::LightRed);
    g.outTextXY(5, maxY - 50, "MOST [E]AST/");
    g.setColor(Colour::LightGreen);
    g.outTextXY(100, maxY - 50, "[Y]OUNGEST SIGHTING:");
    if (!found.sightingFound) {
        g.outTextXY(5, maxY - 30, "No values yet!");
        return;
    }
    blackBox(g, 4, maxY - 42, 420, maxY - 20);
    g.setColor(Colour::LightRed);
    g.outTextXY(265, maxY - 50, placeText(found.mostEastLatitude, found.mostEastLongitude));
    g.setColor(Colour::LightGreen);
    std::string youngest = "/";
    youngest += placeText(found.youngestLatitude, found.youngestLongitude);
    g.outTextXY(330, maxY - 50, youngest);

    const bool east = scan.readoutChoice == ReadoutChoice::mostEast;
    const SightingReadout& r = east ? scan.mostEastReadout : scan.youngestReadout;
    g.setColor(east ? Colour::LightRed : Colour::LightGreen);
    g.outTextXY(5, maxY - 40,
                "Azi " + fixed(r.azimuth, 2) + "   Alt " + fixed(r.altitude, 2) + "   Rel Azi " +
                    fixed(r.relativeAzimuth, 2) + "   Elong " + fixed(r.elongation / radiansPerDegree, 2));
    g.outTextXY(5, maxY - 30, "Age " + fixed(r.ageDays * 24, 2) + " hr" + "   Lag " + fixed(r.lagMinutes, 1) + " min");
    // The kind of sunset the readout was computed for: the criterion's.
    const bool apparent = criterionSunsetKind(state.prefs.criterion) == SunsetKind::apparent;
    g.outTextXY(240, maxY - 30, std::string(apparent ? "Apparent " : "Geometric ") + "Sunset ");
    formatHM(state, r.sunsetTime, ' ', ' ', 375, maxY - 30);
}

bool mapScreenKey(int code, int extended, bool sphere) {
    switch (code) {
    case 'M': case 'N': case 'B': case 'P': case 'G': case 'E': case 'Y': case key::Space: case key::Esc:
        return true;
    case 'C': return sphere;
    case 0:
        return sphere &&
               (extended == key::Left || extended == key::Right || extended == key::Down || extended == key::Up);
    default: return false;
    }
}

// The map screen's keys until SPACE or ESC.
void runMapScreen(State& state) {
    auto& machine = state.machine;
    GlobeView& view = state.scan.view;
    for (;;) {
        drawScanKeyBar(state, state.prefs.mapType);
        int code = 0, extended = ' ';
        do {
            const int first = machine.readKey();
            code = upperCase(static_cast<char>(first));
            extended = first == 0 ? machine.readKey() : ' ';
        } while (!mapScreenKey(code, extended, state.prefs.mapType == splitSphereMap));

        if (extended == key::Down) view.sphereTilt = view.sphereTilt + 15;
        if (extended == key::Right) view.sphereLongitudeOffset = view.sphereLongitudeOffset + 30;
        if (extended == key::Left) view.sphereLongitudeOffset = view.sphereLongitudeOffset - 30;
        if (extended == key::Up) view.sphereTilt = view.sphereTilt - 15;
        view.sphereLongitudeOffset = withinHalfTurn(view.sphereLongitudeOffset);
        view.sphereTilt = withinHalfTurn(view.sphereTilt);
        if (code == 'C') view.sphereLongitudeOffset = 0.0;
        if (code == 'P') printDialog(state, true);
        if (code == 'N') view.sphereTilt = 0.0;
        if (code == 'G') view.gridOn = static_cast<std::int16_t>(-view.gridOn);
        if (code == 'E') state.scan.readoutChoice = ReadoutChoice::mostEast;
        if (code == 'Y') state.scan.readoutChoice = ReadoutChoice::youngest;

        const bool leaving = code == key::Esc || code == key::Space;
        if (!leaving && code == 'M') {
            redrawMap(state, true);
        } else if (!leaving && code != 'E' && code != 'Y' &&
                   (state.prefs.mapType == splitSphereMap || code == 'G')) {
            redrawMap(state, false);
        }
        drawScanPanel(state, 1, false);
        drawScanPanel(state, 2, true);
        drawScanPanel(state, 3, false);
        if (leaving) return;
    }
}

}  // namespace

void setWorkingDate(State& state, double dayNumber) {
    WorkingDateTime& w = state.working;
    const CalendarDate date = dayNumberToDate(dayNumber);
    state.times.dayNumber = dateOfDayNumber(dayNumber);
    w.year = w.defaultYear = static_cast<std::int16_t>(RoundEven(date.year));
    w.month = w.defaultMonth = static_cast<std::int16_t>(RoundEven(date.month));
    w.day = w.defaultDay = date.day;
}

std::string placeText(int latitude, int longitude) {
    const auto part = [](int value, const char* negative, const char* positive) {
        return std::to_string(std::abs(value)) + (value < 0 ? negative : value > 0 ? positive : "");
    };
    return part(latitude, "S", "N") + " " + part(longitude, "W", "E");
}

double workingConjunction(const State& state) {
    const WorkingDateTime& w = state.working;
    // The lunation of the date: its sunset is not needed to pick it.
    return lunarPhases(phaseDecimalYear(w.year, w.month, w.day), LunationMode::current, state.times.dayNumber, 0)
        .newMoon.dayNumber;
}

void runGlobalScan(State& state) {
    WorkingDateTime& w = state.working;
    const double savedDayNumber = state.times.dayNumber;
    returnToOfferedMoment(w);
    state.con.clrScr();
    state.con.gotoXY(1, 8);
    bool scanned = enterDateTime(state, true);
    if (scanned) {
        state.times.dayNumber = dateToDayNumber(w.year, w.month, w.day);
        scanned = scanForFirstSighting(state);
    }
    if (!scanned) {
        state.times.dayNumber = savedDayNumber;
        return;
    }

    ScanState& scan = state.scan;
    auto& g = state.machine.graphics;
    if (scan.recordsSaved && !writeScanFile(scanFileName, scan.outcome.records)) {
        scan.recordsSaved = false;
        g.setColor(Colour::LightRed);
        g.outTextXY(5, 5, diskWriteError);
    }
    // Both are computed even when nothing was found; the panel then does
    // not show them.  Where the Sun does not set a readout stays as it was.
    const EveningContext evening = workingEvening(state, workingDeltaT(state));
    const ScanOutcome& found = scan.outcome;
    if (const auto r = computeSightingReadout(evening, found.mostEastLatitude, found.mostEastLongitude))
        scan.mostEastReadout = *r;
    if (const auto r = computeSightingReadout(evening, found.youngestLatitude, found.youngestLongitude))
        scan.youngestReadout = *r;

    state.machine.sound(toneHertz);
    state.machine.delay(toneMilliseconds);
    state.machine.noSound();

    drawScanPanel(state, 3, false);
    const bool full = state.prefs.mapType == fullFlatMap;
    drawMapOverSightings(state, full);
    // The full map's key, drawn on the first pass, goes over the coastline
    // again so that no line crosses it (as after every key of the map).
    if (full) drawScanPanel(state, 2, true);
    runMapScreen(state);
    g.closeGraph();
}

bool scanForFirstSighting(State& state) {
    auto& con = state.con;
    const Preferences& prefs = state.prefs;
    con.clrScr();
    const double conjunction = workingConjunction(state);
    state.scan.conjunction = conjunction;
    con.writeln();
    con.write("Astronomical New Moon (conjunction): ");
    const CalendarDate date = dayNumberToDate(state, conjunction, 1);
    con.write(" at ");
    formatDMS(state, date.fraction * 24, "hms");
    con.write("  TD");
    con.writeln();

    setWorkingDate(state, conjunction);
    const double conjunctionDate = state.times.dayNumber;  // D0
    con.writeln();
    con.writeln("Start searching for VISIBLE new moon");
    con.writeln();
    con.writeln("1. From day of conjunction ");
    con.writeln("2. From day after conjunction ");
    con.writeln();
    const int column = con.whereX(), row = con.whereY();
    con.writeln("Calculation in progress, please wait.....");

    state.scan.outcome = ScanOutcome{};
    const int suggested = suggestStartDay(prefs.criterion, workingEvening(state, workingDeltaT(state)),
                                          prefs.scanLatitudeMin, prefs.scanLatitudeMax);
    con.gotoXY(column, row);
    con.write(std::string(44, ' '));
    con.gotoXY(column, row);
    con.write(std::string("Press 1 or 2 ") + (suggested == 2 ? " (suggest 2) " : " (suggest 1 ) "));
    int startDay = 0;
    while (startDay == 0) {
        const int k = readCharacterKey(state);
        if (k == key::Esc) return false;
        if (k == '1' || k == '2') startDay = k - '0';
        if (k == key::Enter) startDay = suggested;
    }

    if (!openScanMap(state)) return false;
    drawScanPanel(state, 1, false);
    if (startDay == 2) setWorkingDate(state, conjunctionDate + 1);
    // Delta T of the first evening serves the whole walk.
    const double deltaTHours = workingDeltaT(state);

    auto& g = state.machine.graphics;
    state.scan.recordsSaved = writeScanFile(scanFileName, {});
    if (!state.scan.recordsSaved) {
        g.setColor(Colour::LightRed);
        g.outTextXY(5, 5, diskWriteError);
    }
    g.outTextXY(5, g.getMaxY() - 8, "Plotting in progress, please wait...");

    ScreenWalk hooks(state, deltaTHours);
    const ScanWalkSettings settings{prefs.criterion, scanGridOf(prefs), state.times.dayNumber, conjunctionDate};
    // The places are judged on all cores a batch ahead of the walk, which
    // takes the results in its own order: the same records, plotted in the
    // same order, as one thread gives, with the key still polled per place.
    WorkerPool pool;
    state.scan.outcome =
        walkScanInParallel(settings, crescentJudge(observingOptionsOf(prefs), deltaTHours, state.scan.conjunction),
                           hooks, pool);
    setWorkingDate(state, state.scan.outcome.evening);
    return true;
}

void replotScanFile(State& state) {
    const ScanState& scan = state.scan;
    const std::optional<std::vector<ScanRecord>> records =
        scan.recordsSaved ? readScanFile(scanFileName) : std::optional(scan.outcome.records);
    if (!records) return;
    for (const ScanRecord& r : *records) plotSighting(state, r.ageHours, r.latitude, r.longitude, r.visibility, false);
}

void drawScanPanel(State& state, int section, bool withLegend) {
    if (section == 1) drawHeader(state);
    if (section == 2) drawEveningLine(state);
    if (section == 3) drawFooter(state);
    const Preferences& prefs = state.prefs;
    if (withLegend) drawCriterionLegend(state, prefs.criterion, prefs.rgoChartAltitude, prefs.rgoMaxRelAzimuth);
    auto& g = state.machine.graphics;
    g.setViewPort(0, 0, g.getMaxX(), g.getMaxY(), true);
}

}  // namespace lunovis
