#include "app/commands/serve_command.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <sstream>
#include <thread>

#include "app/commands/commands.h"
#include "app/commands/forms.h"
#include "app/commands/scan_command.h"
#include "app/commands/session.h"
#include "platform/files.h"
#include "platform/render.h"
#include "products/web/api.h"
#include "products/web/coastline.h"
#include "products/web/server.h"
#include "scan/parallel_scan.h"
#include "scan/scan_engine.h"
#include "scan/visibility_grid.h"
#include "scan/scan_screen.h"
#include "scan/visibility_grid.h"
#include "scan/world_map.h"
#include "scan/worldmap_file.h"
#include "files/gazetteer.h"
#include <unistd.h>

namespace lunovis::commands {

namespace {

constexpr OptionEntry serveEntries[] = {
    {"--port", "N", "the TCP port (1 to 65535; default 8080)"},
    {"--bind", "ADDRESS", "the address to listen on (default 127.0.0.1, this machine only)"},
};
const OptionGroup serveOptions{serveEntries};

// The program's commands as the API runs them: output and messages kept.
web::CommandResult runQuietly(const std::vector<std::string>& words, const std::filesystem::path& dataDirectory) {
    std::ostringstream out, err;
    web::CommandResult result;
    result.status = runCommand(words, dataDirectory, out, err);
    result.out = out.str();
    result.err = err.str();
    return result;
}

// The classes of one evening over the cells of a grid, row by row from the
// south-west corner.
struct ZoneGrid {
    web::ZoneMapQuery query;
    int columns = 0, rows = 0;
    std::vector<VisibilityClass> cells;
    Fields header;
};

// The colours of the visible classes 1 to 4.
constexpr const char* classColours[] = {"", "#1a9850", "#91cf60", "#fdae61", "#d73027"};
constexpr platform::Rgb classRgb[] = {{0, 0, 0}, {0x1a, 0x98, 0x50}, {0x91, 0xcf, 0x60}, {0xfd, 0xae, 0x61}, {0xd7, 0x30, 0x27}};

class MapEngine {
public:
    explicit MapEngine(std::filesystem::path dataDirectory) : dataDirectory_(std::move(dataDirectory)) {}

    ZoneGrid judge(const web::ZoneMapQuery& q) {
        if (q.morning) throw web::RequestError{"time: the morning maps are not yet available", "time"};
        std::ostringstream silent;
        Session session({dataDirectory_, silent, silent});
        State& state = session.state();
        try {
            applyMomentOptions(Arguments({{"--date", q.date}}, {}), state);
        } catch (const UsageError& e) {
            throw web::RequestError{e.message.substr(2), "date"};
        }
        ZoneGrid grid;
        grid.query = q;
        grid.columns = static_cast<int>(std::floor((q.east - q.west) / q.resolution + 1e-9));
        grid.rows = static_cast<int>(std::floor((q.north - q.south) / q.resolution + 1e-9));
        const double day = state.times.dayNumber;
        const double conjunction = workingConjunction(state);
        const VisibilityEvening evening(state.prefs, q.criterion, day, state.times.deltaTHours, conjunction);
        grid.cells.resize(static_cast<std::size_t>(grid.columns) * static_cast<std::size_t>(grid.rows));
        {
            const std::lock_guard lock(poolMutex_);
            pool_.run(grid.cells.size(), [&](std::size_t i) {
                const double latitude = q.south + (static_cast<double>(i / static_cast<std::size_t>(grid.columns)) + 0.5) * q.resolution;
                const double longitude = q.west + (static_cast<double>(i % static_cast<std::size_t>(grid.columns)) + 0.5) * q.resolution;
                grid.cells[i] = evening.judge(latitude, longitude).visibility;
            });
        }
        dateField(grid.header, "evening", "Evening", day);
        dynamicalInstantField(grid.header, "conjunction", "New Moon", nullptr, conjunction);
        const std::string name = criterionShortName(q.criterion, state.prefs.yallopMoment);
        criterionField(grid.header, "Criterion", q.criterion, name, name);
        grid.header.number("resolutionDegrees", "Resolution", q.resolution, 2);
        return grid;
    }

    // The zones of each visible class as rectangles of the cells' runs along
    // the rows.
    std::string geoJson(const web::ZoneMapQuery& q) {
        const ZoneGrid grid = judge(q);
        std::ostringstream header;
        grid.header.writeJson(header);
        std::string json = R"({"type":"FeatureCollection","map":)" + header.str() + R"(,"features":[)";
        bool firstFeature = true;
        for (VisibilityClass c = 1; c <= 4; ++c) {
            std::string polygons;
            for (int row = 0; row < grid.rows; ++row) {
                for (int column = 0; column < grid.columns;) {
                    const auto at = [&](int k) { return grid.cells[static_cast<std::size_t>(row * grid.columns + k)]; };
                    if (at(column) != c) {
                        ++column;
                        continue;
                    }
                    int end = column;
                    while (end < grid.columns && at(end) == c) ++end;
                    const double w = q.west + column * q.resolution, e = q.west + end * q.resolution;
                    const double s = q.south + row * q.resolution, n = s + q.resolution;
                    char ring[200];
                    std::snprintf(ring, sizeof ring, "%s[[[%.2f,%.2f],[%.2f,%.2f],[%.2f,%.2f],[%.2f,%.2f],[%.2f,%.2f]]]",
                                  polygons.empty() ? "" : ",", w, s, e, s, e, n, w, n, w, s);
                    polygons += ring;
                    column = end;
                }
            }
            if (polygons.empty()) continue;
            json += firstFeature ? "" : ",";
            firstFeature = false;
            json += R"({"type":"Feature","properties":{"class":)" + std::to_string(c) + R"(,"letter":")" + classLetter(c) + R"(","text":)" + web::jsonText(visibilityClassText(q.criterion, c)) +
                    R"(,"colour":")" + classColours[c] + R"("},"geometry":{"type":"MultiPolygon","coordinates":[)" +
                    polygons + "]}}";
        }
        return json + "]}";
    }

    // The cells' colours over a white sea of not visible places, the
    // coastline in dark grey.
    std::string png(const web::ZoneMapQuery& q, int width, int height) {
        const ZoneGrid grid = judge(q);
        platform::Image image{width, height, std::vector<platform::Rgb>(static_cast<std::size_t>(width * height), {0xf4, 0xf4, 0xf0})};
        const auto x = [&](double longitude) { return (longitude - q.west) / (q.east - q.west) * width; };
        const auto y = [&](double latitude) { return (q.north - latitude) / (q.north - q.south) * height; };
        for (int py = 0; py < height; ++py)
            for (int px = 0; px < width; ++px) {
                const int column = std::min(grid.columns - 1, static_cast<int>((px + 0.5) / width * (q.east - q.west) / q.resolution));
                const int row = std::min(grid.rows - 1, static_cast<int>((height - py - 0.5) / height * (q.north - q.south) / q.resolution));
                const VisibilityClass c = grid.cells[static_cast<std::size_t>(row * grid.columns + column)];
                if (c >= 1 && c <= 4) image.pixels[static_cast<std::size_t>(py * width + px)] = classRgb[c];
            }
        WorldMapPoint last;
        forEachWorldMapPoint(platform::resolveDataFile(dataDirectory_, worldMapFileName), [&](const WorldMapPoint& p) {
            if (p.draw && std::fabs(p.longitude - last.longitude) < 180) {
                const int steps = 1 + static_cast<int>(std::max(std::fabs(x(p.longitude) - x(last.longitude)),
                                                                std::fabs(y(p.latitude) - y(last.latitude))));
                for (int k = 0; k <= steps; ++k) {
                    const double t = static_cast<double>(k) / steps;
                    const int px = static_cast<int>(x(last.longitude + t * (p.longitude - last.longitude)));
                    const int py = static_cast<int>(y(last.latitude + t * (p.latitude - last.latitude)));
                    if (px >= 0 && px < width && py >= 0 && py < height)
                        image.pixels[static_cast<std::size_t>(py * width + px)] = {0x40, 0x40, 0x40};
                }
            }
            last = p;
        });
        static std::atomic<unsigned> count = 0;
        const auto file = std::filesystem::temp_directory_path() /
                          ("lunovis-map-" + std::to_string(::getpid()) + "-" + std::to_string(count++) + ".png");
        const bool written = platform::writePng(file, image);
        const auto bytes = platform::readWholeFile(file);
        std::error_code ignored;
        std::filesystem::remove(file, ignored);
        if (!written || !bytes) throw web::RequestError{"the image could not be made", ""};
        return std::string(bytes->begin(), bytes->end());
    }

private:
    std::filesystem::path dataDirectory_;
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
    auto engine = std::make_shared<MapEngine>(dataDirectory);
    const auto coast = web::coastlineGeoJson(platform::resolveDataFile(dataDirectory, worldMapFileName));
    if (!coast) throw RunError{std::string("cannot read ") + worldMapFileName};
    web::Backend backend;
    backend.commands = [dataDirectory](const std::vector<std::string>& words) { return runQuietly(words, dataDirectory); };
    backend.geoJson = [engine](const web::ZoneMapQuery& q) { return engine->geoJson(q); };
    backend.png = [engine](const web::ZoneMapQuery& q, int width, int height) { return engine->png(q, width, height); };
    backend.coastline = [coast] { return *coast; };
    const auto gazetteer = std::make_shared<const Gazetteer>(
        Gazetteer::read(platform::resolveDataFile(dataDirectory, gazetteerFileName)).value_or(Gazetteer("")));
    backend.places = [gazetteer](const std::string& text, int limit) {
        std::string json = "[";
        for (const GazetteerPlace* place : gazetteer->search(text, static_cast<std::size_t>(limit)))
            json += (json.size() > 1 ? "," : "") + gazetteerPlaceJson(*place);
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
