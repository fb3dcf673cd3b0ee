#include "app/commands/serve_command.h"

#include <cmath>
#include <functional>
#include <mutex>
#include <sstream>

#include "app/commands/commands.h"
#include "app/commands/forms.h"
#include "app/commands/session.h"
#include "files/gazetteer.h"
#include "platform/files.h"
#include "platform/render.h"
#include "products/web/api.h"
#include "products/web/coastline.h"
#include "products/web/server.h"
#include "products/zone_map.h"
#include "scan/parallel_scan.h"
#include "scan/scan_screen.h"
#include "scan/visibility_grid.h"
#include "scan/world_map.h"

namespace lunovis::commands {

namespace {

constexpr OptionEntry serveEntries[] = {
    {"--port", "N", "the TCP port (1 to 65535; default 8080)"},
    {"--bind", "ADDRESS", "the address to listen on (default 127.0.0.1, this machine only)"},
};
const OptionGroup serveOptions{serveEntries};

// The program's commands as the API runs them: output and messages kept,
// under the server's own (factory) preferences.
web::CommandResult runQuietly(const std::vector<std::string>& words, const std::filesystem::path& dataDirectory) {
    std::ostringstream out, err;
    web::CommandResult result;
    result.status = runCommand(words, dataDirectory, out, err, {}, PreferencesSource::factory);
    result.out = out.str();
    result.err = err.str();
    return result;
}

// The maps of the zone-map engine (products/zone_map.h) for the API, with
// the header of the map command's JSON: the evening, the conjunction and
// the criterion, under the server's own options (the factory preferences,
// never a DEFAULTS.LV of the working directory).  The map work of
// concurrent requests takes turns on one pool of all the machine's threads.
class MapEngine {
public:
    MapEngine(std::filesystem::path dataDirectory, Coastline coastline)
        : dataDirectory_(std::move(dataDirectory)), coastline_(std::move(coastline)) {}

    std::string geoJson(const web::ZoneMapQuery& q) {
        std::string header;
        return withEvening(q, header, [&](const VisibilityEvening& evening) {
            std::string json = zoneGeoJson(evening, q.grid(), pool_);
            const std::string_view opening = R"({"type":"FeatureCollection",)";
            if (json.starts_with(opening)) json.insert(opening.size(), R"("map":)" + header + ",");
            return json;
        });
    }

    std::string png(const web::ZoneMapQuery& q, int width, int height) {
        std::string header;
        return withEvening(q, header, [&](const VisibilityEvening& evening) {
            ZoneMapView view;
            view.width = width;
            view.height = height;
            view.region = {q.west, q.south, q.east, q.north};
            const auto bytes = platform::encodePng(drawZoneMap(evening, view, judgeZoneRaster(evening, view, pool_), coastline_));
            if (!bytes) throw web::RequestError{"the image could not be made", ""};
            return std::string(bytes->begin(), bytes->end());
        });
    }

private:
    // work's answer on the evening of the query, its header in JSON.
    std::string withEvening(const web::ZoneMapQuery& q, std::string& header,
                            const std::function<std::string(const VisibilityEvening&)>& work) {
        if (q.morning && q.criterion != yallopCriterion && q.criterion != odehCriterion)
            throw web::RequestError{"time: the morning is judged by Yallop's criterion (12) or Odeh's", "time"};
        std::ostringstream silent;
        Session session({dataDirectory_, silent, silent, PreferencesSource::factory});
        State& state = session.state();
        try {
            applyMomentOptions(Arguments({{"--date", q.date}}, {}), state);
        } catch (const UsageError& e) {
            throw web::RequestError{e.message.substr(2), "date"};
        }
        const double day = state.times.dayNumber;
        const double conjunction = workingConjunction(state);
        ObservingOptions options = observingOptionsOf(state.prefs);
        if (q.morning && q.criterion == yallopCriterion && options.yallopMoment == YallopMoment::sunFiveDown)
            options.yallopMoment = YallopMoment::sunset;  // in the morning: at sunrise
        const VisibilityEvening evening(options, q.criterion, day, state.times.deltaTHours, conjunction, q.morning);
        Fields f;
        dateField(f, "evening", "Evening", day);
        f.flag("morning", "Morning", q.morning);
        dynamicalInstantField(f, "conjunction", "New Moon", nullptr, conjunction);
        const std::string name = criterionShortName(q.criterion, options.yallopMoment);
        criterionField(f, "Criterion", q.criterion, name, name);
        f.number("resolutionDegrees", "Resolution", q.resolution, 2);
        std::ostringstream json;
        f.writeJson(json);
        header = json.str();
        const std::lock_guard lock(poolMutex_);
        return work(evening);
    }

    std::filesystem::path dataDirectory_;
    Coastline coastline_;
    std::mutex poolMutex_;
    WorkerPool pool_;
};

// A place of the gazetteer in the JSON of the commands' place records.
std::string gazetteerPlaceJson(const GazetteerPlace& p) {
    char numbers[160];
    std::snprintf(numbers, sizeof numbers, R"(,"latitude":%.6f,"longitude":%.6f,"heightMetres":%s)", p.latitude, p.longitude,
                  p.elevation ? std::to_string(*p.elevation).c_str() : "null");
    return R"({"name":)" + web::jsonText(p.name) + R"(,"asciiName":)" + web::jsonText(p.asciiName) + R"(,"country":)" +
           web::jsonText(p.country) + R"(,"region":)" + web::jsonText(p.region) + numbers +
           (p.elevation ? "" : R"(,"heightMetresStatus":"unknown")") + R"(,"zone":)" + web::jsonText(p.zone) +
           R"(,"population":)" + std::to_string(p.population) + "}";
}

int runServe(const Arguments& args, const CommandContext& context) {
    // Before the first thread starts: SIGINT and SIGTERM are the server's to take.
    web::blockStopSignals();
    web::ServerSettings settings;
    settings.port = args.integer("--port", 1, 65535).value_or(settings.port);
    settings.address = args.text("--bind").value_or(settings.address);
    settings.webDirectory = context.dataDirectory / "web";
    web::Api api(programBackend(context.dataDirectory));
    web::WebServer server(api, settings, context.err);
    std::string error;
    if (!server.bind(error)) throw RunError{error};
    context.err << "lunovis serve: http://" << settings.address << ":" << server.port() << "/ (Ctrl-C ends)" << std::endl;
    web::serveUntilSignalled(server);
    context.err << "lunovis serve: ended" << std::endl;
    return 0;
}

}  // namespace

web::Backend programBackend(const std::filesystem::path& dataDirectory) {
    auto coastline = readCoastline(platform::resolveDataFile(dataDirectory, worldMapFileName));
    if (!coastline) throw RunError{std::string("cannot read the coastline ") + worldMapFileName};
    const std::string coast = web::coastlineGeoJson(*coastline);
    auto engine = std::make_shared<MapEngine>(dataDirectory, std::move(*coastline));
    web::Backend backend;
    backend.commands = [dataDirectory](const std::vector<std::string>& words) { return runQuietly(words, dataDirectory); };
    backend.geoJson = [engine](const web::ZoneMapQuery& q) { return engine->geoJson(q); };
    backend.png = [engine](const web::ZoneMapQuery& q, int width, int height) { return engine->png(q, width, height); };
    backend.coastline = [coast] { return coast; };
    const auto gazetteer = std::make_shared<const Gazetteer>(
        Gazetteer::read(platform::resolveDataFile(dataDirectory, gazetteerFileName)).value_or(Gazetteer("")));
    backend.places = [gazetteer](const std::string& text, int limit) {
        std::string json = "[";
        for (const GazetteerPlace* place : gazetteer->search(text, static_cast<std::size_t>(limit))) {
            if (json.size() > 1) json += ',';
            json += gazetteerPlaceJson(*place);
        }
        return json + "]";
    };
    backend.nearestZone = [gazetteer](double latitude, double longitude) -> std::optional<std::string> {
        const auto nearest = gazetteer->nearest(latitude, longitude);
        if (!nearest) return std::nullopt;
        return nearest->place->zone;
    };
    return backend;
}

const Command serveCommand{
    "serve",
    "serve [--port N] [--bind ADDRESS] [--data-dir DIR]",
    "the web page of the crescent's zones and places, and its JSON API",
    "Serves the page of the evening's visibility zones over the world map, with\n"
    "the report of any place, and the JSON API behind it (/api/map,\n"
    "/api/map.png, /api/place, /api/places, /api/hijri, /api/eclipses), to\n"
    "this machine only unless --bind names another address.  One line a\n"
    "request is logged on standard error; SIGINT or SIGTERM ends it cleanly.",
    {serveOptions, dataOptions},
    runServe,
};

}  // namespace lunovis::commands
