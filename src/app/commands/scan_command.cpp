#include "app/commands/scan_command.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

#include <unistd.h>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/commands/forms.h"
#include "app/commands/report.h"
#include "app/commands/session.h"
#include "astro/coordinates.h"
#include "platform/files.h"
#include "platform/render.h"
#include "products/map_table.h"
#include "scan/parallel_scan.h"
#include "scan/scan_file.h"
#include "scan/scan_screen.h"
#include "scan/visibility_grid.h"
#include "scan/world_map.h"
#include "shell/format.h"
#include "shell/graphics_screen.h"
#include "visibility/sighting.h"

namespace lunovis::commands {

namespace {

constexpr OptionEntry threadEntries[] = {
    {"--threads", "N", "threads that judge the places (default all the machine has)"},
};
constexpr OptionEntry scanEntries[] = {
    {"--start-day", "1|2", "search from the day of the conjunction (1) or the day after (2); default as suggested"},
    {"--step", "DEGREES", "both steps of the grid (1 to 5)"},
    {"--lon-step", "DEGREES", "the longitude step (1 to 5; default the preferences')"},
    {"--lat-step", "DEGREES", "the latitude step (1 to 5; default the preferences')"},
    {"--lat-min", "DEGREES", "the southern limit (-90 to -30; default the preferences')"},
    {"--lat-max", "DEGREES", "the northern limit (30 to 90; default the preferences')"},
    {"--png", "FILE", "the map screen as a PNG image"},
    {"--map", "flat|split|sphere", "the map of the image: full-screen flat, split flat, split globe"},
};
constexpr OptionEntry mapEntries[] = {
    {"--resolution", "DEGREES", "the grid spacing, 0.05 to 10 degrees (default 1)"},
    {"--lat-min", "DEGREES", "the southern limit (default the preferences' scan limit)"},
    {"--lat-max", "DEGREES", "the northern limit (default the preferences' scan limit)"},
    {"--png", "FILE", "the map on the full-screen flat map as a PNG image"},
    {"--csv", "FILE", "every grid point: class, zone, cause, age, sunset and best time (UT), the criterion's quantities"},
};
const OptionGroup threadOptions{threadEntries};
const OptionGroup scanOptions{scanEntries};
const OptionGroup mapOptions{mapEntries};

unsigned threadsOf(const Arguments& args) {
    return static_cast<unsigned>(args.integer("--threads", 1, 1024).value_or(0));
}

// 0h of the date a day number falls on.
double dateOf(double dayNumber) {
    const CalendarDate date = dayNumberToDate(dayNumber);
    return dateToDayNumber(static_cast<int>(RoundEven(date.year)), static_cast<int>(RoundEven(date.month)), date.day);
}

double deltaTOn(double dayNumber) {
    const CalendarDate date = dayNumberToDate(dayNumber);
    return deltaT(static_cast<int>(RoundEven(date.year)), static_cast<int>(RoundEven(date.month)), date.day);
}

// The readout of a grid point on the evening (day number of 0h); its sunset
// in the zone of its longitude, as the scan reckons it.
void readoutFields(Fields& f, const std::optional<SightingReadout>& r, const Preferences& prefs, double evening,
                   int longitude) {
    if (!r) {
        f.none("readout", "Readout", "sunDoesNotSet", "the Sun does not set there");
        return;
    }
    Fields& g = f.group("readout", "Readout");
    g.number("moonAzimuth", "Azi", r->azimuth, 2);
    g.number("moonAltitude", "Alt", r->altitude, 2);
    g.number("relativeAzimuth", "Rel Azi", r->relativeAzimuth, 2);
    g.number("elongation", "Elong", r->elongation * degreesPerRadian, 2);
    g.number("moonAgeHours", "Age", r->ageDays * 24, 2, "hr");
    g.number("sunsetMoonsetLagMinutes", "Lag", r->lagMinutes, 1, "min");
    const double zoneHours = scanPlace(0, longitude).timeZone / 15;
    const std::string kind = criterionSunsetKind(prefs.criterion) == 'A' ? "Apparent " : "Geometric ";
    g.instant("sunset", kind + "Sunset",
              {evening + (r->sunsetTime - zoneHours) / 24, static_cast<int>(std::lround(zoneHours * 3600)), std::nullopt},
              hmText(r->sunsetTime, ' ', ' '));
}

void sightingFields(Fields& f, std::string_view name, std::string_view label, int latitude, int longitude,
                    const std::optional<SightingReadout>& readout, const Preferences& prefs, double evening) {
    Fields& g = f.group(name, label);
    g.number("latitude", "Latitude", latitude, 0);
    g.number("longitude", "Longitude", longitude, 0);
    g.text("place", "Place", placeText(latitude, longitude));
    readoutFields(g, readout, prefs, evening, longitude);
}

void applyGridOptions(const Arguments& args, Preferences& prefs) {
    if (const auto step = args.integer("--step", 1, 5))
        prefs.scanLongitudeStep = prefs.scanLatitudeStep = static_cast<std::uint8_t>(*step);
    if (const auto step = args.integer("--lon-step", 1, 5)) prefs.scanLongitudeStep = static_cast<std::uint8_t>(*step);
    if (const auto step = args.integer("--lat-step", 1, 5)) prefs.scanLatitudeStep = static_cast<std::uint8_t>(*step);
    if (const auto limit = args.integer("--lat-min", -90, -30)) prefs.scanLatitudeMin = static_cast<std::int16_t>(*limit);
    if (const auto limit = args.integer("--lat-max", 30, 90)) prefs.scanLatitudeMax = static_cast<std::int16_t>(*limit);
}

void writeImage(State& state, const std::string& png) {
    if (!platform::writePng(png, platform::renderGraphics(state.machine.graphics)))
        throw RunError{};  // writePng has said why
}

// The map screen after the walk, as the scan leaves it before its keys.
void drawScanImage(State& state, const std::string& png) {
    openScanMap(state);
    if (state.escapeFlag) throw RunError{"the graphics screen cannot be started"};
    drawScanPanel(state, 1, false);
    replotScanFile(state);
    drawScanPanel(state, 3, false);
    drawMapOverSightings(state, state.prefs.mapType == fullFlatMap);
    // The legend and the full map's key over the coastline, as the screen has them.
    drawScanPanel(state, 2, true);
    drawScanKeyBar(state, state.prefs.mapType);
    writeImage(state, png);
}

int runScan(const Arguments& args, const CommandContext& context) {
    std::ostream& out = context.out;
    Session session(context);
    State& state = session.state();
    Preferences& prefs = state.prefs;
    applyComputingOptions(args, prefs);
    applyGridOptions(args, prefs);
    if (const auto map = args.choice("--map", {"flat", "split", "sphere"})) prefs.mapType = static_cast<std::int16_t>(*map);
    const auto startDayOption = args.integer("--start-day", 1, 2);
    const auto png = args.text("--png");
    if (png) requireCatalogues(state, {worldMapFileName});
    applyScreenModeOption(args, state);
    WorkerPool pool(threadsOf(args));
    applyMomentOptions(args, state);

    ScanState& scan = state.scan;
    scan.conjunction = workingConjunction(state);
    const double d0 = dateOf(scan.conjunction);
    const int suggested = suggestStartDay(prefs.criterion, scanEvening(prefs, d0, deltaTOn(d0), scan.conjunction),
                                          prefs.scanLatitudeMin, prefs.scanLatitudeMax);
    const int startDay = startDayOption.value_or(suggested);
    const double first = d0 + (startDay - 1);
    // Delta T of the first evening serves the whole walk.
    scan.outcome = walkScanInParallel({prefs.criterion, scanGridOf(prefs), first, d0},
                                      crescentJudge(prefs, deltaTOn(first), scan.conjunction), pool);
    const ScanOutcome& found = scan.outcome;
    if (!writeScanFile(scanFileName, found.records)) throw RunError{std::string("cannot write ") + scanFileName};

    const EveningContext evening = scanEvening(prefs, found.evening, deltaTOn(found.evening), scan.conjunction);
    const auto mostEast = computeSightingReadout(evening, found.mostEastLatitude, found.mostEastLongitude);
    const auto youngest = computeSightingReadout(evening, found.youngestLatitude, found.youngestLongitude);
    if (mostEast) scan.mostEastReadout = *mostEast;
    if (youngest) scan.youngestReadout = *youngest;

    Fields f;
    dynamicalInstantField(f, "conjunction", "New Moon", nullptr, scan.conjunction);
    criterionField(f, prefs);
    Fields& grid = f.group("grid", "Grid");
    grid.number("longitudeStep", "Longitude step", prefs.scanLongitudeStep, 0);
    grid.number("latitudeStep", "Latitude step", prefs.scanLatitudeStep, 0);
    grid.number("latitudeMin", "Southern limit", prefs.scanLatitudeMin, 0);
    grid.number("latitudeMax", "Northern limit", prefs.scanLatitudeMax, 0);
    f.number("suggestedStartDay", "Start day suggested", suggested, 0);
    f.number("startDay", "Start day", startDay, 0);
    dateField(f, "firstEvening", "First evening", first);
    dateField(f, "evening", "Scanning on", found.evening);
    f.number("passes", "Passes", found.passes, 0);
    f.flag("sightingFound", "Sighting found", found.sightingFound);
    f.number("scanFileRecords", "Records in " + std::string(scanFileName), static_cast<double>(found.records.size()), 0);
    if (found.sightingFound) {
        sightingFields(f, "mostEast", "Most east", found.mostEastLatitude, found.mostEastLongitude, mostEast, prefs,
                       found.evening);
        sightingFields(f, "youngest", "Youngest sighting", found.youngestLatitude, found.youngestLongitude, youngest,
                       prefs, found.evening);
        f.number("youngestMoonAgeHours", "Youngest age (h)", found.youngestAgeHours, 2);
    } else {
        f.none("mostEast", "Most east", "noSighting", "No values yet!");
        f.none("youngest", "Youngest sighting", "noSighting", "No values yet!");
        f.none("youngestMoonAgeHours", "Youngest age (h)", "noSighting", "");
    }
    if (png) {
        setWorkingDate(state, found.evening);
        drawScanImage(state, *png);
        f.text("png", "Image", *png);
    }
    Report(out, args.has("--json")).print(f);
    return 0;
}

// The map's criterion: a number of the preferences or "odeh".
void applyMapCriterion(const Arguments& args, Preferences& prefs) {
    const auto given = args.text("--criterion");
    if (!given || upperCase(*given) != "ODEH") {
        applyComputingOptions(args, prefs);
        return;
    }
    Arguments rest = args;
    rest.erase("--criterion");
    applyComputingOptions(rest, prefs);
    prefs.criterion = odehCriterion;
}

// A progress line on standard error, when it is a terminal and the work
// has taken more than a second.
class ProgressLine {
public:
    explicit ProgressLine(std::ostream& err) : err_(err), shown_(isatty(STDERR_FILENO) == 1) {}
    ~ProgressLine() {
        if (written_) err_ << "\r" << std::string(50, ' ') << "\r" << std::flush;
    }
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;
    void operator()(std::size_t done, std::size_t rows) {
        if (!shown_ || std::chrono::steady_clock::now() - start_ < std::chrono::seconds(1)) return;
        err_ << "\rJudging the grid: " << done * 100 / rows << "% (" << done << " of " << rows << " rows)"
             << std::flush;
        written_ = true;
    }

private:
    std::ostream& err_;
    bool shown_;
    bool written_ = false;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

// What the map command keeps of the rows: the counts of the classes, the
// table's lines (formatted on the threads) and the sightings of the picture.
class MapSink : public MapRowSink {
public:
    MapSink(Criterion criterion, double dayNumber, std::ostream* table, State* picture)
        : criterion_(criterion), dayNumber_(dayNumber), table_(table), picture_(picture) {}
    void prepare(std::size_t, std::span<const MapPlace> places, std::string& text) override {
        if (table_) appendMapTableLines(criterion_, dayNumber_, places, text);
    }
    void take(std::size_t, std::span<const MapPlace> places, const std::string& text) override {
        if (table_) *table_ << text;
        for (const MapPlace& p : places) {
            ++counts[p.visibility <= 4 ? p.visibility : 0];
            ++placesJudged;
            if (picture_ && p.visibility >= 1 && p.visibility <= 4)
                plotSighting(*picture_, p.ageHours, p.latitude, p.longitude, p.visibility, false);
        }
    }
    int counts[5] = {};
    std::size_t placesJudged = 0;

private:
    Criterion criterion_;
    double dayNumber_;
    std::ostream* table_;
    State* picture_;
};

int runMap(const Arguments& args, const CommandContext& context) {
    std::ostream& out = context.out;
    Session session(context);
    State& state = session.state();
    Preferences& prefs = state.prefs;
    applyMapCriterion(args, prefs);
    MapGrid grid;
    grid.step = args.number("--resolution", 0.05, 10).value_or(1.0);
    // Rows on the multiples of the step from the southern limit up.
    const double south = args.number("--lat-min", -90, 90).value_or(prefs.scanLatitudeMin);
    grid.south = std::ceil(south / grid.step - 1e-9) * grid.step;
    grid.north = args.number("--lat-max", -90, 90).value_or(prefs.scanLatitudeMax);
    if (south > grid.north) throw UsageError{"--lat-min: the southern limit is above the northern one"};
    const auto png = args.text("--png");
    if (png) requireCatalogues(state, {worldMapFileName});
    const auto csv = args.text("--csv");
    WorkerPool pool(threadsOf(args));
    applyMomentOptions(args, state);

    const double day = state.times.dayNumber;
    state.scan.conjunction = workingConjunction(state);
    const VisibilityEvening evening(prefs, prefs.criterion, day, state.times.deltaTHours, state.scan.conjunction);
    if (png) {
        prefs.mapType = fullFlatMap;
        openScanMap(state);
        if (state.escapeFlag) throw RunError{"the graphics screen cannot be started"};
    }
    // The table is written as the rows come and put in its place at the end.
    const std::filesystem::path csvPart = csv ? *csv + ".part" : std::string();
    std::ofstream table;
    if (csv) {
        table.open(csvPart, std::ios::binary | std::ios::trunc);
        if (!table) throw RunError{"cannot write '" + *csv + "'"};
        table << mapTableHeader();
    }
    MapSink sink(prefs.criterion, day, csv ? &table : nullptr, png ? &state : nullptr);
    {
        ProgressLine progress(context.err);
        judgeGrid(evening, grid, pool, sink, std::ref(progress));
    }
    if (csv) {
        table.close();
        std::error_code error;
        if (table) std::filesystem::rename(csvPart, *csv, error);
        if (!table || error) {
            std::filesystem::remove(csvPart, error);
            throw RunError{"cannot write '" + *csv + "'"};
        }
    }
    if (png) {
        drawMapOverSightings(state, true);
        // The panel last, so that no coastline runs through its texts.
        drawScanPanel(state, 1, false);
        drawScanPanel(state, 2, true);
        writeImage(state, *png);
    }

    Fields f;
    dateField(f, "evening", "Evening", day);
    dynamicalInstantField(f, "conjunction", "New Moon", nullptr, state.scan.conjunction);
    criterionField(f, prefs);
    f.number("resolutionDegrees", "Resolution", grid.step, 2);
    f.number("latitudeMin", "Southern limit", grid.south, 2);
    f.number("latitudeMax", "Northern limit", grid.north, 2);
    f.number("placesJudged", "Places judged", static_cast<double>(sink.placesJudged), 0);
    Fields& classes = f.group("placesByClass", "Places by class");
    for (VisibilityClass c = 0; c <= 4; ++c) {
        const std::string text = c == 0 ? "Not visible" : std::string(visibilityClassText(prefs.criterion, c));
        classes.number(std::string(1, classLetter(c)), std::to_string(c) + " " + (text.empty() ? "-" : text), sink.counts[c],
                       0);
    }
    if (csv) f.text("csv", "Table", *csv);
    if (png) f.text("png", "Image", *png);
    Report(out, args.has("--json")).print(f);
    return 0;
}

}  // namespace

const Command scanCommand{
    "scan",
    "scan [options]",
    "the first-sighting scan over the globe; scan.dat, the sightings, the map",
    "Runs the global scan of main-menu entry 5 for the lunation of the date:\n"
    "from the conjunction's date (or the day after) it walks the grid of the\n"
    "preferences evening after evening until the crescent is seen somewhere,\n"
    "writes every visible place to scan.dat in the working directory as the\n"
    "screen does, and prints the most easterly and the youngest sightings with\n"
    "their readouts.  --png draws the map screen of the scan (--svga in a\n"
    "256-colour mode).  The places are\n"
    "judged on all threads; the result is the same for any number of them.",
    {scanOptions, screenModeOptions, threadOptions, dateOptions, criterionOptions, positionOptions, outputOptions,
     dataOptions},
    runScan,
};

const Command mapCommand{
    "map",
    "map [options]",
    "the visibility of the crescent on one evening over a grid, as PNG and CSV",
    "Judges every place of a grid on the evening of the date under the\n"
    "criterion, as the scan judges a place (the zone of its longitude, at sea\n"
    "level), and prints how many places fall in each class.  --png draws the\n"
    "visible places on the full-screen flat map in the symbols and colours of\n"
    "the scan; --csv writes every place with its class, the Moon's age at\n"
    "sunset (hours) and the quantities of the criterion (degrees, minutes of\n"
    "arc for the semi-diameter and the width, minutes of time for the lag).",
    {mapOptions, threadOptions, dateOptions, criterionOptions, positionOptions, outputOptions, dataOptions},
    runMap,
};

}  // namespace lunovis::commands
