// The JSON API of the web page: each request's parameters checked and read
// into a typed request (a bad one is answered 400 with a JSON error naming
// it), the work done by the program's backend, and the answers of identical
// requests kept in a cache of bounded size.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "products/iso_time.h"
#include "products/map_request.h"
#include "products/place_request.h"
#include "products/web/response_cache.h"
#include "products/zone_map.h"
#include "visibility/criteria.h"

namespace lunovis::web {

// The stable words that tell the API's refusals apart (an answer's "code"),
// for the page's message catalogues.
namespace errorCode {
inline constexpr std::string_view missing = "missing";            // a parameter needed is not given
inline constexpr std::string_view notANumber = "notANumber";      // not a number (a whole one where one is needed)
inline constexpr std::string_view outOfRange = "outOfRange";      // a number or date beyond what is taken
inline constexpr std::string_view notADate = "notADate";          // not a date, or not one the program reckons with
inline constexpr std::string_view badValue = "badValue";          // any other value not taken
inline constexpr std::string_view unknownParameter = "unknownParameter";  // a parameter the endpoint lacks, or one given twice
inline constexpr std::string_view unknownCriterion = "unknownCriterion";
inline constexpr std::string_view unknownPlace = "unknownPlace";  // a name (or a country) of no place known
inline constexpr std::string_view noSunset = "noSunset";          // the Sun does not set (rise) at the place that day
inline constexpr std::string_view tooBig = "tooBig";              // more work than a request may ask for
inline constexpr std::string_view notFound = "notFound";          // no such endpoint
inline constexpr std::string_view busy = "busy";                  // too much heavy work waiting: ask again
inline constexpr std::string_view internal = "internal";          // the server's own failure
}  // namespace errorCode

// A request the API refuses: why, the parameter at fault (may be empty)
// and the code of the fault.
struct RequestError {
    std::string message;
    std::string parameter;
    std::string_view code = errorCode::badValue;
};

// The query of a request: name and value pairs in the order given.
using Query = std::vector<std::pair<std::string, std::string>>;

// A failure of the backend itself (a catalogue that cannot be read): the
// server's, answered 500 with the message.
struct BackendFailure {
    std::string message;
};

// More heavy requests wait for the backend than it takes: answered 503 with
// the message, to be asked again a moment later.
struct BackendBusy {
    std::string message;
};

// The months of a calendar from the one that holds a date, under a rule
// judged where its entry says, or at the place.
struct CalendarMonthsRequest {
    std::string from;  // YYYY-MM-DD
    int months = 6;
    Criterion criterion = yallopCriterion;
    PlaceRequest place;  // coordinates with their zone, or the country of a country's rule
};

// What the API asks of the program: each answer in JSON (the map's image in
// PNG); a value the program refuses is a RequestError naming the parameter.
struct Backend {
    // The zones of the request's grid as a GeoJSON FeatureCollection.
    std::function<std::string(const MapRequest&)> geoJson;
    // The zone map of the request's view as a PNG image.
    std::function<std::string(const MapRequest&)> png;
    // The evening (or morning) nearest the request's date with a crescent
    // to see somewhere under its criterion, as JSON.
    std::function<std::string(const MapRequest&)> evening;
    // Where the crescent is seen on the request's evening, in words: the
    // zones of visible classes with their countries and (at most limit)
    // largest places, from the gazetteer, as JSON.
    std::function<std::string(const MapRequest&, int limit)> visible;
    // The months as JSON: the criterion, where it is judged, and the
    // objects of `calendar --json`.
    std::function<std::string(const CalendarMonthsRequest&)> calendar;
    // The summary tables of the place at the moment, and the Hijri date
    // there, as the summary and hijri commands write them in JSON.
    std::function<std::string(const PlaceRequest&)> place;
    std::function<std::string(const PlaceRequest&)> hijri;
    // The crescent at the place on its evening (or morning) of the date, as
    // the map judges that position: members of the place's answer, without
    // braces (crescentMembersJson and "sky", the path of its sky picture).
    std::function<std::string(const PlaceRequest&, bool morning)> crescent;
    // The local sky of the place at the best time of its evening (or
    // morning), as the sky command draws it on a screen width pixels wide
    // (640 or 800), as a PNG image.
    std::function<std::string(const PlaceRequest&, bool morning, int width)> sky;
    // The eclipses of a year as a JSON array of the eclipses command's objects.
    std::function<std::string(int year)> eclipses;
    // The coastline as a GeoJSON MultiLineString feature.
    std::function<std::string()> coastline;
    // The places of the gazetteer whose names begin with the text, as a JSON
    // array.
    std::function<std::string(const std::string& text, int limit)> places;
    // The IANA zone of the gazetteer's place nearest a position, if any.
    std::function<std::optional<std::string>(double latitude, double longitude)> nearestZone;
    // The clock a request that leaves its date or time open is resolved by
    // ("2024-03-11T15:31:10Z"): the system's, or a test's.
    std::function<std::string()> now = isoUniversalNow;
};

// Bounds that keep one request from taking the machine.
inline constexpr double finestResolution = 0.25;   // degrees
inline constexpr double coarsestResolution = 10;   // degrees
inline constexpr std::size_t defaultCacheBytes = 64u << 20;
inline constexpr int mostCalendarMonths = 24;

class Api {
public:
    explicit Api(Backend backend, std::size_t cacheBytes = defaultCacheBytes);

    // The answer to GET path?query; a path the API lacks is answered 404.
    ApiResponse handle(std::string_view path, const Query& query);

private:
    Backend backend_;
    ResponseCache cache_;
};

// The parameter of a place or eclipses request that is a command's option
// or word ("--place" is "name", "YEAR" is "year"); nothing for another.
std::optional<std::string> parameterOfOption(std::string_view option);
// The path of the sky picture of a place at the best time of its evening
// (or morning): "/api/sky.png?lat=21.4266&lon=39.8256&date=...".
std::string skyPath(double latitude, double longitude, const std::string& date, bool morning, Criterion criterion);
// The code of the program's refusal of a value of the parameter: a place's
// name or country unknown, a date it does not reckon with, a number out of
// its range, any other value not taken.
std::string_view refusalCode(std::string_view parameter);
// The API's record of a criterion: {"id": "12", "word": "yallop", "name":
// name}, the number as text and the name it is shown with.
std::string criterionRecordJson(const CriterionEntry& entry, std::string_view name);
// {"error": message, "parameter": name, "code": code}; no "parameter" when
// name is empty.
std::string errorJson(std::string_view message, std::string_view parameter, std::string_view code);

}  // namespace lunovis::web
