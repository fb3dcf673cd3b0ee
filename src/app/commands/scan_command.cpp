#include "app/commands/scan_command.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>

#include <unistd.h>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/commands/forms.h"
#include "app/commands/output_file.h"
#include "app/commands/report.h"
#include "app/commands/session.h"
#include "astro/coordinates.h"
#include "platform/files.h"
#include "platform/render.h"
#include "files/gazetteer.h"
#include "products/map_request.h"
#include "products/map_table.h"
#include "products/places_report.h"
#include "products/zone_map.h"
#include "scan/parallel_scan.h"
#include "scan/scan_file.h"
#include "scan/scan_screen.h"
#include "scan/visibility_grid.h"
#include "scan/world_map.h"
#include "ui/format.h"
#include "ui/graphics_screen.h"
#include "visibility/sighting.h"

namespace lunovis::commands {

namespace {

constexpr OptionEntry threadEntries[] = {
    {"--threads", "N", "threads that judge the places (1 to 1024; 0, the default: all the machine has)"},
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
    {"--region", "W,S,E,N", "the region of the grid and picture: west, south, east, north in degrees (east below west: across 180)"},
    {"--png", "FILE", "the zone map as a PNG image"},
    {"--svg", "FILE", "the zone map as an SVG drawing"},
    {"--size", "W[xH]", "the picture's width and the map's greatest height, 640x320 to 4096x2048 (default 1920x960; W alone: the region's proportions)"},
    {"--globe", "LON,LAT", "the picture as a globe centred on that place"},
    {"--centre-lon", "DEGREES", "the flat world map centred on that meridian (-180 to 180; 180: the Pacific in the middle)"},
    {"--contours", "", "lines of equal q (Yallop, every 0.1) or V (Odeh, every 1) on the picture"},
    {"--borders", "", "the country borders on the picture (Natural Earth's, as borders.dat has them)"},
    {"--geojson", "FILE", "the zones of the grid as GeoJSON (RFC 7946)"},
    {"--places", "FILE|gazetteer", "judge the places of a CSV file (name,latitude,longitude[,elevation]) or the gazetteer's"},
    {"--evenings", "N", "N consecutive evenings from the date (1 to 5): a file of each, the date in its name"},
    {"--panels", "", "with --evenings: the evenings as panels of one --png image, one under the other"},
    {"--world-file", "", "with --png on a flat map: the world file (.pgw) beside it that GIS tools place the image by"},
    {"--morning", "", "the old crescent at sunrise before the conjunction (Yallop at sunrise or best time, Odeh)"},
    {"--csv", "FILE", "every grid point: class, zone, cause, age, sunset and best time (UT), the criterion's quantities"},
};
const OptionGroup threadOptions{threadEntries};
const OptionGroup scanOptions{scanEntries};
const OptionGroup mapOptions{mapEntries};

// 0: all the machine has, as WorkerPool takes it.
unsigned threadsOf(const Arguments& args) {
    return static_cast<unsigned>(args.integer("--threads", 0, 1024).value_or(0));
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
    const std::string kind = criterionSunsetKind(prefs.criterion) == SunsetKind::apparent ? "Apparent " : "Geometric ";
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

// The map screen after the walk, as the scan leaves it before its keys.
void drawScanImage(State& state, const CommandContext& context, const std::string& png) {
    if (!openScanMap(state)) throw RunError{"the graphics screen cannot be started"};
    drawScanPanel(state, 1, false);
    replotScanFile(state);
    drawScanPanel(state, 3, false);
    drawMapOverSightings(state, state.prefs.mapType == fullFlatMap);
    // The legend and the full map's key over the coastline, as the screen has them.
    drawScanPanel(state, 2, true);
    drawScanKeyBar(state, state.prefs.mapType);
    writeImage(context, png, platform::renderGraphics(state.machine.graphics));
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

    const ObservingOptions options = observingOptionsOf(prefs);
    ScanState& scan = state.scan;
    scan.conjunction = workingConjunction(state);
    const double d0 = dateOfDayNumber(scan.conjunction);
    const int suggested = suggestStartDay(prefs.criterion, scanEvening(options, d0, deltaTOn(d0), scan.conjunction),
                                          prefs.scanLatitudeMin, prefs.scanLatitudeMax);
    const int startDay = startDayOption.value_or(suggested);
    const double first = d0 + (startDay - 1);
    // Delta T of the first evening serves the whole walk.
    scan.outcome = walkScanInParallel({prefs.criterion, scanGridOf(prefs), first, d0},
                                      crescentJudge(options, deltaTOn(first), scan.conjunction), pool);
    const ScanOutcome& found = scan.outcome;
    if (!writeScanFile(scanFileName, found.records)) throw RunError{std::string("cannot write ") + scanFileName};

    const EveningContext evening = scanEvening(options, found.evening, deltaTOn(found.evening), scan.conjunction);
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
        drawScanImage(state, context, *png);
        f.text("png", "Image", *png);
    }
    Report(out, args.has("--json")).print(f);
    return 0;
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

// Numbers separated by the separator, exactly `count` of them.
std::vector<double> numberList(const Arguments& args, std::string_view option, char separator, std::size_t count) {
    const std::string given = *args.text(option);
    std::vector<double> values;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = given.find(separator, start);
        const std::string word = given.substr(start, end == std::string::npos ? std::string::npos : end - start);
        char* stop = nullptr;
        const double value = std::strtod(word.c_str(), &stop);
        if (word.empty() || *stop != '\0' || !std::isfinite(value)) break;
        values.push_back(value);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    if (values.size() != count)
        throw UsageError{std::string(option) + ": " + quotedValue(given) + " is not " + std::to_string(count) +
                         " numbers separated by '" + separator + "'"};
    return values;
}

// The picture's view: --size, --globe, --centre-lon, --contours (its
// region the grid's, when --region gives it).
void readMapView(const Arguments& args, MapRequest& request) {
    ZoneMapView& view = request.view;
    if (args.has("--size")) {
        // A width alone leaves the height to the region's proportions.
        const bool widthOnly = args.text("--size")->find('x') == std::string::npos;
        std::vector<double> size = numberList(args, "--size", 'x', widthOnly ? 1 : 2);
        if (widthOnly) size.push_back(0);
        if (size[0] != std::floor(size[0]) || size[1] != std::floor(size[1]) || size[0] < smallestMapWidth ||
            size[0] > largestMapWidth || (!widthOnly && (size[1] < smallestMapHeight || size[1] > largestMapHeight)))
            throw UsageError{"--size: " + quotedValue(*args.text("--size")) +
                             " is not WIDTH or WIDTHxHEIGHT within 640x320 to 4096x2048"};
        view.width = static_cast<int>(size[0]);
        view.height = static_cast<int>(size[1]);
    }
    if (args.has("--globe")) {
        const std::vector<double> centre = numberList(args, "--globe", ',', 2);
        if (std::fabs(centre[0]) > 180 || std::fabs(centre[1]) > 90)
            throw UsageError{"--globe: " + quotedValue(*args.text("--globe")) + " is not LONGITUDE,LATITUDE"};
        view.globe = std::pair{centre[0], centre[1]};
    }
    if (const auto centre = args.number("--centre-lon", -180, 180)) {
        if (args.has("--region") || args.has("--globe"))
            throw UsageError{"--centre-lon: centres the world map, not a --region or a --globe"};
        view.region = worldCentredOn(*centre);
    }
    view.contours = args.has("--contours");
}

// The map request of the command line over the preferences (which take the
// criterion and position options); a fault of the request is the option's.
MapRequest mapRequestOf(const Arguments& args, Preferences& prefs) {
    applyComputingOptions(args, prefs);
    MapRequest request;
    request.criterion = prefs.criterion;
    request.yallopMoment = yallopMomentOf(prefs.yallopMoment);
    request.morning = args.has("--morning");
    MapGrid& grid = request.grid;
    grid.step = args.number("--resolution", 0.05, 10).value_or(1.0);
    grid.south = args.number("--lat-min", -90, 90).value_or(prefs.scanLatitudeMin);
    grid.north = args.number("--lat-max", -90, 90).value_or(prefs.scanLatitudeMax);
    std::string bounds = "--lat-min";
    if (args.has("--region")) {
        const std::vector<double> r = numberList(args, "--region", ',', 4);
        grid.west = r[0];
        grid.south = r[1];
        grid.east = r[2];
        grid.north = r[3];
        request.view.region = {grid.west, grid.south, grid.east, grid.north};
        bounds = "--region: " + quotedValue(*args.text("--region")) + " (WEST,SOUTH,EAST,NORTH)";
    }
    readMapView(args, request);
    request.png = args.text("--png");
    request.svg = args.text("--svg");
    request.csv = args.text("--csv");
    request.geojson = args.text("--geojson");
    request.worldFile = args.has("--world-file");
    request.borders = args.has("--borders");
    request.places = args.text("--places");
    request.date = args.text("--date");
    request.threads = threadsOf(args);
    request.jsonReport = args.has("--json");
    if (!request.places) {
        request.evenings = args.integer("--evenings", 1, 5).value_or(1);
        request.panels = args.has("--panels");
    }
    if (const auto fault = mapRequestFault(request)) {
        const std::string option = fault->parameter == MapParameter::region      ? bounds
                                   : fault->parameter == MapParameter::panels    ? "--panels"
                                   : fault->parameter == MapParameter::worldFile ? "--world-file"
                                                                                 : "--morning";
        throw UsageError{option + ": " + fault->message};
    }
    return request;
}

// A file name of one of several evenings: the date before the extension
// ("zones.png" becomes "zones-2024-03-10.png").
std::string datedFileName(const std::string& name, double dayNumber) {
    const std::string extension = std::filesystem::path(name).extension().string();
    std::string dated = name.substr(0, name.size() - extension.size());
    dated += '-';
    dated += isoDate(dayNumberToDate(dayNumber));
    return dated + extension;
}

// The places of --places: a CSV file, or every city of the gazetteer.
std::vector<ListedPlace> listedPlaces(const State& state, const std::string& given) {
    if (given == "gazetteer") {
        const auto gazetteer = Gazetteer::read(platform::resolveDataFile(state.dataDirectory, gazetteerFileName));
        if (!gazetteer) throw RunError{std::string("cannot read the gazetteer ") + gazetteerFileName};
        std::vector<ListedPlace> places;
        for (const GazetteerPlace& p : gazetteer->places())
            places.push_back({p.name + ", " + p.country, p.latitude, p.longitude, double(p.elevation.value_or(0))});
        return places;
    }
    const auto bytes = platform::readWholeFile(given);
    if (!bytes) throw RunError{"cannot read " + quotedValue(given)};
    try {
        return readPlaceList(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    } catch (const PlaceListError& e) {
        throw RunError{quotedValue(given) + ": " + e.message};
    }
}

// map --places: every place judged, a report a place and the table.
int runPlaces(const MapRequest& request, const CommandContext& context, const State& state,
              const VisibilityEvening& evening, WorkerPool& pool) {
    const std::vector<ListedPlace> places = listedPlaces(state, *request.places);
    if (places.empty()) throw RunError{"no places in " + quotedValue(*request.places)};
    std::vector<PlaceSighting> judged(places.size());
    pool.run(places.size(), [&](std::size_t i) { judged[i] = judgeListedPlace(evening, places[i]); });
    if (request.csv) {
        std::string table = placesTableHeader(evening.morning());
        for (const PlaceSighting& s : judged) table += placesTableLine(evening, s);
        writeOutput(context, *request.csv, table);
    }
    const Criterion criterion = evening.criterion();
    const double day = evening.dayNumber();
    const auto instant = [&](Fields& f, std::string_view name, std::string_view label, double hours) {
        f.instant(name, label, {day + hours / 24, std::nullopt, std::nullopt}, isoUniversal(day + hours / 24));
    };
    for (const PlaceSighting& s : judged) {
        const MapPlace& p = s.verdict;
        Fields f;
        f.utf8Text("name", "Place", s.place.name);
        f.number("latitude", "Latitude", s.place.latitude, 6);
        f.number("longitude", "Longitude", s.place.longitude, 6);
        f.number("elevationMetres", "Elevation (m)", s.place.elevationMetres, 0);
        classField(f, "visibilityClass", "Class", p.visibility, visibilityClassText(criterion, p.visibility));
        const char letter = zoneLetter(criterion, p);
        f.text("zone", "Zone", letter ? std::string(1, letter) : std::string());
        f.text("cause", "Cause", causeWord(p.cause, evening.morning()));
        if (p.sunSets) {
            f.number("moonAgeHours", "Age (h)", p.ageHours, 4);
            instant(f, evening.morning() ? "sunrise" : "sunset", evening.morning() ? "Sunrise" : "Sunset", p.sunsetUt);
        }
        if (s.lagMinutes) f.number("sunsetMoonsetLagMinutes", "Lag (min)", *s.lagMinutes, 2);
        if (s.bestTimeUt) instant(f, "bestTime", "Best time", *s.bestTimeUt);
        if (s.moonAltitude) {
            f.number("moonAltitudeAtBestTime", "Moon's altitude", *s.moonAltitude, 2);
            f.number("moonAzimuthAtBestTime", "Moon's azimuth", *s.moonAzimuth, 2);
            f.text("compassAtBestTime", "Look towards", s.compass);
        }
        if (p.yallopQ) f.number("yallopQ", "q", *p.yallopQ, 3);
        if (p.odehV) f.number("odehV", "V", *p.odehV, 3);
        Report(context.out, request.jsonReport).print(f);
    }
    return 0;
}

// The report of one evening of the map.
Fields mapFields(const MapRequest& request, const State& state, double day, const MapEvening& result) {
    const Preferences& prefs = state.prefs;
    const MapGrid& grid = request.grid;
    Fields f;
    dateField(f, "evening", "Evening", day);
    f.flag("morning", "Morning", request.morning);
    dynamicalInstantField(f, "conjunction", "New Moon", nullptr, state.scan.conjunction);
    criterionField(f, prefs);
    f.number("resolutionDegrees", "Resolution", grid.step, 2);
    f.number("latitudeMin", "Southern limit", grid.south, 2);
    f.number("latitudeMax", "Northern limit", grid.north, 2);
    f.number("longitudeMin", "Western limit", grid.west, 2);
    f.number("longitudeMax", "Eastern limit", grid.east, 2);
    f.number("placesJudged", "Places judged", static_cast<double>(result.placesJudged), 0);
    Fields& classes = f.group("placesByClass", "Places by class");
    for (VisibilityClass c = 0; c <= 4; ++c) {
        const std::string text(visibilityClassText(request.criterion, c));
        classes.number(std::string(1, classLetter(c)), std::to_string(c) + " " + (text.empty() ? "-" : text),
                       static_cast<double>(result.placesByClass[c]), 0);
    }
    if (request.csv) f.text("csv", "Table", *request.csv);
    if (request.geojson) f.text("geojson", "Zones", *request.geojson);
    if (request.png) f.text("png", "Image", *request.png);
    if (request.svg) f.text("svg", "Drawing", *request.svg);
    return f;
}

// The request of one of several evenings: its own outputs, each with the
// date in its name (the panels one image of them all).
MapRequest eveningRequest(const MapRequest& request, double dayNumber) {
    if (request.evenings == 1) return request;
    MapRequest one = request;
    for (std::optional<std::string>* name : {&one.csv, &one.geojson, &one.svg, &one.png})
        if (*name && !platform::isStandardOutput(**name) && !(request.panels && name == &one.png))
            **name = datedFileName(**name, dayNumber);
    return one;
}

// The request run evening after evening, each evening's outputs and report
// written as it is done.
int writeMap(const MapRequest& request, const CommandContext& context, State& state) {
    if (request.drawn()) requireCatalogues(state, {worldMapFileName});
    if (request.drawn() && request.borders) requireCatalogues(state, {bordersFileName});
    WorkerPool pool(request.threads);
    applyMoment(request.date, std::nullopt, state);
    const double day = state.times.dayNumber;
    state.scan.conjunction = workingConjunction(state);
    if (request.places)
        return runPlaces(request, context, state,
                         mapEvening(request, observingOptionsOf(state.prefs), day, state.times.deltaTHours, state.scan.conjunction), pool);
    std::optional<Coastline> coastline;
    if (request.drawn()) {
        coastline = readCoastline(platform::resolveDataFile(state.dataDirectory, worldMapFileName));
        if (!coastline) throw RunError{std::string("cannot read the coastline ") + worldMapFileName};
    }
    std::optional<Coastline> borders;
    if (request.drawn() && request.borders) {
        borders = readCoastline(platform::resolveDataFile(state.dataDirectory, bordersFileName));
        if (!borders) throw RunError{std::string("cannot read the country borders ") + bordersFileName};
    }
    std::vector<platform::Image> panelImages;
    std::vector<std::string> panelTitle;
    for (int k = 0; k < request.evenings; ++k) {
        // The next evenings of the same lunation, each with its Delta T.
        const double dayK = day + k;
        const VisibilityEvening evening = mapEvening(request, observingOptionsOf(state.prefs), dayK,
                                                     k == 0 ? double(state.times.deltaTHours) : deltaTOn(dayK),
                                                     state.scan.conjunction);
        const MapRequest one = eveningRequest(request, dayK);
        if (k == 0 && request.panels) panelTitle = zoneMapTitle(evening, request.evenings);
        // The table is written as the rows come and put in its place at the end.
        std::optional<OutputFile> table;
        if (one.csv) table.emplace(context, *one.csv).stream() << mapTableHeader(one.morning);
        MapEvening result;
        {
            ProgressLine progress(context.err);
            result = runMapEvening(one, evening, pool, table ? &table->stream() : nullptr,
                                   coastline ? &*coastline : nullptr, std::ref(progress), borders ? &*borders : nullptr);
        }
        if (table) table->finish();
        if (result.geoJson) writeOutput(context, *one.geojson, *result.geoJson);
        if (result.png && request.panels) panelImages.push_back(std::move(*result.png));
        else if (result.png) {
            writeImage(context, *one.png, *result.png, zoneMapMetadata(zoneMapTitle(evening), softwareName()));
            if (one.worldFile) writeOutput(context, worldFileName(*one.png), *zoneMapWorldFile(one.view));
        }
        if (result.svg) writeOutput(context, *one.svg, *result.svg);
        Report(context.out, request.jsonReport).print(mapFields(one, state, dayK, result));
    }
    if (request.panels)
        writeImage(context, *request.png, mapPanels(request, panelTitle, day, panelImages),
                   zoneMapMetadata(panelTitle, softwareName()));
    return 0;
}

int runMap(const Arguments& args, const CommandContext& context) {
    Session session(context);
    const MapRequest request = mapRequestOf(args, session.state().prefs);
    return writeMap(request, context, session.state());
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
    "the crescent's visibility zones of one evening: PNG, SVG, GeoJSON, CSV",
    "Judges every place of a grid on the evening of the date under the\n"
    "criterion, each place as the summary judges its evening (the place in\n"
    "the zone of its longitude, at sea level), and prints how many\n"
    "places fall in each class.  --png and --svg draw the zone map: each class\n"
    "its own colour, the causes of no sighting shaded apart (the PNG judged at\n"
    "every pixel, the SVG's zones smooth paths traced every two pixels), with\n"
    "coastlines and graticule, the title and the legend beneath the map (the\n"
    "map in the region's proportions within --size, the picture as wide as\n"
    "--size).  --geojson writes the zones of the grid as polygons whose\n"
    "boundaries lie where q or V crosses the zone's limit between the\n"
    "places, --csv every place with its class, zone\n"
    "letter, cause, the Moon's age, sunset and best time (UT) and the\n"
    "quantities the criterion is judged on (degrees; minutes of arc for the\n"
    "semi-diameter and the width; minutes of time for the lag).",
    {mapOptions, threadOptions, dateOptions, criterionOptions, positionOptions, outputOptions, dataOptions},
    runMap,
};

}  // namespace lunovis::commands
