// The JSON API of the web page: each request's parameters checked (a bad
// one is answered 400 with a JSON error naming it), the work done by the
// program's own commands and map engine, and the answers of identical
// requests kept in a cache of bounded size.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "products/web/response_cache.h"
#include "products/zone_map.h"
#include "visibility/criteria.h"

namespace lunovis::web {

// A request the API refuses: why, and the parameter at fault (may be empty).
struct RequestError {
    std::string message;
    std::string parameter;
};

// The query of a request: name and value pairs in the order given.
using Query = std::vector<std::pair<std::string, std::string>>;

// What a command prints and its exit status, run as a script runs it.
struct CommandResult {
    int status = 0;
    std::string out, err;
};
// Runs `lunovis WORDS...` without a screen.
using CommandRunner = std::function<CommandResult(const std::vector<std::string>& words)>;

// One evening's visibility zones over a grid, as the map engine gives them.
struct ZoneMapQuery {
    std::string date;      // YYYY-MM-DD
    Criterion criterion = yallopCriterion;  // 0-12, or Odeh's 14
    bool morning = false;  // the old crescent before sunrise
    double resolution = 1;  // degrees
    double west = -180, south = -90, east = 180, north = 90;  // degrees; east below west across the 180 meridian
    // The grid of the region at the resolution, as the map command makes it.
    MapGrid grid() const { return {south, north, west, east, resolution}; }
};
// What the API asks of the program beyond its commands.
struct Backend {
    CommandRunner commands;
    // The zones as a GeoJSON FeatureCollection.
    std::function<std::string(const ZoneMapQuery&)> geoJson;
    // The map as a PNG image of the given size.
    std::function<std::string(const ZoneMapQuery&, int width, int height)> png;
    // The coastline as a GeoJSON MultiLineString feature.
    std::function<std::string()> coastline;
    // The places of the gazetteer whose names begin with the text, as a JSON
    // array.
    std::function<std::string(const std::string& text, int limit)> places;
    // The IANA zone of the gazetteer's place nearest a position, if any.
    std::function<std::optional<std::string>(double latitude, double longitude)> nearestZone;
};

// Bounds that keep one request from taking the machine.
inline constexpr double finestResolution = 0.25;   // degrees
inline constexpr double coarsestResolution = 10;   // degrees
inline constexpr std::size_t defaultCacheBytes = 64u << 20;

class Api {
public:
    explicit Api(Backend backend, std::size_t cacheBytes = defaultCacheBytes);

    // The answer to GET path?query; a path the API lacks is answered 404.
    ApiResponse handle(std::string_view path, const Query& query);

private:
    Backend backend_;
    ResponseCache cache_;
};

// A JSON string of UTF-8 text.
std::string jsonText(std::string_view text);
// {"error": message, "parameter": name}; no "parameter" when name is empty.
std::string errorJson(std::string_view message, std::string_view parameter = {});

}  // namespace lunovis::web
