// The API's checks and cache over a backend that records what it is asked:
// every bad parameter answered 400 naming it, the backend given typed
// requests of the parameters, and identical requests answered once.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "products/iso_time.h"
#include "products/web/api.h"
#include "products/web/response_cache.h"

namespace lunovis::web {
namespace {

struct Recorder {
    std::vector<PlaceRequest> places;
    std::vector<bool> hijri;  // of each place request
    std::vector<int> years;
    int maps = 0;
    std::string answer = "{\"ok\":1}";
    // What the backend's place report throws instead of answering, if anything.
    std::function<void()> refusal;
};

Backend recordingBackend(Recorder& r) {
    Backend b;
    const auto place = [&r](const PlaceRequest& request, bool hijri) {
        r.places.push_back(request);
        r.hijri.push_back(hijri);
        if (r.refusal) r.refusal();
        return r.answer;
    };
    b.place = [place](const PlaceRequest& request) { return place(request, false); };
    b.hijri = [place](const PlaceRequest& request) { return place(request, true); };
    b.eclipses = [&r](int year) {
        r.years.push_back(year);
        return std::string("[]");
    };
    b.geoJson = [&r](const MapRequest& q) {
        ++r.maps;
        return "{\"date\":\"" + *q.date + "\",\"criterion\":" + std::to_string(q.criterion) + "}";
    };
    b.png = [&r](const MapRequest& q) {
        ++r.maps;
        return std::to_string(q.view.width) + "x" + std::to_string(q.view.height);
    };
    b.coastline = [] { return std::string("{}"); };
    b.places = [](const std::string& text, int limit) { return "[\"" + text + "\"," + std::to_string(limit) + "]"; };
    b.nearestZone = [](double, double) { return std::optional<std::string>("Asia/Riyadh"); };
    return b;
}

struct BadCase {
    const char* path;
    Query query;
    const char* parameter;
};

TEST(WebApi, RefusesEveryBadParameterNamingIt) {
    const std::string huge(100, '9');
    const std::vector<BadCase> cases = {
        {"/api/place", {{"lat", "NaN"}, {"lon", "0"}}, "lat"},
        {"/api/place", {{"lat", "nan"}, {"lon", "0"}}, "lat"},
        {"/api/place", {{"lat", "inf"}, {"lon", "0"}}, "lat"},
        {"/api/place", {{"lat", "1e400"}, {"lon", "0"}}, "lat"},
        {"/api/place", {{"lat", huge}, {"lon", "0"}}, "lat"},
        {"/api/place", {{"lat", "90.5"}, {"lon", "0"}}, "lat"},
        {"/api/place", {{"lat", "12abc"}, {"lon", "0"}}, "lat"},
        {"/api/place", {{"lat", ""}, {"lon", "0"}}, "lat"},
        {"/api/place", {{"lat", "10"}, {"lon", "-180.01"}}, "lon"},
        {"/api/place", {{"lat", "10"}}, "lon"},
        {"/api/place", {{"lat", "10"}, {"lon", "1"}, {"height", "-501"}}, "height"},
        {"/api/place", {{"lat", "10"}, {"lon", "1"}, {"height", "1.5"}}, "height"},
        {"/api/place", {{"lat", "10"}, {"lon", "1"}, {"height", "1e3"}}, "height"},
        {"/api/place", {{"lat", "10"}, {"lon", "1"}, {"lat", "11"}}, "lat"},
        {"/api/place", {{"name", ""}}, "name"},
        {"/api/place", {{"name", std::string(61, 'a')}}, "name"},
        {"/api/place", {{"name", "Mec\x01" "ca"}}, "name"},
        {"/api/place", {{"name", "Mec\xff" "ca"}}, "name"},
        {"/api/place", {{"name", "Mecca"}, {"country", "USA"}}, "country"},
        {"/api/place", {{"lat", "1"}, {"lon", "1"}, {"zone", "../../etc/passwd"}}, "zone"},
        {"/api/place", {{"lat", "1"}, {"lon", "1"}, {"zone", "Asia/Riyadh;ls"}}, "zone"},
        {"/api/place", {{"name", "Mecca"}, {"date", "2024-3-10"}}, "date"},
        {"/api/place", {{"name", "Mecca"}, {"date", "99999999-01-01"}}, "date"},
        {"/api/place", {{"name", "Mecca"}, {"time", "7pm"}}, "time"},
        {"/api/place", {{"name", "Mecca"}, {"criterion", "13"}}, "criterion"},
        {"/api/place", {{"name", "Mecca"}, {"criterion", "-1"}}, "criterion"},
        {"/api/place", {{"name", "Mecca"}, {"color", "red"}}, "color"},
        {"/api/map", {{"resolution", "0.1"}}, "resolution"},
        {"/api/map", {{"resolution", "-1"}}, "resolution"},
        {"/api/map", {{"resolution", "NaN"}}, "resolution"},
        {"/api/map", {{"resolution", "1e308"}}, "resolution"},
        {"/api/map", {{"time", "noon"}}, "time"},
        {"/api/map", {{"criterion", "1e9"}}, "criterion"},
        {"/api/map", {{"criterion", "schaefer"}}, "criterion"},
        {"/api/map", {{"criterion", "kepler"}}, "criterion"},
        {"/api/map", {{"region", "1,2,3"}}, "region"},
        {"/api/map", {{"region", "0,20,5,10"}}, "region"},
        {"/api/map", {{"region", "-200,0,5,20"}}, "region"},
        {"/api/map", {{"region", "0,0,5,nan"}}, "region"},
        {"/api/map", {{"region", "0,-95,5,10"}}, "region"},
        {"/api/map", {{"region", "1,2,3,4,5"}}, "region"},
        {"/api/map.png", {{"region", "10,0,10,20"}}, "region"},
        {"/api/map.png", {{"region", "0,5,10,5"}}, "region"},
        {"/api/map.png", {{"size", "-640x320"}}, "size"},
        {"/api/map.png", {{"size", "100000x100000"}}, "size"},
        {"/api/map.png", {{"size", "4097x2048"}}, "size"},
        {"/api/map.png", {{"size", "640x"}}, "size"},
        {"/api/map.png", {{"size", "0x0"}}, "size"},
        {"/api/places", {}, "q"},
        {"/api/places", {{"q", "me"}, {"limit", "1000"}}, "limit"},
        {"/api/eclipses", {}, "year"},
        {"/api/eclipses", {{"year", "abc"}}, "year"},
        {"/api/eclipses", {{"year", "1e9"}}, "year"},
        {"/api/evening", {{"date", "2027-1-3"}}, "date"},
        {"/api/evening", {{"time", "noon"}}, "time"},
        {"/api/evening", {{"criterion", "kepler"}}, "criterion"},
        {"/api/evening", {{"region", "0,0,5,5"}}, "region"},
        {"/api/visible", {{"limit", "0"}}, "limit"},
        {"/api/visible", {{"limit", "51"}}, "limit"},
        {"/api/visible", {{"time", "19:00"}}, "time"},
        {"/api/calendar", {{"criterion", "fcna"}, {"months", "25"}}, "months"},
        {"/api/calendar", {{"criterion", "fcna"}, {"months", "0"}}, "months"},
        {"/api/calendar", {{"criterion", "fcna"}, {"from", "2024-13"}}, "from"},
        {"/api/calendar", {{"criterion", "yallop"}, {"lat", "21"}}, "lon"},
        {"/api/sky.png", {{"lat", "21"}}, "lon"},
        {"/api/sky.png", {{"lat", "21"}, {"lon", "39"}, {"size", "4096x4096"}}, "size"},
        {"/api/sky.png", {{"lat", "21"}, {"lon", "39"}, {"time", "16:00"}}, "time"},
    };
    Recorder recorder;
    Api api(recordingBackend(recorder));
    for (const BadCase& c : cases) {
        const ApiResponse r = api.handle(c.path, c.query);
        EXPECT_EQ(r.status, 400) << c.path << " " << c.query.front().first << "=" << c.query.front().second;
        EXPECT_NE(r.body.find(std::string("\"parameter\":\"") + c.parameter + "\""), std::string::npos)
            << c.path << ": " << r.body;
        EXPECT_EQ(r.contentType, "application/json");
    }
    EXPECT_TRUE(recorder.places.empty());
    EXPECT_TRUE(recorder.years.empty());
    EXPECT_EQ(recorder.maps, 0);
}

// Each refusal carries the code that tells its kind apart.
TEST(WebApi, EachRefusalHasItsCode) {
    const struct {
        const char* path;
        Query query;
        int status;
        std::string code;
    } cases[] = {
        {"/api/places", {}, 400, "missing"},
        {"/api/calendar", {{"from", "2024-03-20"}}, 400, "missing"},
        {"/api/place", {{"lat", "ten"}, {"lon", "0"}}, 400, "notANumber"},
        {"/api/eclipses", {{"year", "2024.5"}}, 400, "notANumber"},
        {"/api/place", {{"lat", "90.5"}, {"lon", "0"}}, 400, "outOfRange"},
        {"/api/map", {{"resolution", "11"}}, 400, "outOfRange"},
        {"/api/map", {{"region", "0,20,5,10"}}, 400, "outOfRange"},
        {"/api/map.png", {{"size", "10x10"}}, 400, "outOfRange"},
        {"/api/evening", {{"date", "tomorrow"}}, 400, "notADate"},
        {"/api/map", {{"time", "noon"}}, 400, "badValue"},
        {"/api/map", {{"colour", "red"}}, 400, "unknownParameter"},
        {"/api/map", {{"date", "2024-03-10"}, {"date", "2024-03-11"}}, 400, "unknownParameter"},
        {"/api/visible", {{"criterion", "kepler"}}, 400, "unknownCriterion"},
        {"/api/map", {{"resolution", "0.1"}}, 400, "tooBig"},
        {"/api/map.png", {{"size", "8000x4000"}}, 400, "tooBig"},
        {"/api/calendar", {{"criterion", "fcna"}, {"months", "36"}}, 400, "tooBig"},
        {"/api/nothing", {}, 404, "notFound"},
    };
    Recorder recorder;
    Api api(recordingBackend(recorder));
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + (c.query.empty() ? "" : c.query.front().first));
        const ApiResponse r = api.handle(c.path, c.query);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(nlohmann::json::parse(r.body).at("code"), c.code) << r.body;
    }
    // The program's refusals, by the parameter of the value it refused.
    for (const auto& [parameter, code] : std::vector<std::pair<std::string, std::string>>{
             {"name", "unknownPlace"}, {"country", "unknownPlace"}, {"date", "notADate"},
             {"year", "outOfRange"}, {"zone", "badValue"}}) {
        EXPECT_EQ(refusalCode(parameter), code) << parameter;
    }
}

// The grid of a map's region is the map command's: from the south-west
// corner every step up to the edges, across the 180 meridian when the east
// is below the west; a region narrower than a step is its corner.
TEST(WebApi, TheGridOfARegionIsTheMapCommands) {
    Recorder recorder;
    Backend backend = recordingBackend(recorder);
    std::vector<MapGrid> grids;
    backend.geoJson = [&grids](const MapRequest& q) {
        grids.push_back(q.grid);
        return std::string("{}");
    };
    Api api(std::move(backend));
    for (const char* region : {"-10.5,20.5,-7.5,23", "170,-30,-170,30", "0,0.5,0.5,0.9"})
        EXPECT_EQ(api.handle("/api/map", {{"region", region}, {"resolution", "5"}}).status, 200) << region;
    ASSERT_EQ(grids.size(), 3u);
    EXPECT_EQ(grids[0].rows(), 1u);
    EXPECT_EQ(grids[0].columns(), 1u);
    EXPECT_EQ(grids[0].latitude(0), 20.5);
    EXPECT_EQ(grids[0].longitude(0), -10.5);
    std::vector<double> pacific;
    for (std::size_t c = 0; c < grids[1].columns(); ++c) pacific.push_back(grids[1].longitude(c));
    EXPECT_EQ(pacific, (std::vector<double>{170, 175, 180, -175, -170}));
    EXPECT_EQ(grids[1].rows(), 13u);
    EXPECT_EQ(grids[2].rows() * grids[2].columns(), 1u);
}

TEST(WebApi, AnUnknownPathIsNotFound) {
    Recorder recorder;
    Api api(recordingBackend(recorder));
    EXPECT_EQ(api.handle("/api/nothing", {}).status, 404);
    EXPECT_EQ(api.handle("/api/map/../place", {}).status, 404);
}

TEST(WebApi, ThePlaceIsATypedRequestOfTheParameters) {
    Recorder recorder;
    Api api(recordingBackend(recorder));
    const ApiResponse r = api.handle("/api/place", {{"name", "Mecca"}, {"date", "2024-03-10"}, {"criterion", "12"},
                                                    {"time", "19:30"}, {"height", "250"}, {"country", "SA"}});
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "{\"ok\":1}");
    ASSERT_EQ(recorder.places.size(), 1u);
    const PlaceRequest& mecca = recorder.places[0];
    EXPECT_EQ(mecca.name, "Mecca");
    EXPECT_EQ(mecca.country, "SA");
    EXPECT_EQ(mecca.date, "2024-03-10");
    EXPECT_EQ(mecca.time, "19:30");
    EXPECT_EQ(mecca.criterion, yallopCriterion);
    EXPECT_EQ(mecca.heightMetres, 250);
    EXPECT_FALSE(mecca.latitude || mecca.longitude || mecca.zone);
    EXPECT_FALSE(recorder.hijri[0]);

    // Coordinates without a zone take the nearest town's.
    api.handle("/api/hijri", {{"lat", "21.4"}, {"lon", "39.8"}});
    EXPECT_TRUE(recorder.hijri.back());
    EXPECT_EQ(recorder.places.back().latitude, 21.4);
    EXPECT_EQ(recorder.places.back().longitude, 39.8);
    EXPECT_EQ(recorder.places.back().zone, "Asia/Riyadh");
    EXPECT_FALSE(recorder.places.back().name);
    api.handle("/api/place", {{"lat", "21.4"}, {"lon", "39.8"}, {"zone", "Etc/GMT-3"}});
    EXPECT_EQ(recorder.places.back().zone, "Etc/GMT-3");

    // A value the program refuses: 400, told by the parameter's name.
    recorder.refusal = [] {
        throw RequestError{"date: '2024-02-30' is not a date YYYY-MM-DD from 500 to 2100", "date"};
    };
    const ApiResponse bad = api.handle("/api/hijri", {{"lat", "1"}, {"lon", "2"}, {"date", "2024-02-30"}});
    EXPECT_EQ(bad.status, 400);
    EXPECT_EQ(bad.body, "{\"error\":\"date: '2024-02-30' is not a date YYYY-MM-DD from 500 to 2100\",\"parameter\":\"date\","
                        "\"code\":\"badValue\"}");
    // A failure of the program itself is the server's.
    recorder.refusal = [] { throw BackendFailure{"cannot read"}; };
    const ApiResponse failed = api.handle("/api/place", {{"lat", "1"}, {"lon", "3"}});
    EXPECT_EQ(failed.status, 500);
    EXPECT_EQ(failed.body, "{\"error\":\"cannot read\",\"code\":\"internal\"}");
    // Too much heavy work waiting: the request is to be asked again.
    recorder.refusal = [] { throw BackendBusy{"busy"}; };
    const ApiResponse busy = api.handle("/api/place", {{"lat", "1"}, {"lon", "4"}});
    EXPECT_EQ(busy.status, 503);
    EXPECT_EQ(busy.body, "{\"error\":\"busy\",\"code\":\"busy\"}");
}

// The place's crescent is that of its evening, or of its morning when the
// time says so; a clock time judges the evening. The crescent's members
// follow the report's own.
TEST(WebApi, ThePlacesCrescentIsOfTheEveningOrTheMorning) {
    Recorder recorder;
    Backend backend = recordingBackend(recorder);
    std::vector<bool> mornings;
    backend.crescent = [&mornings](const PlaceRequest&, bool morning) {
        mornings.push_back(morning);
        return std::string("\"zone\":{}");
    };
    Api api(std::move(backend));
    for (const auto& [time, morning] : std::vector<std::pair<std::string, bool>>{
             {"morning", true}, {"evening", false}, {"19:30", false}}) {
        SCOPED_TRACE(time);
        const ApiResponse r = api.handle("/api/place", {{"name", "Mecca"}, {"date", "2024-03-08"}, {"time", time}});
        EXPECT_EQ(r.body, "{\"ok\":1,\"zone\":{}}");
        EXPECT_EQ(mornings.back(), morning);
        EXPECT_EQ(recorder.places.back().time, time == "19:30" ? std::optional<std::string>(time) : std::nullopt);
    }
    EXPECT_EQ(mornings.size(), 3u);
}

// A criterion by its number or its word, as the commands take it; the list
// of the page's selector read from the program's table.
TEST(WebApi, TakesEachCriterionByNumberOrWord) {
    Recorder recorder;
    Api api(recordingBackend(recorder));
    for (const auto& [given, number] : std::vector<std::pair<std::string, int>>{
             {"12", 12}, {"yallop", 12}, {"Yallop", 12}, {"odeh", 14}, {"14", 14}, {"ilyas-c", 8}, {"9", 9}}) {
        SCOPED_TRACE(given);
        EXPECT_EQ(api.handle("/api/map", {{"date", "2024-03-10"}, {"criterion", given}}).body,
                  "{\"date\":\"2024-03-10\",\"criterion\":" + std::to_string(number) + "}");
        EXPECT_EQ(api.handle("/api/place", {{"name", "Mecca"}, {"criterion", given}}).status, 200);
        EXPECT_EQ(recorder.places.back().criterion, number);
    }
    const ApiResponse bad = api.handle("/api/place", {{"name", "Mecca"}, {"criterion", "kepler"}});
    EXPECT_EQ(bad.status, 400);
    EXPECT_EQ(bad.body, "{\"error\":\"criterion: not a criterion: 0 babylonian, 1 ibn-tariq, 2 fotheringham, "
                        "3 maunder, 4 indian-schoch, 5 bruin, 6 ilyas-a, 7 ilyas-b, 8 ilyas-c, 9 rgo-67, 10 saao, "
                        "11 shaukat, 12 yallop, 14 odeh, 15 umm-al-qura, 16 mabims, 17 uihc, 18 istanbul-1978, "
                        "19 danjon, 20 fcna\",\"parameter\":\"criterion\",\"code\":\"unknownCriterion\"}");
    const std::string list = api.handle("/api/criteria", {}).body;
    const nlohmann::json criteria = nlohmann::json::parse(list);
    const auto named = [](const nlohmann::json& c) {
        return std::vector<std::string>{c["id"], c["word"], c["name"]};
    };
    EXPECT_EQ(named(criteria.front()), (std::vector<std::string>{"0", "babylonian", "Babylonian"})) << list;
    EXPECT_EQ(named(criteria.at(12)), (std::vector<std::string>{"12", "yallop", "Yallop/SS"})) << list;
    EXPECT_EQ(named(criteria.at(13)), (std::vector<std::string>{"14", "odeh", "Odeh"})) << list;
    EXPECT_EQ(named(criteria.back()), (std::vector<std::string>{"20", "fcna", "FCNA"})) << list;
    EXPECT_EQ(list.find("schaefer"), std::string::npos) << list;
}

TEST(WebApi, TheEclipsesOfAYearAreTheBackends) {
    Recorder recorder;
    Api api(recordingBackend(recorder));
    EXPECT_EQ(api.handle("/api/eclipses", {{"year", "2024"}}).body, "[]");
    EXPECT_EQ(recorder.years, (std::vector<int>{2024}));
}

TEST(WebApi, IdenticalRequestsAreComputedOnce) {
    Recorder recorder;
    Api api(recordingBackend(recorder));
    const ApiResponse first = api.handle("/api/map", {{"date", "2024-03-10"}, {"criterion", "12"}});
    const ApiResponse again = api.handle("/api/map", {{"criterion", "12"}, {"date", "2024-03-10"}});
    EXPECT_EQ(recorder.maps, 1);
    EXPECT_EQ(again.body, first.body);
    EXPECT_EQ(again.contentType, "application/geo+json");
    api.handle("/api/map", {{"date", "2024-03-11"}, {"criterion", "12"}});
    api.handle("/api/map.png", {{"date", "2024-03-10"}, {"criterion", "12"}, {"size", "640x320"}});
    EXPECT_EQ(recorder.maps, 3);
    // A refusal is not kept: the backend is asked again.
    recorder.refusal = [] { throw RequestError{"name: 'X' is not in the atlas", "name"}; };
    EXPECT_EQ(api.handle("/api/place", {{"name", "X"}}).status, 400);
    EXPECT_EQ(api.handle("/api/place", {{"name", "X"}}).status, 400);
    EXPECT_EQ(recorder.places.size(), 2u);
}

// A request that leaves its moment to the clock is kept for that moment
// only: a place without its time is asked again once the second is past; a
// map without a date is of today's UT date.
TEST(WebApi, ARequestOfTheClocksMomentIsKeptForThatMomentOnly) {
    Recorder recorder;
    Api api(recordingBackend(recorder));
    const Query fixed{{"name", "Mecca"}, {"date", "2024-03-10"}, {"time", "19:00"}};
    api.handle("/api/place", fixed);
    api.handle("/api/place", {{"name", "Mecca"}});
    EXPECT_EQ(recorder.places.size(), 2u);
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    api.handle("/api/place", fixed);
    api.handle("/api/place", {{"name", "Mecca"}, {"date", "2024-03-10"}});
    api.handle("/api/place", {{"name", "Mecca"}});
    EXPECT_EQ(recorder.places.size(), 4u);
    const std::string today = isoUniversalNow().substr(0, 10);
    EXPECT_EQ(api.handle("/api/map", {{"criterion", "12"}}).body, "{\"date\":\"" + today + "\",\"criterion\":12}");
}

// Past UT midnight a map without a date is of the new day, computed anew,
// and a place without its moment is asked again; the given ones are kept.
TEST(WebApi, TodayIsTheClocksDayAcrossMidnight) {
    Recorder recorder;
    Backend backend = recordingBackend(recorder);
    std::string clock = "2024-03-10T23:59:59Z";
    backend.now = [&clock] { return clock; };
    Api api(std::move(backend));
    EXPECT_EQ(api.handle("/api/map", {{"criterion", "12"}}).body, "{\"date\":\"2024-03-10\",\"criterion\":12}");
    api.handle("/api/place", {{"name", "Mecca"}});
    api.handle("/api/map", {{"criterion", "12"}, {"date", "2024-03-10"}});
    EXPECT_EQ(recorder.maps, 1);
    clock = "2024-03-11T00:00:01Z";
    EXPECT_EQ(api.handle("/api/map", {{"criterion", "12"}}).body, "{\"date\":\"2024-03-11\",\"criterion\":12}");
    api.handle("/api/place", {{"name", "Mecca"}});
    api.handle("/api/map", {{"criterion", "12"}, {"date", "2024-03-10"}});
    EXPECT_EQ(recorder.maps, 2);
    EXPECT_EQ(recorder.places.size(), 2u);
}

// The first view's evening is of the clock's day when the request gives
// none, resolved before the cache: kept for that day, asked anew the next.
TEST(WebApi, TheFirstViewIsOfTheClocksDay) {
    Recorder recorder;
    Backend backend = recordingBackend(recorder);
    std::vector<MapRequest> asked;
    backend.evening = [&asked](const MapRequest& q) {
        asked.push_back(q);
        return "{\"requested\":\"" + *q.date + "\"}";
    };
    std::string clock = "2027-01-03T23:59:59Z";
    backend.now = [&clock] { return clock; };
    Api api(std::move(backend));
    EXPECT_EQ(api.handle("/api/evening", {{"criterion", "odeh"}, {"time", "morning"}}).body, "{\"requested\":\"2027-01-03\"}");
    EXPECT_TRUE(api.handle("/api/evening", {{"criterion", "odeh"}, {"time", "morning"}}).etag.empty());
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].criterion, odehCriterion);
    EXPECT_TRUE(asked[0].morning);
    EXPECT_FALSE(api.handle("/api/evening", {{"date", "2027-01-03"}, {"criterion", "odeh"}, {"time", "morning"}}).etag.empty());
    clock = "2027-01-04T00:00:01Z";
    EXPECT_EQ(api.handle("/api/evening", {{"criterion", "odeh"}, {"time", "morning"}}).body, "{\"requested\":\"2027-01-04\"}");
    EXPECT_EQ(asked.size(), 2u);
}

// A calendar is of the months from today's unless it says from when, six
// of them unless it says how many; coordinates take the nearest town's zone.
TEST(WebApi, TheMonthsAreATypedRequest) {
    Recorder recorder;
    Backend backend = recordingBackend(recorder);
    std::vector<CalendarMonthsRequest> asked;
    backend.calendar = [&asked](const CalendarMonthsRequest& q) {
        asked.push_back(q);
        return std::string("{}");
    };
    backend.now = [] { return std::string("2027-01-03T12:00:00Z"); };
    Api api(std::move(backend));
    EXPECT_TRUE(api.handle("/api/calendar", {{"criterion", "mabims"}, {"country", "MY"}}).etag.empty());
    EXPECT_FALSE(api.handle("/api/calendar", {{"criterion", "yallop"}, {"from", "2024-03-20"}, {"months", "24"},
                                              {"lat", "21.4"}, {"lon", "39.8"}})
                     .etag.empty());
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].from, "2027-01-03");
    EXPECT_EQ(asked[0].months, 6);
    EXPECT_EQ(asked[0].criterion, 16);
    EXPECT_EQ(asked[0].place.country, "MY");
    EXPECT_EQ(asked[1].from, "2024-03-20");
    EXPECT_EQ(asked[1].months, 24);
    EXPECT_EQ(asked[1].place.latitude, 21.4);
    EXPECT_EQ(asked[1].place.zone, "Asia/Riyadh");
}

TEST(WebApi, ConcurrentIdenticalRequestsWaitForOneComputation) {
    std::atomic<int> computed = 0;
    Recorder recorder;
    Backend backend = recordingBackend(recorder);
    backend.geoJson = [&](const MapRequest&) {
        ++computed;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return std::string("{}");
    };
    Api api(std::move(backend));
    std::vector<std::thread> clients;
    std::atomic<int> answered = 0;
    for (int i = 0; i < 8; ++i)
        clients.emplace_back([&] { answered += api.handle("/api/map", {{"date", "2024-03-10"}}).body == "{}"; });
    for (std::thread& t : clients) t.join();
    EXPECT_EQ(computed, 1);
    EXPECT_EQ(answered, 8);
}

TEST(WebApi, ErrorTextIsValidJsonWhateverTheInput) {
    EXPECT_EQ(errorJson("a \"b\" \\ c\n", {}, errorCode::internal),
              "{\"error\":\"a \\\"b\\\" \\\\ c\\n\",\"code\":\"internal\"}");
    EXPECT_EQ(errorJson("\xff\xfe", {}, errorCode::badValue), "{\"error\":\"bad request\",\"code\":\"badValue\"}");
    Recorder recorder;
    Api api(recordingBackend(recorder));
    const ApiResponse r = api.handle("/api/map", {{"\xff\"", "1"}});
    EXPECT_EQ(r.status, 400);
    EXPECT_EQ(r.body, "{\"error\":\"unknown parameter '?'\",\"parameter\":\"?\",\"code\":\"unknownParameter\"}");
}

TEST(ResponseCache, DropsTheLeastRecentlyUsedBeyondItsSize) {
    const auto answer = [](std::size_t size, char c) { return ApiResponse{200, "t", std::string(size, c)}; };
    const std::size_t entry = ResponseCache::heldBytes("a", answer(9, 'a'));
    ResponseCache cache(3 * entry);
    cache.store("a", answer(9, 'a'));
    cache.store("b", answer(9, 'b'));
    cache.store("c", answer(9, 'c'));
    EXPECT_EQ(cache.bytes(), 3 * entry);
    ASSERT_TRUE(cache.find("a"));  // now the most recent
    cache.store("d", answer(9, 'd'));
    EXPECT_FALSE(cache.find("b"));
    EXPECT_TRUE(cache.find("a"));
    EXPECT_TRUE(cache.find("c"));
    EXPECT_TRUE(cache.find("d"));
    cache.store("e", answer(4 * entry, 'e'));  // larger than the whole cache
    EXPECT_FALSE(cache.find("e"));
    cache.store("a", answer(entry + 9, 'A'));  // replaced, two entries' worth
    EXPECT_EQ(cache.find("a")->body, std::string(entry + 9, 'A'));
    EXPECT_LE(cache.bytes(), 3 * entry);
}

// The cache counts the memory its answers hold, not only their text: a body
// built with room to spare is kept without it, and each entry's key and
// nodes count.
TEST(ResponseCache, CountsWhatItsAnswersHold) {
    ResponseCache cache(1 << 20);
    std::string body(100, 'x');
    body.reserve(64 * 1024);
    cache.store("k", ApiResponse{200, "application/json", std::move(body)});
    EXPECT_LT(cache.find("k")->body.capacity(), 1000u);
    const auto computed = cache.findOrCompute("m", [&] {
        std::string roomy(100, 'y');
        roomy.reserve(64 * 1024);
        return ApiResponse{200, "application/json", std::move(roomy)};
    });
    EXPECT_LT(computed->body.capacity(), 1000u);
    EXPECT_GT(cache.bytes(), 2 * (1 + 100 + 16));
    EXPECT_LT(cache.bytes(), 2000u);
    // The gzipped body kept beside the plain one counts too.
    const ApiResponse plain{200, "application/json", std::string(100, 'z')};
    ApiResponse both = plain;
    both.gzipBody = std::string(5000, 'g');
    EXPECT_GT(ResponseCache::heldBytes("k", both) - ResponseCache::heldBytes("k", plain), 4900u);
}

}  // namespace
}  // namespace lunovis::web
