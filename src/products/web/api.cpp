#include "products/web/api.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <span>

#include "astro/site.h"
#include "base/json_text.h"
#include "products/iso_time.h"
#include "products/web/gzip.h"
#include "ui/credits.h"
#include "visibility/criteria.h"

namespace lunovis::web {

namespace {

using BadParameter = RequestError;

enum class Kind {
    Number,    // a finite decimal number within [min, max]
    Integer,   // a whole number within [min, max]
    Date,      // YYYY-MM-DD
    Time,      // HH:MM or HH:MM:SS, or evening or morning (the crescent judged)
    Name,      // a place's name: 1 to 60 bytes of UTF-8 text
    Zone,      // an IANA zone name: Area/City
    Country,   // an ISO 3166 code of two letters
    Choice,    // one of the words of choices
    Criterion, // a criterion's number or word (criterionOfWord)
    Region,    // WEST,SOUTH,EAST,NORTH in degrees
    Size,      // WIDTHxHEIGHT in pixels
};

struct Parameter {
    std::string_view name;
    Kind kind;
    double min = 0, max = 0;
    std::span<const std::string_view> choices = {};
    std::string_view option = {};  // the command's option (or word) it is, if any
    // The bound beyond which a value asks for too much work (tooBig), if any.
    enum class Costly { no, belowMin, aboveMax } costly = Costly::no;
};

constexpr std::size_t longestName = 60;

constexpr std::array<std::string_view, 2> momentWords{"evening", "morning"};
constexpr Parameter dateParameter{"date", Kind::Date, 0, 0, {}, "--date"};
constexpr Parameter criterionParameter{"criterion", Kind::Criterion, 0, 0, {}, "--criterion"};
constexpr Parameter mapParameters[] = {
    dateParameter,
    criterionParameter,
    {"time", Kind::Choice, 0, 0, momentWords},
    {"resolution", Kind::Number, finestResolution, coarsestResolution, {}, {}, Parameter::Costly::belowMin},
    {"region", Kind::Region},
};
constexpr Parameter mapImageParameters[] = {
    dateParameter,
    criterionParameter,
    {"time", Kind::Choice, 0, 0, momentWords},
    {"resolution", Kind::Number, finestResolution, coarsestResolution, {}, {}, Parameter::Costly::belowMin},
    {"region", Kind::Region},
    {"size", Kind::Size, 0, 0, {}, {}, Parameter::Costly::aboveMax},
};
constexpr Parameter eveningParameters[] = {
    dateParameter,
    criterionParameter,
    {"time", Kind::Choice, 0, 0, momentWords},
};
constexpr Parameter visibleParameters[] = {
    dateParameter,
    criterionParameter,
    {"time", Kind::Choice, 0, 0, momentWords},
    {"limit", Kind::Integer, 1, 50},
};
constexpr Parameter calendarParameters[] = {
    criterionParameter,
    {"from", Kind::Date},
    {"months", Kind::Integer, 1, mostCalendarMonths, {}, {}, Parameter::Costly::aboveMax},
    {"country", Kind::Country},
    {"lat", Kind::Number, -90, 90},
    {"lon", Kind::Number, -180, 180},
};
constexpr std::array<std::string_view, 2> skySizes{"640x480", "800x600"};
constexpr Parameter skyParameters[] = {
    {"lat", Kind::Number, -90, 90, {}, "--lat"},
    {"lon", Kind::Number, -180, 180, {}, "--lon"},
    dateParameter,
    {"time", Kind::Choice, 0, 0, momentWords},
    criterionParameter,
    {"size", Kind::Choice, 0, 0, skySizes},
};
// The place of a report: a gazetteer name, or coordinates with a zone.
constexpr Parameter placeParameters[] = {
    {"name", Kind::Name, 0, 0, {}, "--place"},
    {"country", Kind::Country, 0, 0, {}, "--country"},
    {"lat", Kind::Number, -90, 90, {}, "--lat"},
    {"lon", Kind::Number, -180, 180, {}, "--lon"},
    {"zone", Kind::Zone, 0, 0, {}, "--zone"},
    {"height", Kind::Integer, lowestSiteHeight, highestSiteHeight, {}, "--height"},
    dateParameter,
    {"time", Kind::Time, 0, 0, {}, "--time"},
    criterionParameter,
};
constexpr Parameter placesParameters[] = {
    {"q", Kind::Name},
    {"limit", Kind::Integer, 1, 50},
};
constexpr Parameter eclipsesParameters[] = {
    {"year", Kind::Integer, -99999, 99999, {}, "YEAR"},
};

// The checked values by parameter name.
using Checked = std::map<std::string, std::string, std::less<>>;

bool isNumber(std::string_view text, double& value) {
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    return !text.empty() && error == std::errc() && stop == end && std::isfinite(value);
}

bool digitsAt(std::string_view text, std::size_t at, std::size_t count) {
    if (at + count > text.size()) return false;
    return std::all_of(text.begin() + static_cast<std::ptrdiff_t>(at),
                       text.begin() + static_cast<std::ptrdiff_t>(at + count),
                       [](char c) { return c >= '0' && c <= '9'; });
}

// Well-formed UTF-8 (no overlong two-byte forms).
bool isUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        const std::size_t length = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
        if (length == 0 || i + length > text.size() || (length == 2 && c < 0xC2)) return false;
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        i += length;
    }
    return true;
}

// Well-formed UTF-8 with no control characters.
bool isPlainText(std::string_view text) {
    return isUtf8(text) && std::none_of(text.begin(), text.end(), [](char c) {
               return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
           });
}

bool isMomentWord(std::string_view text) {
    return std::find(momentWords.begin(), momentWords.end(), text) != momentWords.end();
}

std::string rangeText(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

void check(const Parameter& p, const std::string& value) {
    std::string_view code = errorCode::badValue;
    const auto wrong = [&](const std::string& what) {
        throw BadParameter{std::string(p.name) + ": " + what, std::string(p.name), code};
    };
    // The code of a number that is one: beyond its bounds, or beyond what a request may ask.
    const auto rangeCode = [&](double number) {
        const bool costly = p.costly == Parameter::Costly::belowMin ? number < p.min
                            : p.costly == Parameter::Costly::aboveMax ? number > p.max
                                                                       : false;
        return costly ? errorCode::tooBig : errorCode::outOfRange;
    };
    double number = 0;
    switch (p.kind) {
    case Kind::Number:
        code = isNumber(value, number) ? rangeCode(number) : errorCode::notANumber;
        if (!isNumber(value, number) || number < p.min || number > p.max)
            wrong("not a number from " + rangeText(p.min) + " to " + rangeText(p.max));
        break;
    case Kind::Integer:
        code = isNumber(value, number) && number == std::floor(number) && value.find_first_of(".eE") == std::string::npos
                   ? rangeCode(number)
                   : errorCode::notANumber;
        if (!isNumber(value, number) || number != std::floor(number) || number < p.min || number > p.max ||
            value.find_first_of(".eE") != std::string::npos)
            wrong("not a whole number from " + rangeText(p.min) + " to " + rangeText(p.max));
        break;
    case Kind::Date:
        code = errorCode::notADate;
        if (value.size() != 10 || !digitsAt(value, 0, 4) || value[4] != '-' || !digitsAt(value, 5, 2) ||
            value[7] != '-' || !digitsAt(value, 8, 2))
            wrong("not a date YYYY-MM-DD");
        break;
    case Kind::Time:
        if (!isMomentWord(value) && !((value.size() == 5 || value.size() == 8) && digitsAt(value, 0, 2) && value[2] == ':' &&
              digitsAt(value, 3, 2) && (value.size() == 5 || (value[5] == ':' && digitsAt(value, 6, 2)))))
            wrong("not a time HH:MM or HH:MM:SS, nor evening or morning");
        break;
    case Kind::Name:
        if (value.empty() || value.size() > longestName || !isPlainText(value))
            wrong("a name of 1 to " + std::to_string(longestName) + " characters");
        break;
    case Kind::Zone:
        if (value.empty() || value.size() > longestName || value.front() == '/' || value.find("..") != std::string::npos ||
            !std::all_of(value.begin(), value.end(), [](char c) {
                return std::isalnum(static_cast<unsigned char>(c)) || c == '/' || c == '_' || c == '-' || c == '+';
            }))
            wrong("not a time zone name such as Asia/Riyadh");
        break;
    case Kind::Country:
        if (value.size() != 2 || !std::isalpha(static_cast<unsigned char>(value[0])) ||
            !std::isalpha(static_cast<unsigned char>(value[1])))
            wrong("not a country code of two letters");
        break;
    case Kind::Choice:
        if (std::find(p.choices.begin(), p.choices.end(), value) == p.choices.end()) {
            std::string words;
            for (const std::string_view word : p.choices) words += (words.empty() ? "" : " or ") + std::string(word);
            wrong("not " + words);
        }
        break;
    case Kind::Criterion:
        code = errorCode::unknownCriterion;
        if (!criterionOfWord(value)) wrong("not a criterion: " + judgedCriteriaText());
        break;
    case Kind::Region: {
        double v[4];
        std::size_t from = 0;
        bool fine = true;
        for (int i = 0; i < 4 && fine; ++i) {
            const std::size_t comma = i < 3 ? value.find(',', from) : value.size();
            fine = comma != std::string::npos && isNumber(std::string_view(value).substr(from, comma - from), v[i]);
            from = comma + 1;
        }
        if (!fine) wrong("not WEST,SOUTH,EAST,NORTH in degrees");
        break;
    }
    case Kind::Size: {
        int width = 0, height = 0;
        char tail = 0;
        const bool wellFormed = std::sscanf(value.c_str(), "%5dx%5d%c", &width, &height, &tail) == 2 && digitsAt(value, 0, 1);
        code = !wellFormed ? errorCode::badValue
               : width > largestMapWidth || height > largestMapHeight ? errorCode::tooBig
                                                                      : errorCode::outOfRange;
        if (!wellFormed || width < smallestMapWidth || width > largestMapWidth || height < smallestMapHeight ||
            height > largestMapHeight)
            wrong("not WIDTHxHEIGHT from " + std::to_string(smallestMapWidth) + "x" +
                  std::to_string(smallestMapHeight) + " to " + std::to_string(largestMapWidth) + "x" +
                  std::to_string(largestMapHeight));
        break;
    }
    }
}

// Every parameter of the query one the endpoint takes, given once, with a
// well-formed value.
Checked checkQuery(const Query& query, std::span<const Parameter> parameters) {
    Checked checked;
    for (const auto& entry : query) {
        const std::string& name = entry.first;
        const std::string& value = entry.second;
        const auto p = std::find_if(parameters.begin(), parameters.end(), [&](const Parameter& q) { return q.name == name; });
        const std::string shown = isPlainText(name) && name.size() <= longestName ? name : "?";
        if (p == parameters.end())
            throw BadParameter{"unknown parameter '" + shown + "'", shown, errorCode::unknownParameter};
        if (checked.contains(name)) throw BadParameter{name + ": given more than once", name, errorCode::unknownParameter};
        check(*p, value);
        checked.emplace(name, value);
    }
    return checked;
}

// The request as its answer resolves it at now, the backend's clock read once: a map
// without a date is of today's UT date; a place without its date or time is
// of the moment now, which its command reads from the clock itself ("now",
// to the second, is there for the cache alone).
Checked resolved(Checked checked, std::span<const Parameter> parameters, const std::string& now) {
    const auto takes = [&](std::string_view name, Kind kind) {
        return std::any_of(parameters.begin(), parameters.end(),
                           [&](const Parameter& p) { return p.name == name && p.kind == kind; });
    };
    if (takes("time", Kind::Time)) {
        const auto time = checked.find("time");
        if (!checked.contains("date") || time == checked.end() || isMomentWord(time->second)) checked.emplace("now", now);
    } else if (takes("date", Kind::Date)) {
        checked.emplace("date", now.substr(0, 10));
    }
    if (takes("from", Kind::Date)) checked.emplace("from", now.substr(0, 10));
    return checked;
}

// The text of the request the cache knows it by: every value the answer
// depends on, the server's options aside (they are its own, the same for
// every request).
std::string cacheKey(std::string_view path, const Checked& checked) {
    std::string key(path);
    for (const auto& [name, value] : checked) key.append(1, '\n').append(name).append(1, '=').append(value);
    return key;
}

// The entity tag of an answer known by the key: a hash (64-bit FNV-1a) of
// the key and the program's version, in quotes.
std::string entityTag(const std::string& key) {
    std::uint64_t hash = 0xcbf29ce484222325u;
    for (const char c : key + '\n' + credits::versionText) hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3u;
    char tag[24];
    std::snprintf(tag, sizeof tag, "\"%016llx\"", static_cast<unsigned long long>(hash));
    return tag;
}

std::string get(const Checked& checked, std::string_view name, std::string fallback = {}) {
    const auto found = checked.find(name);
    return found == checked.end() ? fallback : found->second;
}

// The map request of the checked parameters: the region's grid at the
// resolution, and for the image the picture of the region at the size; its
// fault is the parameter's.
MapRequest mapRequestOf(const Checked& checked, bool image) {
    MapRequest request;
    request.date = get(checked, "date");
    request.criterion =
        criterionOfWord(get(checked, "criterion", std::to_string(yallopCriterion))).value_or(yallopCriterion);
    request.morning = get(checked, "time") == "morning";
    MapGrid& grid = request.grid;
    grid = {-90, 90, -180, 180, std::stod(get(checked, "resolution", "1"))};
    if (const std::string region = get(checked, "region"); !region.empty())
        std::sscanf(region.c_str(), "%lf,%lf,%lf,%lf", &grid.west, &grid.south, &grid.east, &grid.north);
    if (!image) request.geojson = "";
    if (image) {
        request.png = "";
        request.view.width = 1024;
        request.view.height = 512;
        if (const std::string size = get(checked, "size"); !size.empty())
            std::sscanf(size.c_str(), "%dx%d", &request.view.width, &request.view.height);
        request.view.region = {grid.west, grid.south, grid.east, grid.north};
    }
    if (const auto fault = mapRequestFault(request)) {
        const std::string name = fault->parameter == MapParameter::morning ? "time" : "region";
        throw BadParameter{name + ": " + fault->message, name,
                           name == "region" ? errorCode::outOfRange : errorCode::badValue};
    }
    return request;
}

}  // namespace

std::string criterionRecordJson(const CriterionEntry& entry, std::string_view name) {
    return "{\"id\":\"" + std::to_string(entry.number) + "\",\"word\":" + jsonText(entry.word) +
           ",\"name\":" + jsonText(name) + "}";
}

namespace {

// The criteria that are judged, from the program's table: the number (as
// text), word and short name, the field of the quantity the classes are cut
// on (null for none), the zones of the maps, and whether the morning is judged.
std::string criteriaJson() {
    std::string json = "[";
    for (const CriterionEntry& c : criterionTable()) {
        if (!c.judged()) continue;
        const std::string_view quantity = c.quantity == CriterionQuantity::yallopQ ? "\"yallopQ\""
                                          : c.quantity == CriterionQuantity::odehV ? "\"odehV\""
                                                                                   : "null";
        std::string zones;
        for (const CriterionZone& z : c.zones)
            zones += std::string(zones.empty() ? "" : ",") + "{\"letter\":\"" + z.letter +
                     "\",\"class\":" + std::to_string(z.visibility) + ",\"text\":" + jsonText(z.text) + "}";
        std::string record = criterionRecordJson(c, criterionShortName(c.number, YallopMoment::sunset));
        record.pop_back();  // the closing brace: the entry's other fields follow
        json += std::string(json.size() > 1 ? "," : "") + record + ",\"quantity\":" + std::string(quantity) +
                ",\"zones\":[" + zones + "],\"morning\":" + (c.morning ? "true" : "false") + "}";
    }
    return json + "]";
}

// The place request of the checked parameters; coordinates without a zone
// take the zone of the nearest town.
PlaceRequest placeRequestOf(const Checked& checked, const Backend& backend) {
    if (!checked.contains("name") && !(checked.contains("lat") && checked.contains("lon")))
        throw BadParameter{"name, or lat and lon, are needed", checked.contains("lat") ? "lon" : "lat", errorCode::missing};
    const auto text = [&](std::string_view name) -> std::optional<std::string> {
        if (!checked.contains(name)) return std::nullopt;
        return get(checked, name);
    };
    const auto number = [&](std::string_view name) -> std::optional<double> {
        if (!checked.contains(name)) return std::nullopt;
        return std::stod(get(checked, name));
    };
    PlaceRequest request;
    request.name = text("name");
    request.country = text("country");
    request.latitude = number("lat");
    request.longitude = number("lon");
    request.zone = text("zone");
    if (const auto height = number("height")) request.heightMetres = static_cast<int>(*height);
    request.date = text("date");
    if (const auto time = text("time"); time && !isMomentWord(*time)) request.time = time;
    if (const auto criterion = text("criterion")) request.criterion = criterionOfWord(*criterion);
    if (!request.name && !request.zone) request.zone = backend.nearestZone(*request.latitude, *request.longitude);
    return request;
}

// The calendar request of the checked parameters: the criterion is needed;
// coordinates take the zone of the nearest town.
CalendarMonthsRequest calendarRequestOf(const Checked& checked, const Backend& backend) {
    if (!checked.contains("criterion")) throw BadParameter{"criterion: needed", "criterion", errorCode::missing};
    if (checked.contains("lat") != checked.contains("lon"))
        throw BadParameter{"lat and lon are needed together", checked.contains("lat") ? "lon" : "lat", errorCode::missing};
    CalendarMonthsRequest request;
    request.from = get(checked, "from");
    request.months = std::stoi(get(checked, "months", "6"));
    request.criterion = *criterionOfWord(get(checked, "criterion"));
    if (checked.contains("country")) request.place.country = get(checked, "country");
    if (checked.contains("lat")) {
        request.place.latitude = std::stod(get(checked, "lat"));
        request.place.longitude = std::stod(get(checked, "lon"));
        request.place.zone = backend.nearestZone(*request.place.latitude, *request.place.longitude);
    }
    return request;
}

}  // namespace

std::optional<std::string> parameterOfOption(std::string_view option) {
    const std::span<const Parameter> named[] = {placeParameters, eclipsesParameters};
    for (const std::span<const Parameter> parameters : named)
        for (const Parameter& p : parameters)
            if (!option.empty() && p.option == option) return std::string(p.name);
    return std::nullopt;
}

std::string skyPath(double latitude, double longitude, const std::string& date, bool morning, Criterion criterion) {
    char position[64];
    std::snprintf(position, sizeof position, "lat=%.4f&lon=%.4f", latitude, longitude);
    return std::string("/api/sky.png?") + position + "&date=" + date + "&time=" + (morning ? "morning" : "evening") +
           "&criterion=" + std::to_string(criterion);
}

std::string_view refusalCode(std::string_view parameter) {
    if (parameter == "name" || parameter == "country") return errorCode::unknownPlace;
    if (parameter == "date") return errorCode::notADate;
    if (parameter == "year" || parameter == "lat" || parameter == "lon" || parameter == "height")
        return errorCode::outOfRange;
    return errorCode::badValue;
}

std::string errorJson(std::string_view message, std::string_view parameter, std::string_view code) {
    const std::string text = isUtf8(message) ? std::string(message) : "bad request";
    std::string json = "{\"error\":" + jsonText(text);
    if (!parameter.empty()) json += ",\"parameter\":" + jsonText(parameter);
    return json + ",\"code\":" + jsonText(code) + "}";
}

Api::Api(Backend backend, std::size_t cacheBytes) : backend_(std::move(backend)), cache_(cacheBytes) {}

ApiResponse Api::handle(std::string_view path, const Query& query) {
    struct Endpoint {
        std::string_view path;
        std::span<const Parameter> parameters;
    };
    static const Endpoint endpoints[] = {
        {"/api/map", mapParameters},         {"/api/map.png", mapImageParameters},   {"/api/place", placeParameters},
        {"/api/hijri", placeParameters},     {"/api/places", placesParameters},      {"/api/eclipses", eclipsesParameters},
        {"/api/coastline", {}},              {"/api/criteria", {}},                  {"/api/evening", eveningParameters},
        {"/api/visible", visibleParameters}, {"/api/calendar", calendarParameters}, {"/api/sky.png", skyParameters},
    };
    const auto endpoint = std::find_if(std::begin(endpoints), std::end(endpoints), [&](const Endpoint& e) { return e.path == path; });
    if (endpoint == std::end(endpoints)) return withGzip({404, "application/json", errorJson("no such page", {}, errorCode::notFound)});
    const std::span<const Parameter> parameters = endpoint->parameters;
    try {
        const Checked given = checkQuery(query, parameters);
        const Checked checked = resolved(given, parameters, backend_.now());
        const std::string key = cacheKey(path, checked);
        ApiResponse answer = *cache_.findOrCompute(key, [&] {
            ApiResponse response;
            if (path == "/api/map") {
                response.contentType = "application/geo+json";
                response.body = backend_.geoJson(mapRequestOf(checked, false));
            } else if (path == "/api/map.png") {
                response.contentType = "image/png";
                response.body = backend_.png(mapRequestOf(checked, true));
            } else if (path == "/api/evening") {
                response.body = backend_.evening(mapRequestOf(checked, false));
            } else if (path == "/api/visible") {
                response.body = backend_.visible(mapRequestOf(checked, false), std::stoi(get(checked, "limit", "10")));
            } else if (path == "/api/calendar") {
                response.body = backend_.calendar(calendarRequestOf(checked, backend_));
            } else if (path == "/api/sky.png") {
                if (!checked.contains("lat") || !checked.contains("lon"))
                    throw BadParameter{"lat and lon are needed", checked.contains("lat") ? "lon" : "lat", errorCode::missing};
                response.contentType = "image/png";
                response.body = backend_.sky(placeRequestOf(checked, backend_), get(checked, "time") == "morning",
                                             get(checked, "size", "640x480") == "800x600" ? 800 : 640);
            } else if (path == "/api/place") {
                const PlaceRequest request = placeRequestOf(checked, backend_);
                response.body = backend_.place(request);
                if (backend_.crescent && response.body.ends_with('}')) {
                    const std::string crescent = backend_.crescent(request, get(checked, "time") == "morning");
                    response.body.insert(response.body.size() - 1, "," + crescent);
                }
            } else if (path == "/api/hijri") {
                response.body = backend_.hijri(placeRequestOf(checked, backend_));
            } else if (path == "/api/places") {
                if (!checked.contains("q")) throw BadParameter{"q: needed", "q", errorCode::missing};
                response.body = backend_.places(get(checked, "q"), std::stoi(get(checked, "limit", "10")));
            } else if (path == "/api/eclipses") {
                if (!checked.contains("year")) throw BadParameter{"year: needed", "year", errorCode::missing};
                response.body = backend_.eclipses(std::stoi(get(checked, "year")));
            } else if (path == "/api/criteria") {
                response.body = criteriaJson();
            } else {
                response.contentType = "application/geo+json";
                response.body = backend_.coastline();
            }
            return withGzip(std::move(response));
        });
        // Nothing taken from the clock: the answer is the request's alone, for
        // this request whatever the one that computed it left open.
        answer.etag = checked.size() == given.size() ? entityTag(key) : std::string();
        return answer;
    } catch (const BadParameter& bad) {
        return withGzip({400, "application/json", errorJson(bad.message, bad.parameter, bad.code)});
    } catch (const BackendFailure& failure) {
        return withGzip({500, "application/json", errorJson(failure.message, {}, errorCode::internal)});
    } catch (const BackendBusy& busy) {
        return withGzip({503, "application/json", errorJson(busy.message, {}, errorCode::busy)});
    }
}

}  // namespace lunovis::web
