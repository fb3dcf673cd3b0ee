// The gazetteer: its file, lookup by name and by position.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/gazetteer.h"

namespace lunovis {
namespace {

constexpr const char* header = "name\tascii_name\tcountry\tregion\tlatitude\tlongitude\televation\tzone\tpopulation\n";

std::vector<std::string> namesOf(const std::vector<const GazetteerPlace*>& places) {
    std::vector<std::string> names;
    for (const GazetteerPlace* p : places) names.push_back(p->name + "," + p->country);
    return names;
}

TEST(Gazetteer, ReadsPlacesAndLeavesOutLinesThatAreNone) {
    const Gazetteer g(std::string(header) +
                      "Zürich\tZurich\tCH\tZurich\t47.3667\t8.55\t429\tEurope/Zurich\t341730\r\n"
                      "Sea Town\t\tXX\t\t10\t20\t\tEtc/UTC\t15000\n"
                      "Too North\t\tXX\t\t91\t20\t\tEtc/UTC\t15000\n"
                      "No Zone\t\tXX\t\t10\t20\t\t\t15000\n"
                      "Short\tXX\t10\t20\n"
                      "Long\t\tXX\t\t10\t20\t5\tEtc/UTC\t15000\textra\n"
                      "Bad Height\t\tXX\t\t10\t20\thigh\tEtc/UTC\t15000\n"
                      "\n");
    ASSERT_EQ(g.places().size(), 2u);
    const GazetteerPlace& zurich = g.places()[0];
    EXPECT_EQ(zurich.name, "Zürich");
    EXPECT_EQ(zurich.asciiName, "Zurich");
    EXPECT_EQ(zurich.region, "Zurich");
    EXPECT_DOUBLE_EQ(zurich.latitude, 47.3667);
    EXPECT_EQ(zurich.elevation, 429);
    EXPECT_EQ(zurich.zone, "Europe/Zurich");
    EXPECT_EQ(zurich.population, 341730);
    EXPECT_EQ(g.places()[1].asciiName, "Sea Town");  // an empty ASCII name is the name
    EXPECT_FALSE(g.places()[1].elevation);
}

TEST(Gazetteer, HomonymsMostPopulousFirstAndByCountry) {
    const Gazetteer g(std::string(header) +
                      "Birmingham\t\tUS\tMichigan\t42.5467\t-83.2113\t237\tAmerica/Detroit\t20857\n"
                      "Birmingham\t\tGB\tEngland\t52.4814\t-1.8998\t149\tEurope/London\t984333\n"
                      "Birmingham\t\tUS\tAlabama\t33.5207\t-86.8025\t187\tAmerica/Chicago\t212461\n"
                      "Birmingham Heights\t\tUS\tAlabama\t33.5\t-86.8\t187\tAmerica/Chicago\t15000\n");
    EXPECT_EQ(namesOf(g.named("BIRMINGHAM")),
              (std::vector<std::string>{"Birmingham,GB", "Birmingham,US", "Birmingham,US"}));
    EXPECT_EQ(g.named("birmingham", "us").front()->region, "Alabama");
    EXPECT_TRUE(g.named("Birmingham", "FR").empty());
    EXPECT_TRUE(g.named("Birming").empty());
    EXPECT_EQ(namesOf(g.search("birming", 10)),
              (std::vector<std::string>{"Birmingham,GB", "Birmingham,US", "Birmingham,US", "Birmingham Heights,US"}));
    EXPECT_EQ(g.search("birmingham h", 10).size(), 1u);
    EXPECT_EQ(g.search("birm", 2).size(), 2u);
    EXPECT_TRUE(g.search("", 10).empty());
}

TEST(Gazetteer, NearestPlace) {
    const Gazetteer g(std::string(header) +
                      "London\t\tGB\tEngland\t51.5085\t-0.1257\t25\tEurope/London\t7556900\n"
                      "Paris\t\tFR\tÎle-de-France\t48.8534\t2.3488\t42\tEurope/Paris\t2138551\n");
    const auto greenwich = g.nearest(51.4769, 0);
    ASSERT_TRUE(greenwich);
    EXPECT_EQ(greenwich->place->name, "London");
    EXPECT_NEAR(greenwich->distanceKm, 9.3, 0.5);
    EXPECT_EQ(g.nearest(49, 2)->place->zone, "Europe/Paris");
    EXPECT_FALSE(Gazetteer("").nearest(0, 0));
    EXPECT_NEAR(distanceKm(0, 0, 0, 180), 20015, 1);
}

TEST(Gazetteer, TheShippedFileFindsPeoplesTowns) {
    const auto g = Gazetteer::read(std::string(LUNOVIS_DATA_DIR) + "/" + gazetteerFileName);
    ASSERT_TRUE(g);
    EXPECT_GT(g->places().size(), 20000u);
    const struct {
        const char* typed;
        const char* country;
        const char* name;
        const char* zone;
    } cases[] = {
        {"sao paulo", "", "São Paulo", "America/Sao_Paulo"},
        {"N'Djamena", "", "N'Djamena", "Africa/Ndjamena"},
        {"n djamena", "", "N'Djamena", "Africa/Ndjamena"},
        {"ndjamena", "", "N'Djamena", "Africa/Ndjamena"},
        {"Zürich", "", "Zürich", "Europe/Zurich"},
        {"zurich", "", "Zürich", "Europe/Zurich"},
        {"Birmingham", "", "Birmingham", "Europe/London"},
        {"Birmingham", "US", "Birmingham", "America/Chicago"},
        {"Mecca", "", "Mecca", "Asia/Riyadh"},
        {"Kathmandu", "", "Kathmandu", "Asia/Kathmandu"},
    };
    for (const auto& c : cases) {
        const auto found = g->named(c.typed, c.country);
        ASSERT_FALSE(found.empty()) << c.typed;
        EXPECT_EQ(found.front()->name, c.name) << c.typed;
        EXPECT_EQ(found.front()->zone, c.zone) << c.typed;
    }
    EXPECT_EQ(g->nearest(51.4769, 0)->place->zone, "Europe/London");
}

TEST(Gazetteer, MissingFile) { EXPECT_FALSE(Gazetteer::read("no-such-dir/gazetteer.tsv")); }

}  // namespace
}  // namespace lunovis
