#include "app/commands/serve_command.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <malloc.h>
#include <map>
#include <span>
#include <mutex>
#include <sstream>

#include "app/commands/calendar_command.h"
#include "app/commands/eclipse_command.h"
#include "app/commands/forms.h"
#include "app/commands/output_file.h"
#include "app/commands/picture_command.h"
#include "app/commands/session.h"
#include "app/commands/summary_command.h"
#include "base/json_text.h"
#include "files/gazetteer.h"
#include "hijri/hijri.h"
#include "platform/files.h"
#include "platform/module.h"
#include "platform/render.h"
#include "products/web/api.h"
#include "products/web/coastline.h"
#include "products/web/server.h"
#include "products/calendar_request.h"
#include "products/iso_time.h"
#include "products/map_request.h"
#include "products/places_report.h"
#include "products/zone_map.h"
#include "scan/parallel_scan.h"
#include "scan/scan_screen.h"
#include "scan/visibility_grid.h"
#include "scan/world_map.h"
#include "ui/graphics_screen.h"

namespace lunovis::commands {

namespace {

constexpr OptionEntry serveEntries[] = {
    {"--port", "N", "the TCP port (1 to 65535; default 8080)"},
    {"--bind", "ADDRESS", "the address to listen on (default 127.0.0.1, this machine only)"},
};
const OptionGroup serveOptions{serveEntries};

// A refusal of the program as the API tells it: a mistake in a value the
// parameter of that option gave (told by the parameter's name), or a
// failure of the server's.
template <typename Work>
auto refusalsTold(const Work& work) -> decltype(work()) {
    try {
        return work();
    } catch (const UsageError& e) {
        const auto parameter = web::parameterOfOption(e.option);
        if (!parameter) throw web::RequestError{e.message, ""};
        throw web::RequestError{*parameter + e.message.substr(e.option.size()), *parameter, web::refusalCode(*parameter)};
    } catch (const RunError& e) {
        throw web::BackendFailure{e.message};
    }
}

// The evening (or morning) of a map request under the server's options, and
// the header of the map command's JSON of it.
struct RequestEvening {
    VisibilityEvening evening;
    std::string header;
    std::string criterionName;  // as the header names it: "Yallop/SS"
};

// The first view's search: evenings judged on a world grid this coarse,
// at most this many days either side of the date.
constexpr double eveningSearchStep = 2;  // degrees
constexpr int eveningSearchDays = 20;
constexpr double meanHijriYearDays = 354.36707;

// The letters of the zones of visible classes that places of the evening
// fall in, most visible first.
std::vector<std::string> visibleLetters(Criterion criterion, const MapEvening& judged) {
    const auto& zones = criterionEntry(criterion).zones;
    std::vector<std::string> letters;
    for (VisibilityClass v = 1; v < judged.placesByClass.size(); ++v) {
        if (judged.placesByClass[v] == 0) continue;
        const std::string letter(1, zones[criterionZoneIndex(criterionEntry(criterion), v, std::nullopt)].letter);
        if (std::find(letters.begin(), letters.end(), letter) == letters.end()) letters.push_back(letter);
    }
    return letters;
}

// The maps of the zone-map engine (products/map_request.h) for the API, with
// the header of the map command's JSON: the evening, the conjunction and
// the criterion, under the server's own options (the factory preferences,
// never a DEFAULTS.LV of the working directory).  The map work of
// concurrent requests takes turns on one pool of all the machine's threads;
// past mapsWaiting requests waiting for their turn, one is refused busy
// (503) at once.
class MapEngine {
public:
    MapEngine(std::filesystem::path dataDirectory, Coastline coastline, int mapsWaiting)
        : dataDirectory_(std::move(dataDirectory)), coastline_(std::move(coastline)), mapsWaiting_(mapsWaiting) {}

    std::string geoJson(const MapRequest& request) {
        const RequestEvening e = eveningOf(request);
        return onPool([&](WorkerPool& pool) {
            std::string json = *runMapEvening(request, e.evening, pool, nullptr, nullptr).geoJson;
            const std::string_view opening = R"({"type":"FeatureCollection",)";
            if (json.starts_with(opening)) json.insert(opening.size(), R"("map":)" + e.header + ",");
            return json;
        });
    }

    std::string png(const MapRequest& request) {
        const RequestEvening e = eveningOf(request);
        return onPool([&](WorkerPool& pool) {
            const auto bytes = platform::encodePng(mapPicture(request, e.evening, pool, coastline_),
                                                   zoneMapMetadata(zoneMapTitle(e.evening), softwareName()));
            // The picture's buffers given back to the system, not kept by the heap.
            malloc_trim(0);
            if (!bytes) throw web::BackendFailure{"the image could not be made"};
            return std::string(bytes->begin(), bytes->end());
        });
    }

    // The evening of the request (its date given), under the server's options.
    RequestEvening eveningOf(const MapRequest& request) const {
        std::ostringstream silent;
        Session session({dataDirectory_, silent, silent, PreferencesSource::factory});
        State& state = session.state();
        try {
            applyMoment(request.date, std::nullopt, state);
        } catch (const UsageError& e) {
            throw web::RequestError{e.message.substr(2), "date", web::errorCode::notADate};
        }
        const double day = state.times.dayNumber;
        const double conjunction = workingConjunction(state);
        ObservingOptions options = observingOptionsOf(state.prefs);
        if (request.morning && request.criterion == yallopCriterion && options.yallopMoment == YallopMoment::sunFiveDown)
            options.yallopMoment = YallopMoment::sunset;  // in the morning: at sunrise
        Fields f;
        dateField(f, "evening", "Evening", day);
        f.flag("morning", "Morning", request.morning);
        dynamicalInstantField(f, "conjunction", "New Moon", nullptr, conjunction);
        const std::string name = criterionShortName(request.criterion, options.yallopMoment);
        criterionField(f, "Criterion", request.criterion, name, name);
        f.number("resolutionDegrees", "Resolution", request.grid.step, 2);
        std::ostringstream json;
        f.writeJson(json);
        return {mapEvening(request, options, day, state.times.deltaTHours, conjunction), json.str(), name};
    }

    // The evening (or morning) nearest the request's date on which places
    // of the world see the crescent under its criterion: the date's own,
    // else the coming one, or the last one when that is nearer.
    std::string nearestEvening(MapRequest request) {
        request.grid = {-90, 90, -180, 180, eveningSearchStep};
        request.geojson.reset();
        const RequestEvening given = eveningOf(request);  // a date the program refuses is refused here
        const std::string requested = request.date.value_or("");
        const double first = given.evening.dayNumber();
        return onPool([&](WorkerPool& pool) {
            // The letters seen on the evening days after the date (before, negative).
            const auto seen = [&](int days) -> std::optional<std::pair<std::vector<std::string>, RequestEvening>> {
                MapRequest candidate = request;
                candidate.date = isoDate(dayNumberToDate(first + days));
                try {
                    RequestEvening e = eveningOf(candidate);
                    auto letters = visibleLetters(request.criterion, runMapEvening(candidate, e.evening, pool, nullptr, nullptr));
                    if (letters.empty()) return std::nullopt;
                    return std::pair{std::move(letters), std::move(e)};
                } catch (const web::RequestError&) {
                    return std::nullopt;  // beyond the program's years
                }
            };
            std::string relation = "this";
            auto found = seen(0);
            for (int days = 1; !found && days <= eveningSearchDays; ++days) {
                if ((found = seen(days))) relation = "coming";
                else if ((found = seen(-days))) relation = "last";
            }
            Fields f;
            f.text("requested", "Requested", requested);
            const VisibilityEvening& evening = found ? found->second.evening : given.evening;
            dateField(f, "date", "Evening", evening.dayNumber());
            if (found) f.text("relation", "Relation", relation);
            else f.none("relation", "Relation", "noneNear", "");
            f.flag("morning", "Morning", request.morning);
            dynamicalInstantField(f, "conjunction", "New Moon", nullptr, evening.newMoonDayNumber());
            const std::string& name = found ? found->second.criterionName : given.criterionName;
            criterionField(f, "Criterion", request.criterion, name, name);
            std::string zones;
            for (const std::string& letter : found ? found->first : std::vector<std::string>{})
                zones += (zones.empty() ? "" : ",") + jsonText(letter);
            f.add("zones", "Zones", "[" + zones + "]", "");
            std::ostringstream json;
            f.writeJson(json);
            return json.str();
        });
    }

    // Where the crescent is seen on the request's evening: the zones of
    // visible classes, most visible first, each with the countries whose
    // places' most visible zone it is (by the population of their places
    // that see it, most first) and its most populous places (at most limit),
    // every place of the gazetteer judged as the map judges its position.
    std::string visible(const MapRequest& request, int limit, const Gazetteer& gazetteer) {
        const RequestEvening e = eveningOf(request);
        const std::span<const GazetteerPlace> places = gazetteer.places();
        const std::vector<ZoneStyle> zones = zoneStyles(request.criterion, request.morning);
        std::vector<std::size_t> zoneOfPlace(places.size());
        onPool([&](WorkerPool& pool) {
            pool.run(places.size(), [&](std::size_t i) {
                zoneOfPlace[i] = zoneOf(request.criterion, e.evening.judge(places[i].latitude, places[i].longitude));
            });
            return 0;
        });
        const auto seen = [&](std::size_t zone) { return zone < zones.size() && zones[zone].visibility > 0; };
        // Each country's most visible zone, and its people who see the crescent.
        std::map<std::string, std::pair<std::size_t, long>> countries;
        for (std::size_t i = 0; i < places.size(); ++i) {
            if (!seen(zoneOfPlace[i])) continue;
            auto [entry, added] = countries.try_emplace(places[i].country, zoneOfPlace[i], 0);
            entry->second.first = std::min(entry->second.first, zoneOfPlace[i]);
            entry->second.second += places[i].population;
        }
        std::vector<std::size_t> byPopulation(places.size());
        for (std::size_t i = 0; i < places.size(); ++i) byPopulation[i] = i;
        std::stable_sort(byPopulation.begin(), byPopulation.end(),
                         [&](std::size_t a, std::size_t b) { return places[a].population > places[b].population; });
        Fields f;
        dateField(f, "date", "Evening", e.evening.dayNumber());
        const CriterionEntry& entry = criterionEntry(request.criterion);
        f.add("criterion", "Criterion", web::criterionRecordJson(entry, e.criterionName), e.criterionName);
        f.text("time", "Time", request.morning ? "morning" : "evening");
        std::string json;
        for (std::size_t zone = 0; zone < zones.size(); ++zone) {
            if (!seen(zone)) continue;
            std::vector<std::pair<long, std::string>> listed;
            for (const auto& [country, where] : countries)
                if (where.first == zone) listed.emplace_back(-where.second, country);
            std::sort(listed.begin(), listed.end());
            std::string names, cities;
            for (const auto& [people, country] : listed) names += (names.empty() ? "" : ",") + jsonText(country);
            int count = 0;
            for (const std::size_t i : byPopulation) {
                if (zoneOfPlace[i] != zone) continue;
                if (count++ == limit) break;
                const GazetteerPlace& p = places[i];
                char numbers[96];
                std::snprintf(numbers, sizeof numbers, R"(,"latitude":%.4f,"longitude":%.4f,"population":%ld})",
                              p.latitude, p.longitude, p.population);
                cities += std::string(cities.empty() ? "" : ",") + R"({"name":)" + jsonText(p.name) +
                          R"(,"country":)" + jsonText(p.country) + numbers;
            }
            json += std::string(json.empty() ? "" : ",") + R"({"letter":)" + jsonText(zones[zone].key) +
                    R"(,"class":)" + std::to_string(zones[zone].visibility) + R"(,"text":)" +
                    jsonText(zones[zone].text) + R"(,"countries":[)" + names + R"(],"cities":[)" + cities + "]}";
        }
        f.add("zones", "Zones", "[" + json + "]", "");
        std::ostringstream out;
        f.writeJson(out);
        return out.str();
    }

    // work's answer on the pool when its turn comes; busy when too many wait.
    template <typename Work>
    auto onPool(const Work& work) -> decltype(work(std::declval<WorkerPool&>())) {
        if (++waiting_ > mapsWaiting_) {
            --waiting_;
            throw web::BackendBusy{"the server is busy with other maps: ask again in a moment"};
        }
        std::unique_lock lock(poolMutex_);
        --waiting_;
        return work(pool_);
    }

private:
    std::filesystem::path dataDirectory_;
    Coastline coastline_;
    int mapsWaiting_;
    std::mutex poolMutex_;
    std::atomic<int> waiting_ = 0;  // requests waiting for the pool
    WorkerPool pool_;
};

// A place's crescent on its evening (or morning) of the request's date,
// judged as the map judges that position (at sea level), with the best time
// and where the Moon is then.
struct PlaceCrescent {
    double latitude = 0, longitude = 0;  // degrees
    std::string date;                    // YYYY-MM-DD at the place
    Criterion criterion = yallopCriterion;
    std::optional<VisibilityEvening> evening;
    PlaceSighting sighting;
};

PlaceCrescent placeCrescent(const MapEngine& engine, const std::filesystem::path& dataDirectory,
                            const PlaceRequest& request, bool morning) {
    PlaceCrescent c;
    MapRequest map;
    refusalsTold([&] {
        std::ostringstream silent;
        Session session({dataDirectory, silent, silent, PreferencesSource::factory});
        State& state = session.state();
        applyPlaceRequest(request, state, silent);
        const WorkingDateTime& w = state.working;
        c.latitude = state.site.latitude;
        c.longitude = state.site.longitude;
        c.date = isoDate(w.year, w.month, w.day);
        c.criterion = state.prefs.criterion;
        return 0;
    });
    map.date = c.date;
    map.criterion = c.criterion;
    map.morning = morning;
    if (const auto fault = mapRequestFault(map)) throw web::RequestError{"time: " + fault->message, "time"};
    c.evening.emplace(std::move(engine.eveningOf(map).evening));
    c.sighting = judgeListedPlace(*c.evening, {"", c.latitude, c.longitude, 0});
    return c;
}

// The local sky of a place at the best time of its evening (or morning),
// or at its sunset (sunrise) when there is none, as the sky command draws it
// on a screen width pixels wide (640 or 800), as a PNG image.
std::string skyPicture(MapEngine& engine, const std::filesystem::path& dataDirectory, const PlaceRequest& request,
                       bool morning, int width) {
    const PlaceCrescent c = placeCrescent(engine, dataDirectory, request, morning);
    const PlaceSighting& s = c.sighting;
    if (!s.verdict.sunSets)
        throw web::RequestError{std::string("date: the Sun does not ") + (morning ? "rise" : "set") + " there that day",
                                "date", web::errorCode::noSunset};
    const std::string moment = isoUniversal(c.evening->dayNumber() + crescentBestTimeUt(s).value_or(s.verdict.sunsetUt) / 24);
    PlaceRequest at = request;
    at.date = moment.substr(0, 10);
    at.time = moment.substr(11, 8);
    at.universalTime = true;
    return engine.onPool([&](WorkerPool&) {
        std::ostringstream silent;
        Session session({dataDirectory, silent, silent, PreferencesSource::factory});
        State& state = session.state();
        if (width == 800) state.firstArgument = "h";
        const auto image = refusalsTold([&] {
            applyPlaceRequest(at, state, silent);
            requireStarFiles(state);
            if (!openGraphics(state)) throw RunError{"the graphics screen cannot be started"};
            drawSky(state, std::nullopt, false);
            return platform::renderGraphics(state.machine.graphics);
        });
        const auto bytes = platform::encodePng(image);
        if (!bytes) throw web::BackendFailure{"the image could not be made"};
        return std::string(bytes->begin(), bytes->end());
    });
}

// The Hijri year that holds a date, near enough to choose the years of a
// calendar by: the mean year's count from the first Hijri day.
int approximateHijriYear(double dayNumber) {
    return static_cast<int>(std::floor(hijriDayNumber(dayNumber) / meanHijriYearDays)) + 1;
}

web::RequestError calendarRefusal(const CalendarRequestError& e) {
    const std::string parameter = e.parameter == CalendarParameter::years       ? "from"
                                  : e.parameter == CalendarParameter::criterion ? "criterion"
                                  : e.parameter == CalendarParameter::place     ? "lat"
                                                                                : "country";
    return {parameter + ": " + e.message, parameter,
            e.parameter == CalendarParameter::years     ? web::errorCode::outOfRange
            : e.parameter == CalendarParameter::country ? web::errorCode::unknownPlace
                                                        : web::errorCode::badValue};
}

// The months of the request, from the one that holds its date, as the
// calendar command writes them, with the criterion and where it is judged.
std::string calendarMonthsJson(const web::CalendarMonthsRequest& q, const std::filesystem::path& dataDirectory,
                               const Gazetteer& gazetteer) {
    std::ostringstream silent;
    Session session({dataDirectory, silent, silent, PreferencesSource::factory});
    State& state = session.state();
    state.prefs.criterion = q.criterion;
    CalendarRequest request;
    request.options = observingOptionsOf(state.prefs);
    try {
        applyMoment(q.from, std::nullopt, state);
    } catch (const UsageError& e) {
        throw web::RequestError{"from" + e.message.substr(e.option.size()), "from", web::errorCode::notADate};
    }
    const double from = state.times.dayNumber;
    refusalsTold([&] {
        applyCalendarPlace(q.place, request, state, silent);
        return 0;
    });
    // A few days either way: the mean year strays from the calendar's.
    request.firstYear = std::max(firstCalendarYear, approximateHijriYear(from - 5));
    request.lastYear = std::min(lastCalendarYear, approximateHijriYear(from + q.months * 29.6 + 5));
    if (request.firstYear > lastCalendarYear || request.lastYear < firstCalendarYear)
        throw web::RequestError{"from: not a date of the Hijri years " + std::to_string(firstCalendarYear) + " to " +
                                    std::to_string(lastCalendarYear),
                                "from", web::errorCode::outOfRange};
    if (const auto problem = calendarRequestFault(request)) throw calendarRefusal(*problem);
    const CalendarRun run = runCalendar(request, &gazetteer);
    if (run.fault) throw calendarRefusal(*run.fault);
    const auto holding = std::find_if(run.months.rbegin(), run.months.rend(),
                                      [&](const CalendarMonth& m) { return m.firstDay <= from; });
    const std::size_t first = holding == run.months.rend() ? 0 : static_cast<std::size_t>(run.months.rend() - holding - 1);
    const CriterionEntry& entry = criterionEntry(q.criterion);
    const std::string where = calendarWhere(request);
    std::string months;
    for (std::size_t i = first; i < run.months.size() && i < first + static_cast<std::size_t>(q.months); ++i) {
        std::ostringstream line;
        calendarMonthFields(run.months[i], request.options, where).writeJson(line);
        months += (months.empty() ? "" : ",") + line.str();
    }
    return "{\"criterion\":" + web::criterionRecordJson(entry, entry.shortName) + ",\"judgedAt\":" + jsonText(where) +
           ",\"months\":[" + months + "]}";
}

// A place of the gazetteer in the JSON of the commands' place records.
std::string gazetteerPlaceJson(const GazetteerPlace& p) {
    char numbers[160];
    std::snprintf(numbers, sizeof numbers, R"(,"latitude":%.6f,"longitude":%.6f,"heightMetres":%s)", p.latitude, p.longitude,
                  p.elevation ? std::to_string(*p.elevation).c_str() : "null");
    return R"({"name":)" + jsonText(p.name) + R"(,"asciiName":)" + jsonText(p.asciiName) + R"(,"country":)" +
           jsonText(p.country) + R"(,"region":)" + jsonText(p.region) + numbers +
           (p.elevation ? "" : R"(,"heightMetresStatus":"unknown")") + R"(,"zone":)" + jsonText(p.zone) +
           R"(,"population":)" + std::to_string(p.population) + "}";
}

int runServe(const Arguments& args, const CommandContext& context) {
    std::string error;
    const auto makeServer = reinterpret_cast<decltype(&lunovisMakeWebServer)>(
        platform::moduleEntry("serve", "lunovisMakeWebServer", error));
    if (!makeServer) throw RunError{error};
    // Before the first thread starts: SIGINT and SIGTERM are the server's to take.
    web::blockStopSignals();
    web::ServerSettings settings;
    settings.port = args.integer("--port", 1, 65535).value_or(settings.port);
    settings.address = args.text("--bind").value_or(settings.address);
    settings.webDirectory = context.dataDirectory / "web";
    web::Api api(programBackend(context.dataDirectory));
    const std::unique_ptr<web::WebServer> server(makeServer(api, settings, context.err));
    if (!server->bind(error)) throw RunError{error};
    context.err << "lunovis serve: http://" << settings.address << ":" << server->port() << "/ (Ctrl-C ends)" << std::endl;
    web::serveUntilSignalled(*server);
    context.err << "lunovis serve: ended" << std::endl;
    return 0;
}

}  // namespace

web::Backend programBackend(const std::filesystem::path& dataDirectory, int mapsWaiting) {
    auto coastline = readCoastline(platform::resolveDataFile(dataDirectory, worldMapFileName));
    if (!coastline) throw RunError{std::string("cannot read the coastline ") + worldMapFileName};
    const std::string coast = web::coastlineGeoJson(*coastline);
    auto engine = std::make_shared<MapEngine>(dataDirectory, std::move(*coastline), mapsWaiting);
    web::Backend backend;
    backend.geoJson = [engine](const MapRequest& request) { return engine->geoJson(request); };
    backend.png = [engine](const MapRequest& request) { return engine->png(request); };
    backend.evening = [engine](const MapRequest& request) { return engine->nearestEvening(request); };
    // The place's reports with the notes of the commands left out.
    const auto placeReport = [dataDirectory](const PlaceRequest& request, bool hijri) {
        return refusalsTold([&] {
            std::ostringstream silent;
            return placeReportJson(request, hijri, {dataDirectory, silent, silent, PreferencesSource::factory});
        });
    };
    backend.place = [placeReport](const PlaceRequest& request) { return placeReport(request, false); };
    backend.hijri = [placeReport](const PlaceRequest& request) { return placeReport(request, true); };
    backend.crescent = [engine, dataDirectory](const PlaceRequest& request, bool morning) {
        const PlaceCrescent c = placeCrescent(*engine, dataDirectory, request, morning);
        return crescentMembersJson(*c.evening, c.sighting) + ",\"sky\":" +
               jsonText(web::skyPath(c.latitude, c.longitude, c.date, morning, c.criterion));
    };
    backend.eclipses = [](int year) {
        return refusalsTold([&] {
            wholeNumber(std::to_string(year), "YEAR", firstEclipseYear, lastEclipseYear);
            std::ostringstream lines;
            Report report(lines, true);
            printEclipses(report, year);
            std::string json = "[" + lines.str();
            std::replace(json.begin(), json.end(), '\n', ',');
            if (json.back() == ',') json.pop_back();
            return json + "]";
        });
    };
    backend.coastline = [coast] { return coast; };
    const auto gazetteer = std::make_shared<const Gazetteer>(
        Gazetteer::read(platform::resolveDataFile(dataDirectory, gazetteerFileName)).value_or(Gazetteer("")));
    backend.places = [gazetteer](const std::string& text, int limit) {
        // The names that begin with the text; else those it may be a mistyping of.
        auto found = gazetteer->search(text, static_cast<std::size_t>(limit));
        if (found.empty()) found = gazetteer->suggestions(text, static_cast<std::size_t>(limit));
        std::string json = "[";
        for (const GazetteerPlace* place : found) {
            if (json.size() > 1) json += ',';
            json += gazetteerPlaceJson(*place);
        }
        return json + "]";
    };
    backend.visible = [engine, gazetteer](const MapRequest& request, int limit) {
        return engine->visible(request, limit, *gazetteer);
    };
    backend.sky = [engine, dataDirectory](const PlaceRequest& request, bool morning, int width) {
        return skyPicture(*engine, dataDirectory, request, morning, width);
    };
    backend.calendar = [engine, gazetteer, dataDirectory](const web::CalendarMonthsRequest& request) {
        // A rule judged on the globe is heavy work: it takes its turn with the maps.
        return engine->onPool([&](WorkerPool&) { return calendarMonthsJson(request, dataDirectory, *gazetteer); });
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
    "/api/map.png, /api/place, /api/places, /api/hijri, /api/eclipses,\n"
    "/api/evening, /api/visible, /api/calendar, /api/sky.png), to this\n"
    "machine only unless --bind names another address.  One line a\n"
    "request is logged on standard error; SIGINT or SIGTERM ends it cleanly.",
    {serveOptions, dataOptions},
    runServe,
};

}  // namespace lunovis::commands
