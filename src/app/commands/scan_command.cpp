#include "app/commands/scan_command.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/commands/forms.h"
#include "products/report.h"
#include "app/commands/session.h"
#include "astro/coordinates.h"
#include "platform/files.h"
#include "platform/render.h"
#include "scan/parallel_scan.h"
#include "scan/scan_file.h"
#include "scan/scan_screen.h"
#include "scan/world_map.h"
#include "ui/format.h"
#include "ui/graphics_screen.h"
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
    {"--resolution", "DEGREES", "the grid spacing, a multiple of 0.25 from 0.25 to 10 (default 1)"},
    {"--lat-min", "DEGREES", "the southern limit (default the preferences' scan limit)"},
    {"--lat-max", "DEGREES", "the northern limit (default the preferences' scan limit)"},
    {"--png", "FILE", "the map on the full-screen flat map as a PNG image"},
    {"--csv", "FILE", "every grid point: latitude, longitude, class, age and the criterion's quantities"},
};
const OptionGroup threadOptions{threadEntries};
const OptionGroup scanOptions{scanEntries};
const OptionGroup mapOptions{mapEntries};

constexpr int quartersPerDegree = 4;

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

void readoutFields(Fields& f, const std::optional<SightingReadout>& r, const Preferences& prefs) {
    if (!r) {
        f.none("readout", "Readout", "the Sun does not set there");
        return;
    }
    Fields& g = f.group("readout", "Readout");
    g.number("azimuth", "Azi", r->azimuth, 2);
    g.number("altitude", "Alt", r->altitude, 2);
    g.number("relativeAzimuth", "Rel Azi", r->relativeAzimuth, 2);
    g.number("elongation", "Elong", r->elongation * degreesPerRadian, 2);
    g.number("ageHours", "Age", r->ageDays * 24, 2, "hr");
    g.number("lagMinutes", "Lag", r->lagMinutes, 1, "min");
    const SplitValue hm = splitHM(r->sunsetTime);
    char iso[32];
    std::snprintf(iso, sizeof iso, "%02d:%02d", std::abs(hm.whole), std::abs(hm.middle));
    const std::string kind = criterionSunsetKind(prefs.criterion) == 'A' ? "Apparent " : "Geometric ";
    g.time("sunset", kind + "Sunset", {iso, "ST"}, hmText(r->sunsetTime, ' ', ' '));
}

void sightingFields(Fields& f, std::string_view name, std::string_view label, int latitude, int longitude,
                    const std::optional<SightingReadout>& readout, const Preferences& prefs) {
    Fields& g = f.group(name, label);
    g.number("latitude", "Latitude", latitude, 0);
    g.number("longitude", "Longitude", longitude, 0);
    g.text("place", "Place", placeText(latitude, longitude));
    readoutFields(g, readout, prefs);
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
    drawScanPanel(state, 2, true);
    replotScanFile(state);
    drawScanPanel(state, 3, false);
    drawMapOverSightings(state, state.prefs.mapType == fullFlatMap);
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
    dynamicalInstantField(f, "conjunction", "New Moon", scan.conjunction);
    f.numberAs("criterion", "Criterion", prefs.criterion, 0,
             std::to_string(prefs.criterion) + " " + criterionShortName(prefs.criterion, prefs.yallopMoment));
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
    f.number("records", "Records in " + std::string(scanFileName), static_cast<double>(found.records.size()), 0);
    if (found.sightingFound) {
        sightingFields(f, "mostEast", "Most east", found.mostEastLatitude, found.mostEastLongitude, mostEast, prefs);
        sightingFields(f, "youngest", "Youngest sighting", found.youngestLatitude, found.youngestLongitude, youngest,
                       prefs);
        f.number("youngestAgeHours", "Youngest age (h)", found.youngestAgeHours, 2);
    } else {
        f.none("mostEast", "Most east", "No values yet!");
        f.none("youngest", "Youngest sighting", "No values yet!");
    }
    if (png) {
        setWorkingDate(state, found.evening);
        drawScanImage(state, *png);
        f.text("png", "Image", *png);
    }
    Report(out, args.has("--json")).print(f);
    return 0;
}

// The grid of a map in quarters of a degree: latitudes from the first
// multiple of the step at or above the southern limit, longitudes from -180.
struct MapGrid {
    int step = 4;
    int south = 0, north = 0;  // quarters of a degree
    std::vector<std::pair<int, int>> places() const {
        std::vector<std::pair<int, int>> all;
        const int first = static_cast<int>(std::ceil(static_cast<double>(south) / step)) * step;
        for (int longitude = -180 * quartersPerDegree; longitude <= 180 * quartersPerDegree; longitude += step)
            for (int latitude = first; latitude <= north; latitude += step) all.emplace_back(latitude, longitude);
        return all;
    }
};

std::string csvNumber(double value, int decimals) { return std::isfinite(value) ? fixedText(value, 0, decimals) : ""; }

std::string csvLine(const MapPlace& p) {
    std::string line = csvNumber(p.latitude, 2);
    const auto field = [&](const std::string& text) { line.append(",").append(text); };
    field(csvNumber(p.longitude, 2));
    field(std::to_string(p.visibility));
    if (!p.sunSets) return line.append(",,,,,,,,,,,\n");
    const SightingQuantities& q = p.quantities;
    const double semiDiameterMinutes = q.eveningSemiDiameter * degreesPerRadian * 60;
    for (const double v : {p.ageHours, q.moonAltitude, q.moonAzimuth, q.sunAltitude, q.sunAzimuth, q.relativeAzimuth,
                           q.elongation * degreesPerRadian, semiDiameterMinutes,
                           crescentWidth(semiDiameterMinutes / 60, q.elongation)})
        field(csvNumber(v, 4));
    field(p.lagMinutes ? csvNumber(*p.lagMinutes, 2) : "");
    field(p.yallopQ ? csvNumber(*p.yallopQ, 3) : "");
    return line.append("\n");
}

constexpr const char* csvHeader =
    "latitude,longitude,class,age_hours,moon_altitude,moon_azimuth,sun_altitude,sun_azimuth,relative_azimuth,"
    "elongation,semi_diameter,crescent_width,lag_minutes,yallop_q\n";

int runMap(const Arguments& args, const CommandContext& context) {
    std::ostream& out = context.out;
    Session session(context);
    State& state = session.state();
    Preferences& prefs = state.prefs;
    applyComputingOptions(args, prefs);
    const double resolution = args.number("--resolution", 0.25, 10).value_or(1.0);
    const double quarters = resolution * quartersPerDegree;
    if (quarters != std::round(quarters)) throw UsageError{"--resolution: '" + *args.text("--resolution") +
                                                           "' is not a multiple of 0.25"};
    MapGrid grid;
    grid.step = static_cast<int>(quarters);
    grid.south = static_cast<int>(std::round(args.number("--lat-min", -90, 90).value_or(prefs.scanLatitudeMin) * 4));
    grid.north = static_cast<int>(std::round(args.number("--lat-max", -90, 90).value_or(prefs.scanLatitudeMax) * 4));
    if (grid.south > grid.north) throw UsageError{"--lat-min: the southern limit is above the northern one"};
    const auto png = args.text("--png");
    const auto csv = args.text("--csv");
    WorkerPool pool(threadsOf(args));
    applyMomentOptions(args, state);

    const double day = state.times.dayNumber;
    state.scan.conjunction = workingConjunction(state);
    const EveningContext evening = scanEvening(prefs, day, state.times.deltaTHours, state.scan.conjunction);
    const std::vector<std::pair<int, int>> places = grid.places();
    std::vector<MapPlace> judged(places.size());
    pool.run(places.size(), [&](std::size_t i) {
        judged[i] = judgeMapPlace(prefs.criterion, evening, places[i].first / 4.0, places[i].second / 4.0);
    });

    int counts[5] = {};
    std::string table = csvHeader;
    for (const MapPlace& p : judged) {
        ++counts[p.visibility <= 4 ? p.visibility : 0];
        if (csv) table += csvLine(p);
    }
    if (csv && !platform::replaceFile(*csv, std::span(reinterpret_cast<const std::uint8_t*>(table.data()), table.size())))
        throw RunError{"cannot write '" + *csv + "'"};
    if (png) {
        prefs.mapType = fullFlatMap;
        openScanMap(state);
        if (state.escapeFlag) throw RunError{"the graphics screen cannot be started"};
        for (const MapPlace& p : judged)
            if (p.visibility >= 1 && p.visibility <= 4)
                plotSighting(state, p.ageHours, p.latitude, p.longitude, p.visibility, false);
        drawMapOverSightings(state, true);
        // The panel last, so that no coastline runs through its texts.
        drawScanPanel(state, 1, false);
        drawScanPanel(state, 2, true);
        writeImage(state, *png);
    }

    Fields f;
    dateField(f, "evening", "Evening", day);
    dynamicalInstantField(f, "conjunction", "New Moon", state.scan.conjunction);
    f.numberAs("criterion", "Criterion", prefs.criterion, 0,
             std::to_string(prefs.criterion) + " " + criterionShortName(prefs.criterion, prefs.yallopMoment));
    f.number("resolution", "Resolution", resolution, 2);
    f.number("latitudeMin", "Southern limit", grid.south / 4.0, 2);
    f.number("latitudeMax", "Northern limit", grid.north / 4.0, 2);
    f.number("places", "Places judged", static_cast<double>(places.size()), 0);
    Fields& classes = f.group("classes", "Places by class");
    for (VisibilityClass c = 0; c <= 4; ++c) {
        const std::string text = c == 0 ? "Not visible" : std::string(visibilityClassText(prefs.criterion, c));
        classes.number(std::to_string(c), std::to_string(c) + " " + (text.empty() ? "-" : text), counts[c], 0);
    }
    if (csv) f.text("csv", "Table", *csv);
    if (png) f.text("png", "Image", *png);
    Report(out, args.has("--json")).print(f);
    return 0;
}

}  // namespace

MapPlace judgeMapPlace(Criterion criterion, const EveningContext& evening, double latitude, double longitude) {
    MapPlace p;
    p.latitude = latitude;
    p.longitude = longitude;
    EveningContext e = evening;
    e.sky.place = scanPlace(latitude, longitude);
    e = criterionEvening(criterion, e);
    const EveningSighting sighting = computeSightingQuantities(e, true);
    p.sunSets = sighting.sunset.sunStatus == risesAndSets;
    if (!p.sunSets) return p;
    const CriterionVerdict verdict = evaluateCriterion(criterion, latitude, e, sighting.sunset, sighting.quantities);
    p.visibility = verdict.visibility;
    p.quantities = sighting.quantities;
    p.ageHours = moonAgeAt(e, verdict.sunset.sunsetUt) * 24;
    if (verdict.yallopQ && hasYallopQ(*verdict.yallopQ)) p.yallopQ = double(*verdict.yallopQ);
    if (verdict.sunsetMoonsetLag) p.lagMinutes = *verdict.sunsetMoonsetLag * 60;
    if (criterion == babylonianCriterion || criterion == ibnTariqCriterion || criterion == ilyasBCriterion) {
        const MoonRiseSet moonset = moonRiseSet(e.sky);
        if (moonset.moonStatus == risesAndSets) p.lagMinutes = sunsetMoonsetLag(e, sighting.sunset, moonset) * 60;
    }
    return p;
}

const Command scanCommand{
    "scan",
    "scan [options]",
    "the first-sighting scan over the globe; scan.dat, the sightings, the map",
    "Runs the global scan of main-menu entry 5 for the lunation of the date:\n"
    "from the conjunction's date (or the day after) it walks the grid of the\n"
    "preferences evening after evening until the crescent is seen somewhere,\n"
    "writes every visible place to scan.dat in the working directory as the\n"
    "screen does, and prints the most easterly and the youngest sightings with\n"
    "their readouts.  --png draws the map screen of the scan.  The places are\n"
    "judged on all threads; the result is the same for any number of them.",
    {scanOptions, threadOptions, dateOptions, criterionOptions, positionOptions, outputOptions, dataOptions},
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
