// The commands' places and time zones: the gazetteer behind the atlas, the
// zones of the system's tz database, and "now" read from the UT clock.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/commands/commands.h"
#include "app/commands/serve_command.h"
#include "products/web/api.h"
#include "settings/preferences.h"
#include "support/atlas_file.h"
#include "support/command_run.h"
#include "support/rig.h"

namespace lunovis {
namespace {

using test::command;
using test::Outcome;

// The JSON text of a field: a string with its quotes, a number, a word or a
// flat object; "" when the output has none.
std::string field(const std::string& json, const std::string& name) {
    const std::regex shape("\"" + name + R"(":("[^"]*"|\{[^}]*\}|[^,}]*))");
    std::smatch found;
    return std::regex_search(json, found, shape) ? found[1].str() : "";
}

std::string shown(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& w : words) text += w + " ";
    return text;
}

TEST(CommandZones, TheZoneDecidesTheOffsetAndTheSummerTimeOfTheDate) {
    test::ScratchDirectory dir;
    const struct Case {
        std::vector<std::string> words;
        std::string offset, summer, zone;
    } cases[] = {
        // The preferences' rule (the fourth Sunday of March) would add the
        // summer hour; the zone's begins on the last Sunday, the 31st.
        {{"--place", "London", "--date", "2024-03-27", "--time", "21:00"}, "+00:00", "false", "Europe/London"},
        {{"--place", "London", "--date", "2024-04-01", "--time", "21:00"}, "+01:00", "true", "Europe/London"},
        {{"--place", "AUCKLAND", "--date", "2024-01-11", "--time", "21:00"}, "+13:00", "true", "Pacific/Auckland"},
        {{"--place", "ANCHORAGE", "--date", "2024-03-20", "--time", "21:00"}, "-08:00", "true", "America/Anchorage"},
        {{"--lat", "27.7", "--lon", "85.3", "--zone", "Asia/Kathmandu", "--date", "2024-03-20"}, "+05:45", "false",
         "Asia/Kathmandu"},
        {{"--place", "Birmingham", "--country", "US", "--date", "2024-01-15", "--time", "12:00"}, "-06:00", "false",
         "America/Chicago"},
        // A moment in UT: the offset of that instant (00:30 UT is 01:30 BST).
        {{"--place", "London", "--date", "2024-07-01", "--time", "00:30", "--ut"}, "+01:00", "true", "Europe/London"},
        // A fixed zone as far as Kiritimati's, and --tz over a gazetteer zone.
        {{"--lat", "1.87", "--lon", "-157.4", "--tz", "14", "--date", "2024-07-01"}, "+14:00", "false", "null"},
        {{"--place", "London", "--tz", "2", "--date", "2024-07-01"}, "+02:00", "false", "null"},
        // Coordinates: a new place with the zone of its longitude.
        {{"--place", "London", "--lat", "40", "--lon", "31", "--date", "2024-07-01"}, "+02:00", "false", "null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(shown(c.words));
        std::vector<std::string> words{"summary", "--json"};
        words.insert(words.end(), c.words.begin(), c.words.end());
        const Outcome run = command(words);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(field(run.out, "utcOffset"), "\"" + c.offset + "\"");
        EXPECT_EQ(field(run.out, "summerTimeActive"), c.summer);
        EXPECT_EQ(field(run.out, "zone"), c.zone == "null" ? c.zone : "\"" + c.zone + "\"");
    }
    // London's sunset on 2024-03-27 in GMT: 18:27 for the gazetteer's
    // London at 25 m.
    const Outcome london = command({"summary", "--json", "--place", "London", "--date", "2024-03-27", "--time", "21:00"});
    EXPECT_NE(field(london.out, "sunset").find("18:27:"), std::string::npos) << field(london.out, "sunset");
    // The day summer time begins at 01:00 UT: the times of the day are those
    // of the clock at the moment given (the Moon rises at 01:59 BST, 00:59
    // UT), each instant in JSON with the offset in force then.
    const Outcome change = command({"summary", "--json", "--place", "London", "--date", "2024-03-31", "--time", "21:00"});
    EXPECT_EQ(field(change.out, "moonrise"), R"({"utc":"2024-03-31T00:59:25Z","local":"2024-03-31T00:59:25+00:00"})");
    EXPECT_EQ(field(change.out, "sunset"), R"({"utc":"2024-03-31T18:33:54Z","local":"2024-03-31T19:33:54+01:00"})");
}

TEST(CommandZones, AnAtlasTownTakesTheZoneOfTheGazetteersPlaceItIs) {
    test::ScratchDirectory dir;
    ASSERT_EQ(command({"atlas", "--import", std::string(LUNOVIS_DATA_DIR) + "/cities.csv"}).status, 0);
    const Outcome london = command({"summary", "--json", "--place", "LONDON", "--date", "2024-03-27", "--time", "21:00"});
    ASSERT_EQ(london.status, 0) << london.err;
    EXPECT_EQ(field(london.out, "zone"), "\"Europe/London\"");
    EXPECT_EQ(field(london.out, "utcOffset"), "\"+00:00\"");
    EXPECT_EQ(field(london.out, "latitude"), "51.500000");  // the atlas town's
    EXPECT_EQ(london.err, "");                              // an atlas town has no namesakes
    // A town of another name: the zone of the nearest place when that keeps
    // the town's standard time.
    {
        std::ofstream csv("towns.csv");
        csv << "MY OBSERVATORY,UK,51.6,-0.1,0,50,1\nODD CLOCK,UK,51.6,-0.1,5,50,0\nAT SEA,UK,55,3,0,0,1\n";
    }
    ASSERT_EQ(command({"atlas", "--import", "towns.csv"}).status, 0);
    const struct {
        const char* town;
        const char* zone;
        const char* summer;  // without a zone the preferences' rule, from the fourth Sunday of March
    } towns[] = {{"GREENWICH", "\"Europe/London\"", "false"},
                 {"MY OBSERVATORY", "\"Europe/London\"", "false"},
                 {"ODD CLOCK", "null", "false"},
                 {"AT SEA", "null", "true"}};
    for (const auto& t : towns) {
        const Outcome run = command({"summary", "--json", "--place", t.town, "--date", "2024-03-27", "--time", "21:00"});
        EXPECT_EQ(field(run.out, "zone"), t.zone) << t.town;
        EXPECT_EQ(field(run.out, "summerTimeActive"), t.summer) << t.town;
    }
    // A new place of a town's name keeps nothing of the town.
    const Outcome newYork = command({"summary", "--json", "--place", "NEW YORK", "--lat", "1", "--lon", "2"});
    EXPECT_EQ(field(newYork.out, "zone"), "null");
    EXPECT_EQ(field(newYork.out, "utcOffset"), "\"+00:00\"");
    EXPECT_EQ(field(newYork.out, "heightMetres"), "0");
}

TEST(CommandZones, TypedNamesFindTheGazetteersPlaces) {
    test::ScratchDirectory dir;
    const struct {
        const char* typed;
        const char* name;
        const char* zone;
    } cases[] = {
        {"sao paulo", "São Paulo", "America/Sao_Paulo"},
        {"N'Djamena", "N'Djamena", "Africa/Ndjamena"},
        {"ndjamena", "N'Djamena", "Africa/Ndjamena"},
        {"Zürich", "Zürich", "Europe/Zurich"},
        {"Mecca", "Mecca", "Asia/Riyadh"},
    };
    for (const auto& c : cases) {
        const Outcome run = command({"hijri", "--json", "--place", c.typed});
        ASSERT_EQ(run.status, 0) << c.typed << ": " << run.err;
        const std::string gazetteer = run.out.substr(run.out.find("\"gazetteer\""));
        EXPECT_EQ(field(gazetteer, "name"), std::string("\"") + c.name + "\"") << c.typed;
        EXPECT_EQ(field(gazetteer, "zone"), std::string("\"") + c.zone + "\"") << c.typed;
    }
}

TEST(CommandZones, ANameSeveralPlacesShareTakesTheMostPopulousAndSaysWhich) {
    test::ScratchDirectory dir;
    const Outcome england = command({"summary", "--json", "--place", "Birmingham", "--date", "2024-01-15"});
    ASSERT_EQ(england.status, 0) << england.err;
    EXPECT_EQ(england.err,
              "lunovis: --place 'Birmingham': Birmingham, England, GB (984333 inhabitants), the most populous of 4 "
              "places of that name; --country CODE chooses, --list shows them\n");
    EXPECT_EQ(field(england.out, "namesakes"), "4");  // and Cartersville, Georgia, by another name
    EXPECT_EQ(field(england.out, "region"), "\"England\"");
    EXPECT_EQ(field(england.out, "name"), "\"BIRMINGHAM\"");
    const Outcome alabama = command({"summary", "--json", "--place", "birmingham", "--country", "us"});
    EXPECT_NE(alabama.err.find("Birmingham, Alabama, US (212461 inhabitants), the most populous of 3 places of that "
                               "name in US"),
              std::string::npos)
        << alabama.err;
    EXPECT_EQ(field(alabama.out, "region"), "\"Alabama\"");
    // One place of that name: nothing said.
    EXPECT_EQ(command({"summary", "--place", "Kathmandu"}).err, "");
}

// A place below sea level keeps its height, the gazetteer's or the one
// given, down to the shore of the Dead Sea and a little below.
TEST(CommandPlaces, HeightsGoBelowSeaLevel) {
    test::ScratchDirectory dir;
    EXPECT_EQ(field(command({"summary", "--json", "--place", "Baku"}).out, "heightMetres"), "-23");
    const struct {
        const char* height;
        int status;
        const char* shown;
    } cases[] = {{"-430", 0, "-430"}, {"-500", 0, "-500"}, {"9999", 0, "9999"}, {"-501", 2, ""}, {"10000", 2, ""}};
    for (const auto& c : cases) {
        const Outcome run = command({"summary", "--json", "--lat", "31.5", "--lon", "35.5", "--height", c.height});
        EXPECT_EQ(run.status, c.status) << c.height << run.err;
        EXPECT_EQ(field(run.out, "heightMetres"), c.shown) << c.height;
    }
}

TEST(CommandZones, ListShowsThePlacesANameMayMean) {
    test::ScratchDirectory dir;
    const Outcome all = command({"summary", "--place", "Birmingham", "--list", "--json"});
    ASSERT_EQ(all.status, 0) << all.err;
    std::vector<std::string> lines;
    std::istringstream in(all.out);
    for (std::string line; std::getline(in, line);) lines.push_back(field(line, "region"));
    EXPECT_EQ(lines, (std::vector<std::string>{"\"England\"", "\"Alabama\"", "\"Michigan\"", "\"Georgia\""}));
    // A beginning of names lists the names that begin so.
    const Outcome begun = command({"sky", "--place", "Birmingh", "--list", "--country", "US"});
    EXPECT_EQ(begun.status, 0);
    EXPECT_NE(begun.out.find("Alabama"), std::string::npos);
    EXPECT_EQ(begun.out.find("England"), std::string::npos);
    const Outcome none = command({"summary", "--place", "Xqzzy", "--list"});
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.out, "");
    EXPECT_EQ(none.err, "lunovis: no place 'Xqzzy' in the atlas TOWNS.DAT or the gazetteer\n");
}

// The moment of the command's JSON as its "utc" or its "local" instant
// shows it, in seconds of their day count.
std::int64_t shownMoment(const std::string& json, const std::string& which) {
    std::smatch parts;
    const std::string moment = field(json, "moment");
    if (!std::regex_search(moment, parts, std::regex("\"" + which + R"(":"(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2}):(\d{2}))")))
        return 0;
    std::tm t{};
    t.tm_year = std::stoi(parts[1]) - 1900;
    t.tm_mon = std::stoi(parts[2]) - 1;
    t.tm_mday = std::stoi(parts[3]);
    t.tm_hour = std::stoi(parts[4]);
    t.tm_min = std::stoi(parts[5]);
    t.tm_sec = std::stoi(parts[6]);
    return timegm(&t);
}

TEST(CommandZones, NowIsTheUniversalClockInThePlacesZoneWhateverTheMachinesZone) {
    test::ScratchDirectory dir;
    const auto run = [](const std::string& arguments) {
        const std::string line = "TZ=Asia/Tokyo " + std::string(LUNOVIS_BINARY) + " " + arguments + " >out.txt 2>err.txt";
        EXPECT_EQ(std::system(line.c_str()), 0) << arguments;
        std::ifstream in("out.txt");
        std::string json;
        std::getline(in, json);
        return json;
    };
    const auto universalNow = [] {
        return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    };
    const std::int64_t before = universalNow();
    const std::string mecca = run("summary --place Mecca --json");
    const std::string universal = run("summary --lat 21.42 --lon 39.83 --tz 3 --ut --json");
    const std::string fixed = run("summary --lat 21.42 --lon 39.83 --tz 3 --json");
    const std::int64_t after = universalNow();
    for (const std::string& json : {mecca, universal, fixed}) {
        EXPECT_GE(shownMoment(json, "utc"), before) << json;
        EXPECT_LE(shownMoment(json, "utc"), after) << json;
        EXPECT_GE(shownMoment(json, "local"), before + 3 * 3600) << json;
        EXPECT_LE(shownMoment(json, "local"), after + 3 * 3600) << json;
    }
}

// An atlas written on the screens: its town and the default city in code
// page 437 ("BOGOT\xA0" shows BOGOTá).
void writeCodePageAtlas() {
    ASSERT_TRUE(test::writeAtlasFile({test::town("BOGOT\xA0"), test::town("GREENWICH")}));
    Preferences prefs = factoryPreferences();
    prefs.defaultCity = "BOGOT\xA0";
    const PreferencesRecord record = encodePreferences(prefs, 2026);
    ASSERT_TRUE(platform::replaceFile(preferencesFileName, record));
}

// Every output is UTF-8 and holds a name as given, as the gazetteer has it,
// or as TOWNS.DAT and DEFAULTS.LV hold it (code page 437), decoded.
TEST(CommandNames, EveryOutputShowsTheNameInUtf8) {
    test::ScratchDirectory dir;
    writeCodePageAtlas();
    const struct Case {
        std::vector<std::string> words;
        std::string shown;  // a part of the output
    } cases[] = {
        {{"summary", "--json", "--place", "café", "--lat", "10", "--lon", "10"}, R"({"place":{"name":"café",)"},
        {{"summary", "--place", "café", "--lat", "10", "--lon", "10"}, "\n  Name              café\n"},
        {{"summary", "--json", "--place", "Zürich", "--lat", "47.4", "--lon", "8.5"}, R"({"place":{"name":"Zürich",)"},
        {{"hijri", "--place", "東京", "--lat", "35.7", "--lon", "139.7"}, "\n  Name              東京\n"},
        // 11 characters in 20 bytes: within the 15 characters of a name.
        {{"summary", "--json", "--place", "مكة المكرمة", "--lat", "21.4", "--lon", "39.8"},
         R"({"place":{"name":"مكة المكرمة",)"},
        // A place of the gazetteer: its names and region as it has them.
        {{"summary", "--place", "São Paulo"}, "\n    Name                 São Paulo\n"},
        {{"summary", "--place", "São Paulo"}, "\n    Region               São Paulo\n"},
        {{"summary", "--json", "--place", "Bogota", "--country", "CO"}, R"("gazetteer":{"name":"Bogotá",)"},
        // The town of the atlas, by its name as typed, and the default city.
        {{"summary", "--json", "--place", "bogotá"}, R"({"place":{"name":"bogotá","latitude":10.500000,)"},
        {{"summary", "--json"}, R"({"place":{"name":"BOGOTá","latitude":10.500000,)"},
        {{"summary"}, "\n  Name              BOGOTá\n"},
        {{"atlas", "--list", "--json"}, R"({"name":"BOGOTá","country":"NOWHERE",)"},
        {{"atlas", "--list"}, "\nName              BOGOTá\n"},
        {{"summary", "--place", "Bogotá", "--list", "--json"}, R"({"source":"TOWNS.DAT","name":"BOGOTá",)"},
        {{"map", "--places", "gazetteer", "--json"}, "\n{\"name\":\"São Paulo, BR\","},
        {{"map", "--places", "gazetteer"}, "\nPlace            Bogotá, CO\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(shown(c.words));
        std::vector<std::string> words = c.words;
        if (words.front() != "atlas" && !std::count(words.begin(), words.end(), "--list"))
            words.insert(words.end(), {"--date", "2024-03-11"});
        const Outcome run = command(words);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_NE(("\n" + run.out).find(c.shown), std::string::npos) << run.out.substr(0, 400);
    }
    // The table of the map, and the web's report of a place.
    ASSERT_EQ(command({"map", "--date", "2024-03-11", "--places", "gazetteer", "--csv", "places.csv"}).status, 0);
    std::ifstream in("places.csv");
    const std::string table{std::istreambuf_iterator<char>(in), {}};
    EXPECT_NE(table.find("\n\"Bogotá, CO\",4.609700,"), std::string::npos);
    web::Api api(commands::programBackend(LUNOVIS_DATA_DIR));
    const web::ApiResponse report = api.handle("/api/place", {{"name", "Zürich"}, {"lat", "47.4"}, {"lon", "8.5"}});
    EXPECT_EQ(report.status, 200) << report.body;
    EXPECT_EQ(report.body.rfind(R"({"place":{"name":"Zürich",)", 0), 0u) << report.body;
}

// The web server judges under its own options, the factory preferences,
// whatever DEFAULTS.LV its working directory holds.
TEST(WebServer, TakesItsOwnOptionsNotThoseOfTheWorkingDirectory) {
    test::ScratchDirectory dir;
    const web::Query map{{"date", "2024-03-11"}, {"criterion", "yallop"}, {"resolution", "10"}};
    const web::Query place{{"lat", "21.4"}, {"lon", "39.8"}, {"date", "2024-03-11"}, {"time", "18:00"},
                           {"criterion", "yallop"}};
    web::Api factory(commands::programBackend(LUNOVIS_DATA_DIR));
    const web::ApiResponse factoryMap = factory.handle("/api/map", map);
    const web::ApiResponse factoryPlace = factory.handle("/api/place", place);
    ASSERT_EQ(factoryMap.status, 200) << factoryMap.body;
    ASSERT_EQ(factoryPlace.status, 200) << factoryPlace.body;
    EXPECT_NE(factoryMap.body.find("\"Yallop/SS\""), std::string::npos) << factoryMap.body.substr(0, 400);

    Preferences prefs = factoryPreferences();
    prefs.yallopMoment = storedYallopMoment(YallopMoment::sunFiveDown);
    prefs.topocentric = 0;
    prefs.refraction = 0;
    ASSERT_TRUE(platform::replaceFile(preferencesFileName, encodePreferences(prefs, 2026)));
    web::Api api(commands::programBackend(LUNOVIS_DATA_DIR));
    EXPECT_EQ(api.handle("/api/map", map).body, factoryMap.body);
    EXPECT_EQ(api.handle("/api/place", place).body, factoryPlace.body);
}

// The page's search box: the beginnings of all names, else the names the
// text may be a mistyping of.
TEST(WebServer, PlaceSearchFindsOtherNamesAndMistypings) {
    web::Api api(commands::programBackend(LUNOVIS_DATA_DIR));
    const struct {
        const char* typed;
        const char* first;
    } cases[] = {
        {"makka", R"([{"name":"Mecca",)"},
        {"مكة", R"([{"name":"Mecca",)"},
        {"Jakrta", R"([{"name":"Jakarta",)"},
    };
    for (const auto& c : cases) {
        const web::ApiResponse found = api.handle("/api/places", {{"q", c.typed}, {"limit", "3"}});
        EXPECT_EQ(found.status, 200) << c.typed;
        EXPECT_TRUE(found.body.starts_with(c.first)) << c.typed << ": " << found.body.substr(0, 200);
    }
}

// A name the gazetteer lacks: the places a few letters away.  A name whose
// likeliest place is not its most populous says so.
TEST(CommandZones, AMistypedNameSuggestsThePlacesItMayMean) {
    test::ScratchDirectory dir;
    const Outcome mistyped = command({"summary", "--place", "Jakrta"});
    EXPECT_NE(mistyped.status, 0);
    EXPECT_NE(mistyped.err.find("(did you mean 'Jakarta, Jakarta, ID'"), std::string::npos) << mistyped.err;
    const Outcome victoria = command({"summary", "--place", "Victoria", "--date", "2024-01-15"});
    ASSERT_EQ(victoria.status, 0) << victoria.err;
    EXPECT_NE(victoria.err.find("Victoria, British Columbia, CA (289625 inhabitants), the likeliest of "), std::string::npos)
        << victoria.err;
}

// A new place's name has at most 15 characters, however many bytes.
TEST(CommandNames, ANewPlacesNameIsCountedInCharacters) {
    test::ScratchDirectory dir;
    std::string fifteen;
    for (int i = 0; i < 15; ++i) fifteen += "é";
    const Outcome longest = command({"summary", "--json", "--place", fifteen, "--lat", "1", "--lon", "1"});
    ASSERT_EQ(longest.status, 0) << longest.err;
    EXPECT_EQ(field(longest.out, "name"), "\"" + fifteen + "\"");
    const Outcome tooLong = command({"summary", "--place", fifteen + "e", "--lat", "1", "--lon", "1"});
    EXPECT_EQ(tooLong.status, 2);
    EXPECT_EQ(tooLong.err, "lunovis summary: --place: the name of a new place has 1 to 15 characters\n");
}

// JSON stays UTF-8 whatever bytes a name holds: a name of Latin-1 bytes and
// one with a tab, from a file of places.
TEST(CommandNames, JsonIsUtf8WhateverTheNameHolds) {
    test::ScratchDirectory dir;
    std::ofstream("places.csv") << "Bogot\xE1,4.6,-74.1\nTab\there,4.6,-74.1\n";
    const Outcome run = command({"map", "--date", "2024-03-11", "--places", "places.csv", "--json"});
    ASSERT_EQ(run.status, 0) << run.err;
    std::istringstream lines(run.out);
    std::vector<std::string> names;
    for (std::string line; std::getline(lines, line);) names.push_back(nlohmann::json::parse(line).at("name"));
    EXPECT_EQ(names, (std::vector<std::string>{"Bogot\uFFFD", "Tab\there"}));
    EXPECT_NE(run.out.find(R"({"name":"Tab\there",)"), std::string::npos);
}

// The screens show the town and the default city in code page 437, as the
// interactive program always has.
TEST(CommandNames, TheScreensShowTheCodePageName) {
    test::ScratchDirectory dir;
    writeCodePageAtlas();
    const std::string line = std::string(LUNOVIS_BINARY) +
                             " --frontend=headless --clock=2026-12-22T10:11:12 --keys='{SPACE}1' --screen=place.txt"
                             " </dev/null >out.txt 2>err.txt";
    ASSERT_EQ(std::system(line.c_str()), 0);
    const auto screen = test::fileLines("place.txt");
    ASSERT_EQ(screen.size(), 25u);
    // The place line and, beside it, the atlas's list with its pointer.
    EXPECT_TRUE(std::any_of(screen.begin(), screen.end(), [](const std::string& row) {
        return row.find("Current Place = BOGOTá ") != std::string::npos && row.find("BOGOTá          <<") != std::string::npos;
    }));
}

}  // namespace
}  // namespace lunovis
