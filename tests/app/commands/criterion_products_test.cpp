// Every entry of the criterion table through every product: the summary,
// the map's places, table and zones, the Hijri search, the web API's
// report and list take the criterion and show its name, its quantity and
// its zones as its entry says; a criterion that is never judged is refused
// by each of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/commands/serve_command.h"
#include "products/web/api.h"
#include "visibility/criteria.h"
#include "support/command_run.h"
#include "support/rig.h"

namespace lunovis {

// A test's name: the criterion's number and word.
void PrintTo(const CriterionEntry& c, std::ostream* out) { *out << int(c.number) << " " << c.word; }

namespace {

using nlohmann::json;

// The evening after the conjunction of 2024 March 10: the crescent is seen
// in the west and not in the east.
constexpr const char* date = "2024-03-11";
const std::vector<std::string> mecca = {"--lat", "21.4225", "--lon", "39.8262", "--tz", "3", "--date", date,
                                        "--time", "12:00"};

std::vector<std::string> words(std::vector<std::string> first, const std::vector<std::string>& then) {
    first.insert(first.end(), then.begin(), then.end());
    return first;
}

// The CSV's cells of one line.
std::vector<std::string> cells(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string cell; std::getline(in, cell, ',');) out.push_back(cell);
    if (!line.empty() && line.back() == ',') out.emplace_back();
    return out;
}

class CriterionProducts : public testing::TestWithParam<CriterionEntry> {};

TEST_P(CriterionProducts, EachProductTakesItAsItsEntrySays) {
    const CriterionEntry& c = GetParam();
    const std::string word(c.word), number = std::to_string(c.number);
    test::ScratchDirectory scratch;
    std::ofstream("places.csv") << "name,latitude,longitude\nwest,-10,-70\nmecca,21.42,39.83\neast,20,120\n";
    web::Api api(commands::programBackend(LUNOVIS_DATA_DIR));
    const json list = json::parse(api.handle("/api/criteria", {}).body);
    const auto listed = std::find_if(list.begin(), list.end(), [&](const json& e) { return e["id"] == number; });

    if (!c.judged()) {
        for (const std::string& given : {word, number}) {
            EXPECT_EQ(test::command(words({"summary", "--criterion", given, "--json"}, mecca)).status, 2) << given;
            EXPECT_EQ(test::command({"map", "--criterion", given, "--places", "places.csv"}).status, 2) << given;
            EXPECT_EQ(api.handle("/api/place", {{"lat", "21.4"}, {"lon", "39.8"}, {"criterion", given}}).status, 400);
        }
        EXPECT_EQ(listed, list.end());
        return;
    }
    std::set<std::string> letters;
    for (const CriterionZone& z : c.zones) letters.insert(std::string(1, z.letter));
    const bool hasQ = c.quantity == CriterionQuantity::yallopQ, hasV = c.quantity == CriterionQuantity::odehV;

    // The summary: the criterion's number and name, its class text and q.
    const test::Outcome summary = test::command(words({"summary", "--criterion", word, "--json"}, mecca));
    ASSERT_EQ(summary.status, 0) << summary.err;
    const json evening = json::parse(summary.out)["atSunset"];
    EXPECT_EQ(evening["criterion"]["id"], c.number);
    const int visibility = evening["visibilityClass"]["number"];
    EXPECT_EQ(evening["visibilityClass"]["text"], std::string(c.classTexts[visibility]));
    EXPECT_EQ(evening["yallopQ"].is_number(), hasQ) << evening["yallopQ"];
    if (!hasQ) {
        EXPECT_EQ(evening["yallopQStatus"], "otherCriterion");
    }

    // The map's places: their zones are the criterion's.
    const test::Outcome places =
        test::command({"map", "--date", date, "--criterion", word, "--places", "places.csv", "--json"});
    ASSERT_EQ(places.status, 0) << places.err;
    std::istringstream placeLines(places.out);
    for (std::string line; std::getline(placeLines, line);) {
        const json place = json::parse(line);
        const int v = place["visibilityClass"]["number"];
        EXPECT_TRUE(letters.contains(place["zone"])) << line;
        EXPECT_EQ(place["visibilityClass"]["text"], std::string(c.classTexts[v])) << line;
    }

    // The map's table and zones over the world: every letter one of the
    // criterion's, the class that of its zone, q and V only where the entry
    // has them; each zone's text the entry's.
    const test::Outcome map = test::command({"map", "--date", date, "--criterion", word, "--resolution", "10",
                                             "--csv", "map.csv", "--geojson", "zones.geojson"});
    ASSERT_EQ(map.status, 0) << map.err;
    std::ifstream table("map.csv");
    std::string line;
    std::getline(table, line);
    const std::vector<std::string> header = cells(line);
    const auto column = [&](const char* name) {
        return static_cast<std::size_t>(std::find(header.begin(), header.end(), name) - header.begin());
    };
    std::set<std::string> seenLetters;
    bool anyQ = false, anyV = false;
    while (std::getline(table, line)) {
        const std::vector<std::string> row = cells(line);
        ASSERT_EQ(row.size(), header.size()) << line;
        const std::string& zone = row[column("zone")];
        if (zone.empty()) continue;  // the Sun does not set
        seenLetters.insert(zone);
        EXPECT_TRUE(letters.contains(zone)) << line;
        const auto entryZone = std::find_if(c.zones.begin(), c.zones.end(),
                                            [&](const CriterionZone& z) { return std::string(1, z.letter) == zone; });
        EXPECT_EQ(std::to_string(entryZone->visibility), row[column("class")]) << line;
        anyQ = anyQ || !row[column("yallopQ")].empty();
        anyV = anyV || !row[column("odehV")].empty();
    }
    EXPECT_EQ(anyQ, hasQ);
    EXPECT_EQ(anyV, hasV);
    EXPECT_TRUE(seenLetters.contains("A"));
    const json zones = json::parse(std::ifstream("zones.geojson"));
    for (const json& feature : zones["features"]) {
        const json& p = feature["properties"];
        if (p["letter"] == "") continue;  // a cause's zone
        const auto entryZone = std::find_if(c.zones.begin(), c.zones.end(), [&](const CriterionZone& z) {
            return std::string(1, z.letter) == p["letter"];
        });
        ASSERT_NE(entryZone, c.zones.end()) << p;
        EXPECT_EQ(p["text"], std::string(entryZone->text));
        EXPECT_EQ(p["class"], entryZone->visibility);
    }

    // The morning, where the entry judges it.
    const test::Outcome morning = test::command({"map", "--date", "2024-03-08", "--criterion", word, "--morning",
                                                 "--yallop", "best", "--places", "places.csv"});
    EXPECT_EQ(morning.status, c.morning ? 0 : 2) << morning.err;

    // The Hijri search.
    const test::Outcome hijri = test::command(words({"hijri", "--criterion", word, "--json"}, mecca));
    ASSERT_EQ(hijri.status, 0) << hijri.err;
    EXPECT_NE(hijri.out.find("\"id\":" + number + ","), std::string::npos) << hijri.out;

    // The web API: the place's report and the list.
    const web::ApiResponse report = api.handle(
        "/api/place", {{"lat", "21.4225"}, {"lon", "39.8262"}, {"zone", "Asia/Riyadh"}, {"date", date},
                       {"time", "12:00"}, {"criterion", word}});
    ASSERT_EQ(report.status, 200) << report.body;
    EXPECT_EQ(json::parse(report.body)["atSunset"]["criterion"]["id"], c.number);
    ASSERT_NE(listed, list.end());
    EXPECT_EQ((*listed)["word"], word);
    EXPECT_EQ((*listed)["quantity"], hasQ ? json("yallopQ") : hasV ? json("odehV") : json());
    EXPECT_EQ((*listed)["morning"], c.morning);
    ASSERT_EQ((*listed)["zones"].size(), c.zones.size());
    for (std::size_t k = 0; k < c.zones.size(); ++k) {
        const json& z = (*listed)["zones"][k];
        EXPECT_EQ(z["letter"], std::string(1, c.zones[k].letter));
        EXPECT_EQ(z["class"], c.zones[k].visibility);
        EXPECT_EQ(z["text"], std::string(c.zones[k].text));
    }
}

INSTANTIATE_TEST_SUITE_P(Table, CriterionProducts, testing::ValuesIn(criterionTable().begin(), criterionTable().end()),
                         [](const testing::TestParamInfo<CriterionEntry>& entry) {
                             std::string name(entry.param.word);
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

// docs/output.md lists the criteria the commands take as the table has them.
TEST(CriterionTable, TheOutputDocumentListsIt) {
    std::string rows = "| number | word | name | quantity | zones (letter, class, legend) | morning |\n"
                       "|---|---|---|---|---|---|\n";
    for (const CriterionEntry& c : criterionTable()) {
        if (!c.judged()) continue;
        const char* quantity = c.quantity == CriterionQuantity::yallopQ ? "`yallopQ`"
                               : c.quantity == CriterionQuantity::odehV ? "`odehV`"
                                                                        : "none";
        std::string zones;
        for (const CriterionZone& z : c.zones)
            zones += std::string(zones.empty() ? "" : ", ") + "`" + z.letter + "` " + std::to_string(z.visibility) +
                     " \"" + std::string(z.text) + "\"";
        rows += "| " + std::to_string(c.number) + " | `" + std::string(c.word) + "` | " + std::string(c.shortName) +
                " | " + quantity + " | " + zones + " | " + (c.morning ? "yes" : "no") + " |\n";
    }
    std::ostringstream document;
    document << std::ifstream(std::string(LUNOVIS_SOURCE_DIR) + "/docs/output.md").rdbuf();
    EXPECT_NE(document.str().find(rows), std::string::npos) << rows;
}

// The zones of an evening by the entry: a class's own zone, and for no
// sighting the first zone whose limit the quantity is above, else the last.
TEST(CriterionZones, AClassAndAQuantityPickTheZone) {
    const CriterionEntry& yallop = criterionEntry(yallopCriterion);
    const auto letter = [](const CriterionEntry& c, VisibilityClass v, std::optional<double> q) {
        return c.zones[criterionZoneIndex(c, v, q)].letter;
    };
    EXPECT_EQ(letter(yallop, 1, 0.5), 'A');
    EXPECT_EQ(letter(yallop, 4, -0.25), 'D');
    EXPECT_EQ(letter(yallop, 0, -0.25), 'E');
    EXPECT_EQ(letter(yallop, 0, -0.293), 'F');  // E is above its limit
    EXPECT_EQ(letter(yallop, 0, std::nullopt), 'F');
    EXPECT_EQ(letter(criterionEntry(odehCriterion), 0, 1.0), 'D');
    EXPECT_EQ(letter(criterionEntry(saaoCriterion), 2, std::nullopt), 'B');
    EXPECT_EQ(letter(criterionEntry(saaoCriterion), 0, std::nullopt), 'N');
    EXPECT_EQ(letter(criterionEntry(fotheringhamCriterion), 1, std::nullopt), 'A');
    // A class beyond the criterion's own is its best zone's.
    EXPECT_EQ(letter(criterionEntry(fotheringhamCriterion), 2, std::nullopt), 'A');
}

}  // namespace
}  // namespace lunovis
