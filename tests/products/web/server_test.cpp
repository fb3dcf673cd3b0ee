// The server as `lunovis serve` starts it, on a free loopback port: the
// page's files, the API's answers beside the commands' own, a log line a
// request, and hostile requests each refused or dropped with the server
// still serving afterwards.
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/commands/commands.h"
#include "app/commands/serve_command.h"
#include "products/web/gzip.h"
#include "products/web/server.h"
#include "support/rig.h"

namespace lunovis::web {
namespace {

const std::filesystem::path dataDirectory = LUNOVIS_DATA_DIR;

// The server over a scratch working directory holding the starter towns,
// serving a copy of the page with two links beside its files: one to a file
// of the folder, one to a file out of it.
class ServerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        scratch = new test::ScratchDirectory;
        std::ostringstream out, err;
        const std::vector<std::string> words{"atlas", "--import", (dataDirectory / "cities.csv").string()};
        ASSERT_EQ(commands::runCommand(words, dataDirectory, out, err), 0) << err.str();
        api = new Api(commands::programBackend(dataDirectory));
        log = new std::ofstream(scratch->path() / "server.log");
        ServerSettings settings;
        settings.port = 0;
        settings.webDirectory = scratch->path() / "web";
        std::filesystem::copy(std::filesystem::path(LUNOVIS_SOURCE_DIR) / "web", settings.webDirectory);
        std::ofstream(scratch->path() / "secret.txt") << "not the page's\n";
        std::filesystem::create_symlink("../secret.txt", settings.webDirectory / "outside.txt");
        std::filesystem::create_symlink("style.css", settings.webDirectory / "inside.css");
        settings.timeoutSeconds = 1;
        server = makeWebServer(*api, settings, *log).release();
        std::string error;
        ASSERT_TRUE(server->bind(error)) << error;
        serving = new std::thread([] { server->serve(); });
    }
    static void TearDownTestSuite() {
        server->stop();
        serving->join();
        delete serving;
        delete server;
        delete log;
        delete api;
        delete scratch;
    }

    static httplib::Result get(const std::string& target) {
        httplib::Client client("127.0.0.1", server->port());
        client.set_read_timeout(30, 0);
        return client.Get(target.c_str());
    }

    // What a raw request gets back: the status line, or "" when the server
    // closed the connection without an answer.
    // A socket connected to the server, or -1.
    static int connectToServer() {
        const int s = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(server->port()));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return s;
        close(s);
        return -1;
    }

    static std::string rawStatus(const std::string& request) {
        const int s = connectToServer();
        if (s < 0) return "no connection";
        for (std::size_t sent = 0; sent < request.size();) {
            const ssize_t n = send(s, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) break;  // the server stopped reading: it has answered or dropped us
            sent += static_cast<std::size_t>(n);
        }
        std::string answer;
        char buffer[4096];
        for (ssize_t n; (n = recv(s, buffer, sizeof buffer, 0)) > 0;) {
            answer.append(buffer, static_cast<std::size_t>(n));
            if (answer.find("\r\n") != std::string::npos) break;
        }
        close(s);
        return answer.substr(0, answer.find("\r\n"));
    }

    static void expectServing() {
        const auto r = get("/api/criteria");
        ASSERT_TRUE(r) << "the server no longer answers";
        EXPECT_EQ(r->status, 200);
    }

    static std::string command(std::vector<std::string> words) {
        std::ostringstream out, err;
        EXPECT_EQ(commands::runCommand(words, dataDirectory, out, err), 0) << err.str();
        return out.str().substr(0, out.str().find('\n'));
    }

    static inline test::ScratchDirectory* scratch = nullptr;
    static inline Api* api = nullptr;
    static inline std::ofstream* log = nullptr;
    static inline WebServer* server = nullptr;
    static inline std::thread* serving = nullptr;
};

TEST_F(ServerTest, ServesThePageAndItsFiles) {
    const auto page = get("/");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_EQ(page->get_header_value("Content-Type"), "text/html; charset=utf-8");
    EXPECT_NE(page->body.find("<canvas id=\"map\""), std::string::npos);
    const auto script = get("/app.js");
    ASSERT_TRUE(script);
    EXPECT_EQ(script->status, 200);
    EXPECT_NE(script->get_header_value("Content-Type").find("javascript"), std::string::npos);
    EXPECT_EQ(get("/missing.js")->status, 404);
}

// Only the files of the page folder are served, by their plain names; a
// link within the folder is followed, one out of it is not.
TEST_F(ServerTest, OnlyThePagesFilesAreServed) {
    const struct {
        std::string target;
        std::string status;
    } cases[] = {
        {"/inside.css", "HTTP/1.1 200 OK"},
        {"/outside.txt", "HTTP/1.1 404 Not Found"},
        {"/index.html%00.png", "HTTP/1.1 400 Bad Request"},
        {"/%00", "HTTP/1.1 400 Bad Request"},
        {"/..%2f..%2fsecret.txt", "HTTP/1.1 400 Bad Request"},
        {"/app.js%2F", "HTTP/1.1 400 Bad Request"},
        {"/..%5csecret.txt", "HTTP/1.1 400 Bad Request"},
        {"/index.html%5C", "HTTP/1.1 400 Bad Request"},
        {"/..\\secret.txt", "HTTP/1.1 400 Bad Request"},
        {"/../secret.txt", "HTTP/1.1 404 Not Found"},
        {"/api/place?lat=21.45&lon=39.82&zone=Asia%2FRiyadh&date=2024-03-12&time=12:00", "HTTP/1.1 200 OK"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rawStatus("GET " + c.target + " HTTP/1.1\r\nHost: x\r\n\r\n"), c.status) << c.target;
    expectServing();
}

TEST_F(ServerTest, WrongMethodsAreRefusedAndRangesIgnored) {
    httplib::Client client("127.0.0.1", server->port());
    for (const auto& refused : {client.Post("/api/map", "", "text/plain"), client.Put("/index.html", "x", "text/plain"),
                                client.Delete("/index.html"), client.Options("/api/criteria")}) {
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->status, 405);
        EXPECT_EQ(refused->get_header_value("Allow"), "GET, HEAD");
    }
    const auto head = client.Head("/index.html");
    ASSERT_TRUE(head);
    EXPECT_EQ(head->status, 200);
    EXPECT_TRUE(head->body.empty());
    // A range asked is not served: the whole answer comes.
    for (const std::string target : {"/index.html", "/api/criteria"}) {
        const auto ranged = client.Get(target.c_str(), {{"Range", "bytes=0-9"}});
        ASSERT_TRUE(ranged);
        EXPECT_EQ(ranged->status, 200);
        EXPECT_EQ(ranged->body, get(target)->body);
        EXPECT_GT(ranged->body.size(), 10u);
    }
}

// The text of a gzip stream; "" when it is not one.
std::string gunzipped(const std::string& packed) {
    z_stream z{};
    if (inflateInit2(&z, 15 + 16) != Z_OK) return "";
    std::string text;
    char buffer[65536];
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    z.avail_in = static_cast<uInt>(packed.size());
    int done = Z_OK;
    while (done == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = sizeof buffer;
        done = inflate(&z, Z_NO_FLUSH);
        text.append(buffer, sizeof buffer - z.avail_out);
    }
    inflateEnd(&z);
    return done == Z_STREAM_END ? text : "";
}

// Answers that never change (a file, a given evening's map) are named by a
// tag and answered 304 to a client that holds them; one of the clock's
// moment is not kept at all.
TEST_F(ServerTest, LastingAnswersAreTaggedAndRevalidated) {
    httplib::Client client("127.0.0.1", server->port());
    client.set_read_timeout(30, 0);
    const struct {
        std::string target;
        std::string cacheControl;
    } cases[] = {
        {"/app.js", "no-cache"},
        {"/", "no-cache"},
        {"/api/map?date=2024-03-10&criterion=12&resolution=5", "public, max-age=86400"},
        {"/api/place?name=Mecca&date=2024-03-10&time=12:00", "public, max-age=86400"},
        {"/api/criteria", "public, max-age=86400"},
        {"/api/evening?date=2027-01-03&criterion=12", "public, max-age=86400"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        const auto first = client.Get(c.target.c_str());
        ASSERT_TRUE(first);
        EXPECT_EQ(first->status, 200);
        EXPECT_EQ(first->get_header_value("Cache-Control"), c.cacheControl);
        const std::string tag = first->get_header_value("ETag");
        ASSERT_TRUE(tag.size() > 2 && tag.front() == '"' && tag.back() == '"') << tag;
        for (const std::string& held : {tag, "\"other\", W/" + tag, std::string("*")}) {
            const auto again = client.Get(c.target.c_str(), {{"If-None-Match", held}});
            ASSERT_TRUE(again);
            EXPECT_EQ(again->status, 304) << held;
            EXPECT_TRUE(again->body.empty());
            EXPECT_EQ(again->get_header_value("ETag"), tag);
        }
        const auto changed = client.Get(c.target.c_str(), {{"If-None-Match", "\"other\""}});
        ASSERT_TRUE(changed);
        EXPECT_EQ(changed->status, 200);
        EXPECT_EQ(changed->body, first->body);
    }
    // Another evening, another tag.
    EXPECT_NE(get("/api/map?date=2024-03-11&criterion=12&resolution=5")->get_header_value("ETag"),
              get("/api/map?date=2024-03-10&criterion=12&resolution=5")->get_header_value("ETag"));
    // Today's map and the place now are the clock's.
    for (const std::string target : {"/api/map?resolution=5", "/api/place?name=Mecca", "/api/place?name=Mecca&date=2024-03-10"}) {
        const auto now = get(target);
        ASSERT_TRUE(now);
        EXPECT_EQ(now->status, 200) << target;
        EXPECT_EQ(now->get_header_value("Cache-Control"), "no-store") << target;
        EXPECT_FALSE(now->has_header("ETag")) << target;
    }
    const auto refused = get("/api/map?date=2024-02-30");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->get_header_value("Cache-Control"), "no-store");
    EXPECT_FALSE(refused->has_header("ETag"));
}

// Text goes gzipped to a client that takes it, and varies by what it takes;
// a picture goes as it is.
TEST_F(ServerTest, TextIsGzippedForClientsThatTakeIt) {
    httplib::Client client("127.0.0.1", server->port());
    client.set_read_timeout(30, 0);
    client.set_decompress(false);
    const struct {
        std::string target;
        std::string type;
        bool compressed;
    } cases[] = {
        {"/api/coastline", "application/geo+json", true},
        {"/api/map?date=2024-03-10&criterion=12&resolution=5", "application/geo+json", true},
        {"/api/criteria", "application/json; charset=utf-8", true},
        {"/api/places?q=mecc", "application/json; charset=utf-8", true},
        {"/api/map?date=2024-02-30", "application/json; charset=utf-8", true},
        {"/app.js", "text/javascript; charset=utf-8", true},
        {"/style.css", "text/css; charset=utf-8", true},
        {"/index.html", "text/html; charset=utf-8", true},
        {"/api/map.png?date=2024-03-10&size=640x320&resolution=5", "image/png", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        const auto plain = client.Get(c.target.c_str(), {{"Accept-Encoding", "identity"}});
        ASSERT_TRUE(plain);
        EXPECT_EQ(plain->get_header_value("Content-Type"), c.type);
        EXPECT_FALSE(plain->has_header("Content-Encoding"));
        for (const std::string accepted : {"gzip", "deflate, gzip;q=0.5", "*"}) {
            const auto packed = client.Get(c.target.c_str(), {{"Accept-Encoding", accepted}});
            ASSERT_TRUE(packed);
            EXPECT_EQ(packed->get_header_value("Content-Type"), c.type);
            if (!c.compressed) {
                EXPECT_FALSE(packed->has_header("Content-Encoding"));
                EXPECT_FALSE(packed->has_header("Vary"));
                EXPECT_EQ(packed->body, plain->body);
                continue;
            }
            EXPECT_EQ(packed->get_header_value("Content-Encoding"), "gzip") << accepted;
            EXPECT_EQ(packed->get_header_value("Vary"), "Accept-Encoding");
            EXPECT_EQ(gunzipped(packed->body), plain->body) << accepted;
            if (plain->body.size() > 1000) {
                EXPECT_LT(packed->body.size(), plain->body.size() / 2);
            }
            if (plain->has_header("ETag")) {
                EXPECT_NE(packed->get_header_value("ETag"), plain->get_header_value("ETag"));
            }
        }
        EXPECT_EQ(plain->has_header("Vary"), c.compressed);
        const auto refused = client.Get(c.target.c_str(), {{"Accept-Encoding", "gzip;q=0"}});
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->body, plain->body);
    }
}

// A gzipped answer is compressed once and kept: asked again, the same bytes
// come without compressing anything.
TEST_F(ServerTest, AGzippedAnswerIsCompressedOnce) {
    httplib::Client client("127.0.0.1", server->port());
    client.set_read_timeout(30, 0);
    client.set_decompress(false);
    for (const std::string target : {"/api/map?date=2024-05-08&criterion=12&resolution=2", "/api/coastline", "/app.js"}) {
        SCOPED_TRACE(target);
        const auto first = client.Get(target.c_str(), {{"Accept-Encoding", "gzip"}});
        ASSERT_TRUE(first);
        const std::size_t compressed = gzippedCount();
        const auto again = client.Get(target.c_str(), {{"Accept-Encoding", "gzip"}});
        ASSERT_TRUE(again);
        EXPECT_EQ(gzippedCount(), compressed);
        EXPECT_EQ(again->get_header_value("Content-Encoding"), "gzip");
        EXPECT_EQ(again->body, first->body);
        EXPECT_EQ(gunzipped(again->body), get(target)->body);
    }
}

TEST_F(ServerTest, ThePlaceAndTheHijriDateAreTheCommandsOwnJson) {
    const auto place = get("/api/place?name=Mecca&date=2024-03-10&time=12:00&criterion=12");
    ASSERT_TRUE(place);
    EXPECT_EQ(place->status, 200);
    // The summary's own JSON, the crescent's members added at its end.
    const std::string summary = command({"summary", "--place", "Mecca", "--date", "2024-03-10", "--time", "12:00",
                                         "--criterion", "12", "--json"});
    ASSERT_TRUE(summary.ends_with('}'));
    EXPECT_EQ(place->body.substr(0, summary.size() - 1), summary.substr(0, summary.size() - 1));
    EXPECT_EQ(place->body[summary.size() - 1], ',');
    const auto hijri = get("/api/hijri?lat=21.45&lon=39.82&date=2024-03-12&time=12:00");
    ASSERT_TRUE(hijri);
    // Coordinates alone: the zone of the nearest town, Mecca's.
    EXPECT_EQ(hijri->body, command({"hijri", "--lat", "21.45", "--lon", "39.82", "--date", "2024-03-12", "--time", "12:00",
                                    "--zone", "Asia/Riyadh", "--json"}));
    const auto refused = get("/api/place?name=Lost%20City%20of%20Atlantis");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 400);
    EXPECT_NE(refused->body.find("\"parameter\":\"name\""), std::string::npos);
    EXPECT_NE(refused->body.find("\"code\":\"unknownPlace\""), std::string::npos);
    // The program's refusals are told by the parameter's name.
    const auto noDate = get("/api/place?name=Mecca&date=2024-02-30");
    ASSERT_TRUE(noDate);
    EXPECT_EQ(noDate->status, 400);
    EXPECT_EQ(noDate->body,
              "{\"error\":\"date: '2024-02-30' is not a date YYYY-MM-DD from 500 to 2100\",\"parameter\":\"date\","
              "\"code\":\"notADate\"}");
    const auto noYear = get("/api/eclipses?year=3000");
    ASSERT_TRUE(noYear);
    EXPECT_EQ(noYear->status, 400);
    EXPECT_EQ(noYear->body, "{\"error\":\"year: '3000' is not a whole number from 500 to 2100\",\"parameter\":\"year\","
                            "\"code\":\"outOfRange\"}");
}

// The crescent of a place under every criterion, and in the morning under
// those that judge it: the zone, the quantity and the best time that
// `map --places` gives the same position, and the path of its sky picture.
TEST_F(ServerTest, ThePlacesCrescentIsTheMapsAtThatPosition) {
    const std::filesystem::path list = scratch->path() / "mecca.csv";
    std::ofstream(list) << "name,latitude,longitude\nMecca,21.4266,39.8256\n";
    const auto criteria = nlohmann::json::parse(get("/api/criteria")->body);
    std::vector<std::pair<std::string, bool>> cases;
    for (const auto& c : criteria) {
        cases.emplace_back(c.at("id").get<std::string>(), false);
        if (c.at("morning").get<bool>()) cases.emplace_back(c.at("id").get<std::string>(), true);
    }
    for (const auto& [criterion, morning] : cases) {
        const std::string date = morning ? "2024-03-08" : "2024-03-11";
        SCOPED_TRACE(criterion + (morning ? " morning" : " evening"));
        const auto place = get("/api/place?lat=21.4266&lon=39.8256&date=" + date + "&criterion=" + criterion +
                               "&time=" + (morning ? "morning" : "evening"));
        ASSERT_TRUE(place);
        ASSERT_EQ(place->status, 200) << place->body;
        const auto answer = nlohmann::json::parse(place->body);
        std::vector<std::string> words{"map", "--date", date, "--criterion", criterion, "--places", list.string(), "--json"};
        if (morning) words.push_back("--morning");
        std::ostringstream out, err;
        ASSERT_EQ(commands::runCommand(words, dataDirectory, out, err), 0) << err.str();
        const auto map = nlohmann::json::parse(out.str());
        EXPECT_EQ(answer.at("judged"), nlohmann::json({{"evening", date}, {"morning", morning}}));
        EXPECT_EQ(answer.at("zone").at("letter"), map.at("zone"));
        EXPECT_EQ(answer.at("zone").at("class"), map.at("visibilityClass").at("number"));
        const std::string symbol = criterion == "12" ? "q" : criterion == "14" ? "V" : "";
        if (symbol.empty()) {
            EXPECT_EQ(answer.at("quantity"), nlohmann::json::parse(R"({"symbol":null,"value":null})"));
        } else {
            EXPECT_EQ(answer.at("quantity").at("symbol"), symbol);
            EXPECT_EQ(answer.at("quantity").at("value"), map.at(symbol == "q" ? "yallopQ" : "odehV"));
        }
        ASSERT_TRUE(map.contains("bestTime"));
        EXPECT_EQ(answer.at("bestTime").at("utc"), map.at("bestTime").at("utc"));
        EXPECT_EQ(answer.at("bestTime").at("moonAzimuth"), map.at("moonAzimuthAtBestTime"));
        EXPECT_EQ(answer.at("bestTime").at("moonAltitude"), map.at("moonAltitudeAtBestTime"));
        EXPECT_EQ(answer.at("sky"), "/api/sky.png?lat=21.4266&lon=39.8256&date=" + date + "&time=" +
                                        (morning ? "morning" : "evening") + "&criterion=" + criterion);
    }
    // No best time where the Sun does not set, nor where the Moon sets
    // first (rises after the Sun in the morning).
    const struct {
        std::string query, zone;
    } none[] = {
        {"lat=80&lon=20&date=2024-06-21&criterion=12", "noSunset"},
        {"lat=10&lon=-50&date=2027-01-07&criterion=12", "moonSetsFirst"},
        {"name=Mecca&date=2024-03-11&criterion=odeh&time=morning", "conjunctionBeforeSunrise"},
    };
    for (const auto& c : none) {
        SCOPED_TRACE(c.query);
        const auto answer = nlohmann::json::parse(get("/api/place?" + c.query)->body);
        EXPECT_EQ(answer.at("bestTime"), nullptr);
        EXPECT_EQ(answer.at("zone").at("zone"), c.zone);
    }
    // The morning of a criterion that judges only evenings is refused.
    const auto ilyas = get("/api/place?name=Mecca&date=2024-03-08&criterion=8&time=morning");
    ASSERT_TRUE(ilyas);
    EXPECT_EQ(ilyas->status, 400);
    EXPECT_EQ(nlohmann::json::parse(ilyas->body).at("parameter"), "time");
}

// The first view: the evening nearest the date with a crescent to see
// somewhere, the date's own, the coming one or the last one when nearer;
// each found evening's map has the zones it names.
TEST_F(ServerTest, TheFirstViewIsTheNearestEveningWithACrescent) {
    const struct {
        std::string query, date, relation;
    } cases[] = {
        // Before the new moon of 2027-01-07: the evening after it.
        {"date=2027-01-03&criterion=12", "2027-01-08", "coming"},
        {"date=2027-01-08&criterion=yallop", "2027-01-08", "this"},
        // A fortnight on, the last evening of the old lunation is nearer.
        {"date=2027-01-24&criterion=odeh", "2027-01-22", "last"},
        // The old crescent: its last morning before that new moon.
        {"date=2027-01-10&criterion=12&time=morning", "2027-01-07", "last"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        const auto r = get("/api/evening?" + c.query);
        ASSERT_TRUE(r);
        ASSERT_EQ(r->status, 200) << r->body;
        const auto answer = nlohmann::json::parse(r->body);
        EXPECT_EQ(answer.at("requested"), c.query.substr(5, 10));
        EXPECT_EQ(answer.at("date"), c.date);
        EXPECT_EQ(answer.at("relation"), c.relation);
        ASSERT_FALSE(answer.at("zones").empty());
        EXPECT_EQ(answer.at("zones").front(), "A");
        const std::string criterion = c.query.substr(c.query.find("criterion=") + 10, c.query.find("&time") - c.query.find("criterion=") - 10);
        const std::string time = c.query.ends_with("morning") ? "&time=morning" : "";
        const auto map = nlohmann::json::parse(get("/api/map?resolution=2&date=" + c.date + "&criterion=" + criterion + time)->body);
        EXPECT_EQ(answer.at("conjunction"), map.at("map").at("conjunction"));
        std::vector<std::string> zones;
        for (const auto& feature : map.at("features"))
            if (feature.at("properties").at("class").get<int>() > 0) zones.push_back(feature.at("properties").at("zone"));
        EXPECT_EQ(answer.at("zones"), nlohmann::json(zones));
    }
    const auto unknown = get("/api/evening?date=2027-01-03&criterion=kepler");
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->status, 400);
    const auto outside = get("/api/evening?date=3000-01-01");
    ASSERT_TRUE(outside);
    EXPECT_EQ(outside->status, 400);
    EXPECT_EQ(nlohmann::json::parse(outside->body).at("parameter"), "date");
}

// Where the crescent is seen, in words: the countries and largest places of
// each visible zone, each place in the zone the map gives its position.
TEST_F(ServerTest, WhereTheCrescentIsSeenIsTheMapsZonesInWords) {
    const auto r = get("/api/visible?date=2024-03-11&criterion=yallop&limit=3");
    ASSERT_TRUE(r);
    ASSERT_EQ(r->status, 200) << r->body;
    const auto answer = nlohmann::json::parse(r->body);
    EXPECT_EQ(answer.at("date"), "2024-03-11");
    EXPECT_EQ(answer.at("criterion").at("word"), "yallop");
    EXPECT_EQ(answer.at("time"), "evening");
    const auto& zones = answer.at("zones");
    ASSERT_FALSE(zones.empty());
    EXPECT_EQ(zones.front().at("letter"), "A");
    std::set<std::string> countries;
    for (const auto& zone : zones) {
        SCOPED_TRACE(zone.at("letter").get<std::string>());
        EXPECT_GT(zone.at("class").get<int>(), 0);
        EXPECT_LE(zone.at("cities").size(), 3u);
        for (const auto& country : zone.at("countries")) EXPECT_TRUE(countries.insert(country).second) << country;
        for (const auto& city : zone.at("cities")) {
            char position[64];
            std::snprintf(position, sizeof position, "lat=%.4f&lon=%.4f", city.at("latitude").get<double>(),
                          city.at("longitude").get<double>());
            const auto place = nlohmann::json::parse(
                get("/api/place?" + std::string(position) + "&date=2024-03-11&time=18:00&criterion=12")->body);
            EXPECT_EQ(place.at("zone").at("letter"), zone.at("letter")) << city.at("name");
        }
    }
    EXPECT_TRUE(countries.contains("SA"));
    // The old crescent's mornings are told as well; a criterion without
    // mornings is refused.
    const auto morning = nlohmann::json::parse(get("/api/visible?date=2024-03-08&criterion=12&time=morning")->body);
    EXPECT_EQ(morning.at("time"), "morning");
    EXPECT_FALSE(morning.at("zones").empty());
    EXPECT_EQ(get("/api/visible?date=2024-03-08&criterion=8&time=morning")->status, 400);
}

// The months from the one that holds a date are the calendar command's,
// under a rule judged where its entry says or at the place given.
TEST_F(ServerTest, TheMonthsAreTheCalendarCommands) {
    const auto lines = [](std::vector<std::string> words) {
        std::ostringstream out, err;
        EXPECT_EQ(commands::runCommand(words, dataDirectory, out, err), 0) << err.str();
        std::vector<nlohmann::json> months;
        std::istringstream text(out.str());
        for (std::string line; std::getline(text, line);) months.push_back(nlohmann::json::parse(line));
        return months;
    };
    const auto ummAlQura = lines({"calendar", "--hijri-year", "1445", "--criterion", "umm-al-qura", "--json"});
    const auto yallop = lines({"calendar", "--hijri-year", "1445", "--to-hijri-year", "1446", "--criterion", "yallop",
                               "--lat", "21.45", "--lon", "39.82", "--zone", "Asia/Riyadh", "--json"});
    const struct {
        std::string query;
        std::vector<nlohmann::json> months;
    } cases[] = {
        // Ramadan 1445 began on 2024-03-11: 2024-03-20 lies in it.
        {"criterion=umm-al-qura&from=2024-03-20&months=3", {ummAlQura.begin() + 8, ummAlQura.begin() + 11}},
        {"criterion=yallop&from=2024-07-10&lat=21.45&lon=39.82", {yallop.begin() + 12, yallop.begin() + 18}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        const auto r = get("/api/calendar?" + c.query);
        ASSERT_TRUE(r);
        ASSERT_EQ(r->status, 200) << r->body;
        const auto answer = nlohmann::json::parse(r->body);
        EXPECT_EQ(answer.at("months"), nlohmann::json(c.months));
    }
    EXPECT_EQ(nlohmann::json::parse(get("/api/calendar?criterion=uihc&from=2024-03-20")->body).at("judgedAt"), "globe");
    for (const auto& [query, parameter] : std::vector<std::pair<std::string, std::string>>{
             {"from=2024-03-20", "criterion"},
             {"criterion=yallop&from=2024-03-20", "lat"},
             {"criterion=umm-al-qura&lat=21&lon=39", "lat"},
             {"criterion=mabims&country=ZZ", "country"},
             {"criterion=fcna&from=2101-01-01", "from"},
             {"criterion=fcna&from=2024-02-30", "from"},
         }) {
        SCOPED_TRACE(query);
        const auto r = get("/api/calendar?" + query);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 400);
        EXPECT_EQ(nlohmann::json::parse(r->body).at("parameter"), parameter) << r->body;
    }
}

// The sky of a place at the best time is the sky command's picture of that
// moment, on either screen; a place without a sunset has none.
TEST_F(ServerTest, TheSkyAtTheBestTimeIsTheSkyCommandsPicture) {
    const auto place = nlohmann::json::parse(
        get("/api/place?lat=21.4266&lon=39.8256&date=2024-03-08&time=morning&criterion=odeh")->body);
    const std::string best = place.at("bestTime").at("utc");
    for (const std::string size : {"640x480", "800x600"}) {
        SCOPED_TRACE(size);
        const auto sky = get(place.at("sky").get<std::string>() + "&size=" + size);
        ASSERT_TRUE(sky);
        ASSERT_EQ(sky->status, 200) << sky->body;
        EXPECT_EQ(sky->get_header_value("Content-Type"), "image/png");
        const std::filesystem::path file = scratch->path() / "sky.png";
        std::vector<std::string> words{"sky", "--lat", "21.4266", "--lon", "39.8256", "--zone", "Asia/Riyadh", "--date",
                                       best.substr(0, 10), "--time", best.substr(11, 8), "--ut", "--png", file.string()};
        if (size == "800x600") words.push_back("--svga=800");
        command(words);
        std::ifstream written(file, std::ios::binary);
        const std::string picture((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
        EXPECT_TRUE(sky->body == picture) << sky->body.size() << " bytes, the command's " << picture.size();
    }
    const auto polar = get("/api/sky.png?lat=80&lon=20&date=2024-06-21");
    ASSERT_TRUE(polar);
    EXPECT_EQ(polar->status, 400);
    EXPECT_EQ(nlohmann::json::parse(polar->body).at("parameter"), "date");
    EXPECT_EQ(nlohmann::json::parse(polar->body).at("code"), "noSunset");
}

TEST_F(ServerTest, TheMapTheTownsAndTheEclipses) {
    const auto map = get("/api/map?date=2024-03-10&criterion=12&resolution=2");
    ASSERT_TRUE(map);
    EXPECT_EQ(map->status, 200);
    EXPECT_EQ(map->get_header_value("Content-Type"), "application/geo+json");
    EXPECT_TRUE(map->body.starts_with("{\"type\":\"FeatureCollection\""));
    EXPECT_NE(map->body.find("\"letter\":\"A\""), std::string::npos);
    EXPECT_NE(map->body.find("\"conjunction\":{\"utc\":\"2024-03-10T09:00:17Z\",\"td\":\"2024-03-10T09:01"), std::string::npos);

    // The old crescent on the morning of 2024-03-08 under Yallop; the
    // morning is Yallop's and Odeh's only.
    const auto morning = get("/api/map?date=2024-03-08&criterion=12&time=morning&resolution=5");
    ASSERT_TRUE(morning);
    EXPECT_NE(morning->body.find("\"morning\":true"), std::string::npos);
    EXPECT_NE(morning->body.find("\"letter\":\"A\""), std::string::npos);
    const auto ilyas = get("/api/map?date=2024-03-08&criterion=8&time=morning&resolution=5");
    ASSERT_TRUE(ilyas);
    EXPECT_EQ(ilyas->status, 400);
    EXPECT_NE(ilyas->body.find("\"parameter\":\"time\""), std::string::npos);

    const auto image = get("/api/map.png?date=2024-03-10&size=640x320&resolution=2");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->get_header_value("Content-Type"), "image/png");
    ASSERT_GT(image->body.size(), 24u);
    EXPECT_EQ(image->body.substr(1, 3), "PNG");
    const auto be32 = [&](std::size_t at) {
        return static_cast<unsigned char>(image->body[at]) << 24 | static_cast<unsigned char>(image->body[at + 1]) << 16 |
               static_cast<unsigned char>(image->body[at + 2]) << 8 | static_cast<unsigned char>(image->body[at + 3]);
    };
    EXPECT_EQ(be32(16), 640);
    EXPECT_GT(be32(20), 320);  // the map 320 high, the title and the legend beneath

    // The gazetteer, found as a user types: accents and case aside, the most
    // populous first.
    const auto mecca = get("/api/places?q=mecc&limit=3");
    ASSERT_TRUE(mecca);
    EXPECT_TRUE(mecca->body.starts_with("[{\"name\":\"Mecca\",\"asciiName\":\"Mecca\",\"country\":\"SA\"")) << mecca->body;
    EXPECT_NE(mecca->body.find("\"zone\":\"Asia/Riyadh\""), std::string::npos);
    EXPECT_NE(get("/api/places?q=zurich")->body.find("\"name\":\"Z\xC3\xBCrich\""), std::string::npos);
    EXPECT_EQ(get("/api/places?q=qqqxz")->body, "[]");
    const auto eclipses = get("/api/eclipses?year=2024");
    ASSERT_TRUE(eclipses);
    EXPECT_TRUE(eclipses->body.starts_with("[{"));
    EXPECT_NE(eclipses->body.find("2024-04-08"), std::string::npos);
    EXPECT_NE(get("/api/coastline")->body.find("MultiLineString"), std::string::npos);
}

// The zones of a region from the API are those of `map --geojson` over the
// same region (the map's header aside), across the 180 meridian too.
TEST_F(ServerTest, TheZonesOfARegionAreTheMapCommands) {
    for (const std::string region : {"-10.5,20.5,-7.5,23", "150,-50,-120,30"}) {
        SCOPED_TRACE(region);
        const auto map = get("/api/map?date=2024-03-10&criterion=12&resolution=1&region=" + region);
        ASSERT_TRUE(map);
        ASSERT_EQ(map->status, 200) << map->body;
        std::string zones = map->body;
        const std::size_t header = zones.find("\"map\":"), features = zones.find("\"features\":");
        ASSERT_TRUE(header != std::string::npos && features != std::string::npos);
        zones.erase(header, features - header);
        const std::filesystem::path file = scratch->path() / "region.geojson";
        command({"map", "--date", "2024-03-10", "--criterion", "12", "--resolution", "1", "--region=" + region,
                 "--geojson", file.string()});
        std::ifstream written(file);
        std::stringstream text;
        text << written.rdbuf();
        EXPECT_EQ(zones, text.str());
        EXPECT_NE(zones.find("\"letter\":"), std::string::npos);
    }
}

TEST_F(ServerTest, HostileRequestsAreRefusedOrDroppedAndTheServerGoesOn) {
    const std::string megabyte(1 << 20, 'a');
    const std::vector<std::string> requests = {
        "GET /../../../etc/passwd HTTP/1.1\r\nHost: x\r\n\r\n",
        "GET /%2e%2e/%2e%2e/etc/passwd HTTP/1.1\r\nHost: x\r\n\r\n",
        "GET /..%2f..%2fetc%2fpasswd HTTP/1.1\r\nHost: x\r\n\r\n",
        "GET /api/../../etc/passwd HTTP/1.1\r\nHost: x\r\n\r\n",
        "GET /%00 HTTP/1.1\r\nHost: x\r\n\r\n",
        "GET /api/map?q=" + megabyte + " HTTP/1.1\r\nHost: x\r\n\r\n",
        "GET /api/map HTTP/1.1\r\nHost: x\r\nX-Big: " + megabyte + "\r\n\r\n",
        "GET /api/map?resolution=1e308 HTTP/1.1\r\nHost: x\r\n\r\n",
        "GET /api/map?resolution=NaN HTTP/1.1\r\nHost: x\r\n\r\n",
        "GET /api/map.png?size=-640x-320 HTTP/1.1\r\nHost: x\r\n\r\n",
        "GET /api/map.png?size=99999999999x99999999999 HTTP/1.1\r\nHost: x\r\n\r\n",
        "GET /api/place?lat=%ff%fe&lon=1 HTTP/1.1\r\nHost: x\r\n\r\n",
        "GET /api/place?lat=1&lon=1&zone=..%2F..%2Fetc HTTP/1.1\r\nHost: x\r\n\r\n",
        "GET /api/eclipses?year=-99999999999999999999 HTTP/1.1\r\nHost: x\r\n\r\n",
        "POST /api/map HTTP/1.1\r\nHost: x\r\nContent-Length: 10000000\r\n\r\n" + megabyte,
        "DELETE /index.html HTTP/1.1\r\nHost: x\r\n\r\n",
        std::string("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03", 11) + std::string(300, '\x00'),
        "NONSENSE\r\n\r\n",
    };
    for (const std::string& request : requests) {
        const std::string status = rawStatus(request);
        const bool refused = status.size() >= 12 && status.starts_with("HTTP/1.1 4");
        EXPECT_TRUE(refused || status.empty()) << request.substr(0, 60) << " -> " << status;
        expectServing();
    }
}

TEST_F(ServerTest, ASlowClientIsDroppedWhileOthersAreServed) {
    const int s = connectToServer();
    ASSERT_GE(s, 0);
    const std::string half = "GET /api/criteria HTTP/1.1\r\nHost: x\r\n";
    ASSERT_EQ(send(s, half.data(), half.size(), MSG_NOSIGNAL), static_cast<ssize_t>(half.size()));
    expectServing();
    // The server's timeout is a second: it closes the connection, at most
    // with a refusal.
    timeval wait{5, 0};
    setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    char buffer[256];
    const auto start = std::chrono::steady_clock::now();
    const ssize_t n = recv(s, buffer, sizeof buffer, 0);
    const std::string answer(buffer, static_cast<std::size_t>(std::max<ssize_t>(n, 0)));
    EXPECT_TRUE(n <= 0 || answer.starts_with("HTTP/1.1 4")) << answer;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
    close(s);
    expectServing();
}

// Small answers on a kept-alive connection come at once (no write held
// back for the client's acknowledgement), and requests sent together are
// each answered, in order.
TEST_F(ServerTest, AKeptAliveConnectionIsAnsweredAtOnceAndInOrder) {
    httplib::Client client("127.0.0.1", server->port());
    client.set_keep_alive(true);
    ASSERT_TRUE(client.Get("/api/criteria"));
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(client.Get("/api/criteria"));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));

    const int s = connectToServer();
    const std::string both = "GET /api/criteria HTTP/1.1\r\nHost: x\r\n\r\nGET /api/eclipses?year=2024 HTTP/1.1\r\nHost: x\r\n\r\n";
    ASSERT_EQ(send(s, both.data(), both.size(), MSG_NOSIGNAL), static_cast<ssize_t>(both.size()));
    timeval wait{5, 0};
    setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    std::string answers;
    char buffer[65536];
    for (ssize_t n; answers.find("2024-04-08") == std::string::npos && (n = recv(s, buffer, sizeof buffer, 0)) > 0;)
        answers.append(buffer, static_cast<std::size_t>(n));
    close(s);
    const std::size_t first = answers.find("HTTP/1.1 200"), second = answers.find("HTTP/1.1 200", first + 1);
    ASSERT_NE(second, std::string::npos) << answers.substr(0, 200);
    EXPECT_LT(answers.find("\"babylonian\""), second);
    EXPECT_GT(answers.find("2024-04-08"), second);
}

// Hundreds of connections opened and left silent take no client's turn.
TEST_F(ServerTest, IdleConnectionsLeaveOthersServed) {
    std::vector<int> idle;
    for (int i = 0; i < 300; ++i) {
        const int s = connectToServer();
        ASSERT_GE(s, 0);
        idle.push_back(s);
    }
    const auto start = std::chrono::steady_clock::now();
    expectServing();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    for (const int s : idle) close(s);
}

// A header sent a byte at a time, each within the timeout, is dropped once
// the header time is out all the same.
TEST_F(ServerTest, AHeaderTricklingInIsDroppedAtTheHeaderTime) {
    const int s = connectToServer();
    ASSERT_GE(s, 0);
    const std::string header = "GET /api/criteria HTTP/1.1\r\nHost: x\r\nX-Slow: " + std::string(100, 'y');
    const auto start = std::chrono::steady_clock::now();
    bool dropped = false;
    for (const char c : header) {
        if (send(s, &c, 1, MSG_NOSIGNAL) != 1) {
            dropped = true;
            break;
        }
        pollfd fd{s, POLLIN, 0};
        if (poll(&fd, 1, 100) > 0) {  // the server closed the connection (or refused the request)
            dropped = true;
            break;
        }
    }
    close(s);
    EXPECT_TRUE(dropped);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
    expectServing();
}

TEST_F(ServerTest, EveryRequestIsLoggedOnOneLine) {
    ASSERT_TRUE(get("/api/places?q=LOGGED"));
    std::string found;
    for (int i = 0; i < 100 && found.empty(); ++i) {
        std::ifstream in(scratch->path() / "server.log");
        for (std::string line; std::getline(in, line);)
            if (line.find("/api/places?q=LOGGED") != std::string::npos) found = line;
        if (found.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_NE(found.find(" 127.0.0.1 GET /api/places?q=LOGGED 200 "), std::string::npos) << found;
    EXPECT_TRUE(found.ends_with("ms")) << found;
}

// What a client sending opening at once, then trickle a byte every 100 ms,
// receives until the server closes the connection (or 6 s pass), and how
// long the server took to close it.
struct Trickled {
    std::string received;
    bool closed = false;
    std::chrono::milliseconds taken{};
};

Trickled trickle(int port, const std::string& opening, const std::string& trickle) {
    Trickled t;
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(s);
        return t;
    }
    const auto start = std::chrono::steady_clock::now();
    send(s, opening.data(), opening.size(), MSG_NOSIGNAL);
    for (std::size_t next = 0; !t.closed && std::chrono::steady_clock::now() - start < std::chrono::seconds(6);) {
        if (next < trickle.size() && send(s, &trickle[next++], 1, MSG_NOSIGNAL) != 1) t.closed = true;
        pollfd fd{s, POLLIN, 0};
        if (!t.closed && poll(&fd, 1, 100) > 0) {
            char buffer[65536];
            const ssize_t n = recv(s, buffer, sizeof buffer, 0);
            if (n <= 0) t.closed = true;
            else t.received.append(buffer, static_cast<std::size_t>(n));
        }
    }
    t.taken = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    close(s);
    return t;
}

// A client that goes silent after an answer, or sends a body slowly, is
// dropped once the server's times are out (a second here), not held while
// it keeps sending; a GET that says it has a body is refused and its
// connection closed, so the body is never answered as a request of its own.
TEST_F(ServerTest, SilentAndSlowClientsAreDroppedInTime) {
    const std::string smuggled = "GET /app.js HTTP/1.1\r\nHost: x\r\n\r\n";
    const struct {
        std::string name, opening, trickled;
        std::string answer;  // the status line of the only answer; "" for none or a refusal 4xx
    } cases[] = {
        {"silent after an answer", "GET /api/criteria HTTP/1.1\r\nHost: x\r\n\r\n", "", "HTTP/1.1 200 OK"},
        {"a POST's body a byte at a time", "POST /api/map HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n\r\n",
         std::string(100, 'x'), ""},
        {"a GET's body a byte at a time", "GET /api/criteria HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n\r\n",
         std::string(100, 'x'), "HTTP/1.1 400 Bad Request"},
        {"a GET's body that is a request",
         "GET /api/criteria HTTP/1.1\r\nHost: x\r\nContent-Length: " + std::to_string(smuggled.size()) + "\r\n\r\n" + smuggled, "",
         "HTTP/1.1 400 Bad Request"},
        {"a GET's chunked body", "GET /api/criteria HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n",
         "22\r\n" + smuggled + "\r\n0\r\n\r\n", "HTTP/1.1 400 Bad Request"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Trickled t = trickle(server->port(), c.opening, c.trickled);
        EXPECT_TRUE(t.closed);
        EXPECT_LT(t.taken, std::chrono::milliseconds(2500));
        const std::string status = t.received.substr(0, t.received.find("\r\n"));
        if (c.answer.empty()) {
            EXPECT_TRUE(status.empty() || status.starts_with("HTTP/1.1 4")) << status;
        } else {
            EXPECT_EQ(status, c.answer);
        }
        EXPECT_EQ(t.received.find("HTTP/1.1", 1), std::string::npos) << "a second answer";
    }
    expectServing();
}

// A server of its own for a test, on a free loopback port, stopped (its
// requests finished) when the test ends.
class TestServer {
public:
    TestServer(Api& api, ServerSettings settings) {
        settings.port = 0;
        settings.webDirectory = std::filesystem::path(LUNOVIS_SOURCE_DIR) / "web";
        server_ = makeWebServer(api, settings, log_);
        std::string error;
        if (server_->bind(error)) serving_ = std::thread([this] { server_->serve(); });
        else ADD_FAILURE() << error;
    }
    ~TestServer() {
        server_->stop();
        if (serving_.joinable()) serving_.join();
    }
    int port() const { return server_->port(); }

private:
    std::ostringstream log_;
    std::unique_ptr<WebServer> server_;
    std::thread serving_;
};

// The head of the answer the server sends on socket s within the time: its
// status line and headers, "" when nothing came; its body is read and
// dropped.
std::string answerHead(int s, std::chrono::milliseconds within) {
    std::string answer;
    const auto end = std::chrono::steady_clock::now() + within;
    const auto whole = [&] {
        const std::size_t head = answer.find("\r\n\r\n");
        if (head == std::string::npos) return false;
        const std::size_t length = answer.find("\r\nContent-Length: ");
        return length > head || answer.size() >= head + 4 + std::stoul(answer.substr(length + 18));
    };
    char buffer[4096];
    while (!whole()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        pollfd fd{s, POLLIN, 0};
        if (left.count() <= 0 || poll(&fd, 1, static_cast<int>(left.count())) <= 0) break;
        const ssize_t n = recv(s, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        answer.append(buffer, static_cast<std::size_t>(n));
    }
    return answer.substr(0, answer.find("\r\n\r\n"));
}

int connectTo(int port) {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return s;
    close(s);
    return -1;
}

// Past the connections the server holds, one more is answered 503 with
// Retry-After at once, while the connections it holds are still served;
// once some close, new ones are taken again.
TEST(WebServer, ConnectionsPastTheLimitAreRefusedAtOnce) {
    Api api{Backend{}};
    ServerSettings settings;
    settings.connections = 4;
    settings.timeoutSeconds = 3;
    const TestServer server(api, settings);
    const std::string request = "GET /api/criteria HTTP/1.1\r\nHost: x\r\n\r\n";
    const int admitted = connectTo(server.port());
    ASSERT_GE(admitted, 0);
    ASSERT_EQ(send(admitted, request.data(), request.size(), MSG_NOSIGNAL), static_cast<ssize_t>(request.size()));
    ASSERT_TRUE(answerHead(admitted, std::chrono::seconds(2)).starts_with("HTTP/1.1 200"));
    std::vector<int> silent;
    for (int i = 0; i < 3; ++i) silent.push_back(connectTo(server.port()));
    for (int i = 0; i < 3; ++i) {
        const int surplus = connectTo(server.port());
        ASSERT_GE(surplus, 0);
        send(surplus, request.data(), request.size(), MSG_NOSIGNAL);
        const auto start = std::chrono::steady_clock::now();
        const std::string head = answerHead(surplus, std::chrono::seconds(2));
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
        EXPECT_TRUE(head.starts_with("HTTP/1.1 503")) << head;
        EXPECT_NE(head.find("\r\nRetry-After: 1"), std::string::npos) << head;
        close(surplus);
    }
    ASSERT_EQ(send(admitted, request.data(), request.size(), MSG_NOSIGNAL), static_cast<ssize_t>(request.size()));
    EXPECT_TRUE(answerHead(admitted, std::chrono::seconds(2)).starts_with("HTTP/1.1 200"));
    close(admitted);
    for (const int s : silent) close(s);
    // Their threads see them closed and let them go.
    std::string head;
    for (int i = 0; i < 20 && !head.starts_with("HTTP/1.1 200"); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const int s = connectTo(server.port());
        send(s, request.data(), request.size(), MSG_NOSIGNAL);
        head = answerHead(s, std::chrono::seconds(2));
        close(s);
    }
    EXPECT_TRUE(head.starts_with("HTTP/1.1 200")) << head;
}

// With the map engine busy on a large picture and one more waiting for it,
// the next map is refused 503 with Retry-After at once, and a cheap request
// is answered meanwhile; the pictures taken are made.
TEST(WebServer, MapsPastTheQueueAreRefusedWhileCheapRequestsAreAnswered) {
    Api api(commands::programBackend(dataDirectory, 1));
    const TestServer server(api, ServerSettings{});
    const auto picture = [&](const std::string& date) {
        httplib::Client client("127.0.0.1", server.port());
        client.set_read_timeout(60, 0);
        return client.Get(("/api/map.png?date=" + date + "&size=4096x2048&resolution=0.25").c_str());
    };
    using Clock = std::chrono::steady_clock;
    Clock::time_point firstMade;
    int first = 0, second = 0;  // their statuses
    std::thread running([&] {
        const auto made = picture("2024-03-10");
        first = made ? made->status : -1;
        firstMade = Clock::now();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    std::thread waiting([&] {
        const auto made = picture("2024-03-11");
        second = made ? made->status : -1;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(150));

    // The next map is refused once both wait or run.  A slow build (the
    // sanitizers') may take a while to bring them there, so another map is
    // asked until one is refused (each of another evening: an identical one
    // would join the same work); one let in instead waits its turn and keeps
    // the queue full, its client giving up after a second.
    int refusedStatus = 0;
    std::string retryAfter;
    Clock::time_point asked, refusedAt;
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    for (int day = 12; day <= 28 && Clock::now() < deadline; ++day) {
        httplib::Client probe("127.0.0.1", server.port());
        probe.set_read_timeout(1, 0);
        asked = Clock::now();
        const auto answer = probe.Get(
            ("/api/map.png?date=2024-03-" + std::to_string(day) + "&size=4096x2048&resolution=0.25").c_str());
        refusedAt = Clock::now();
        if (answer && answer->status == 503) {
            refusedStatus = answer->status;
            retryAfter = answer->get_header_value("Retry-After");
            break;
        }
    }
    httplib::Client client("127.0.0.1", server.port());
    const auto cheap = client.Get("/api/criteria");
    const auto cheapAt = Clock::now();
    running.join();
    waiting.join();

    EXPECT_EQ(refusedStatus, 503);
    EXPECT_EQ(retryAfter, "1");
    EXPECT_LT(refusedAt - asked, std::chrono::seconds(1));
    ASSERT_TRUE(cheap);
    EXPECT_EQ(cheap->status, 200);
    EXPECT_LT(cheapAt - refusedAt, std::chrono::seconds(1));
    EXPECT_LT(cheapAt, firstMade) << "the first picture was made before the others were asked: the test proves nothing";
    EXPECT_EQ(first, 200);
    EXPECT_EQ(second, 200);
}

// A map refused busy tells the client when to ask again.
TEST(WebServer, ABusyRefusalSaysWhenToAskAgain) {
    Backend backend;
    backend.png = [](const MapRequest&) -> std::string { throw BackendBusy{"busy"}; };
    Api api(std::move(backend));
    std::ostringstream log;
    ServerSettings settings;
    settings.port = 0;
    settings.webDirectory = std::filesystem::path(LUNOVIS_SOURCE_DIR) / "web";
    const auto server = makeWebServer(api, settings, log);
    std::string error;
    ASSERT_TRUE(server->bind(error)) << error;
    std::thread serving([&] { server->serve(); });
    httplib::Client client("127.0.0.1", server->port());
    const auto busy = client.Get("/api/map.png?date=2024-03-10");
    server->stop();
    serving.join();
    ASSERT_TRUE(busy);
    EXPECT_EQ(busy->status, 503);
    EXPECT_EQ(busy->get_header_value("Retry-After"), "1");
}

}  // namespace
}  // namespace lunovis::web
