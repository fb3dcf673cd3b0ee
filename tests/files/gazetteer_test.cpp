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

TEST(Gazetteer, OtherNamesAndTheLikeliestPlaceOfAName) {
    // Each place's line, then its feature code and other names' keys.
    const Gazetteer g(std::string(header) + "\tfeature\tother_name_keys\n" +
                      "Genève\tGeneve\tCH\tGeneva\t46.2022\t6.1457\t375\tEurope/Zurich\t183981\n"
                      "\tPPLA\tgeneva\tgenf\tженева\n"
                      "Geneva\t\tUS\tIllinois\t41.8875\t-88.3054\t220\tAmerica/Chicago\t21806\n"
                      "\tPPLA2\n"
                      "Victoria\t\tCA\tBritish Columbia\t48.4329\t-123.3693\t17\tAmerica/Vancouver\t289625\n"
                      "\tPPLA\n"
                      "Hong Kong\t\tHK\t\t22.2783\t114.1747\t\tAsia/Hong_Kong\t7012738\n"
                      "\tPPLC\tvictoria\txianggang\n"
                      "Georgetown\t\tGY\tDemerara-Mahaica\t6.8046\t-58.1553\t\tAmerica/Guyana\t235017\n"
                      "\tPPLC\n"
                      "Georgetown\t\tMY\tPenang\t5.4112\t100.3354\t\tAsia/Kuala_Lumpur\t300000\n"
                      "\tPPLA\n"
                      "Newtown\t\tXX\t\t10\t10\t\tEtc/UTC\t100000\n"
                      "\tPPL\n"
                      "Big City\t\tYY\t\t20\t20\t\tEtc/UTC\t790000\n"
                      "\tPPLA\tnewtown\n"
                      "Broken\t\tXX\t\t91\t0\t\tEtc/UTC\t1\n"
                      "\tPPL\tgenf\n");  // the line of a place left out: its other names go with it
    EXPECT_EQ(namesOf(g.named("Geneva")), (std::vector<std::string>{"Genève,CH", "Geneva,US"}));
    EXPECT_EQ(namesOf(g.named("Genf")), (std::vector<std::string>{"Genève,CH"}));
    EXPECT_EQ(namesOf(g.named("ЖЕНЕВА")), (std::vector<std::string>{"Genève,CH"}));
    EXPECT_EQ(namesOf(g.named("geneva", "US")), (std::vector<std::string>{"Geneva,US"}));
    EXPECT_EQ(g.places()[0].feature, "PPLC");
    // Its own name keeps a division seat first, however populous the place of that other name.
    EXPECT_EQ(namesOf(g.named("Victoria")), (std::vector<std::string>{"Victoria,CA", "Hong Kong,HK"}));
    // A capital counts twice its population.
    EXPECT_EQ(namesOf(g.named("Georgetown")), (std::vector<std::string>{"Georgetown,GY", "Georgetown,MY"}));
    // Less than eight times as populous: the town of its own name first.
    EXPECT_EQ(namesOf(g.named("Newtown")), (std::vector<std::string>{"Newtown,XX", "Big City,YY"}));
    EXPECT_EQ(namesOf(g.search("xiang", 10)), (std::vector<std::string>{"Hong Kong,HK"}));
}

TEST(Gazetteer, AFileWithoutOtherNamesFindsPlacesByTheirOwn) {
    // As the gazetteer was first written: the place lines alone.
    const Gazetteer g(std::string(header) +
                      "Genève\tGeneve\tCH\tGeneva\t46.2022\t6.1457\t375\tEurope/Zurich\t183981\n"
                      "Geneva\t\tUS\tIllinois\t41.8875\t-88.3054\t220\tAmerica/Chicago\t21806\n");
    ASSERT_EQ(g.places().size(), 2u);
    EXPECT_EQ(g.places()[0].feature, "");
    EXPECT_EQ(namesOf(g.named("Geneva")), (std::vector<std::string>{"Geneva,US"}));
    EXPECT_EQ(namesOf(g.named("geneve")), (std::vector<std::string>{"Genève,CH"}));
}

TEST(Gazetteer, SuggestionsForAMistypedName) {
    const Gazetteer g(std::string(header) + "\tfeature\tother_name_keys\n" +
                      "Jakarta\t\tID\tJakarta\t-6.2146\t106.8451\t8\tAsia/Jakarta\t8540121\n"
                      "\tPPLC\tbatavia\n"
                      "Jacareí\tJacarei\tBR\tSão Paulo\t-23.3053\t-45.9658\t567\tAmerica/Sao_Paulo\t211214\n"
                      "\tPPL\n"
                      "Bath\t\tGB\tEngland\t51.3794\t-2.3656\t\tEurope/London\t94782\n"
                      "\tPPL\n"
                      "Batavia\t\tUS\tIllinois\t41.85\t-88.3126\t\tAmerica/Chicago\t26045\n"
                      "\tPPL\n");
    const struct {
        const char* typed;
        std::vector<std::string> suggested;
    } cases[] = {
        {"Jakrta", {"Jakarta,ID"}},                    // a letter left out
        {"Jakatra", {"Jakarta,ID"}},                   // two neighbours swapped
        {"Jkaarta", {"Jakarta,ID"}},                   // the same near the start
        {"Jacarie", {"Jacareí,BR"}},                   // accents are not letters
        {"Batvia", {"Jakarta,ID", "Batavia,US"}},      // an other name, one edit for both: by population
        {"Bat", {"Jakarta,ID", "Bath,GB", "Batavia,US"}},  // too short for edits: the names it begins
        {"Bth", {}},                                    // too short for edits
        {"Jxxxrta", {}},                                // three edits are too many for seven letters
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(namesOf(g.suggestions(c.typed, 5)), c.suggested) << c.typed;
    EXPECT_EQ(namesOf(g.suggestions("Batvia", 5, "us")), (std::vector<std::string>{"Batavia,US"}));
    EXPECT_EQ(g.suggestions("Batvia", 1).size(), 1u);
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

// Names as people type them, each to the place meant: English, local and
// historic names, abbreviations, with and without accents, in the local
// script; checked by country and position.
TEST(Gazetteer, TheShippedFileFindsPlacesByTheNamesPeopleType) {
    const auto g = Gazetteer::read(std::string(LUNOVIS_DATA_DIR) + "/" + gazetteerFileName);
    ASSERT_TRUE(g);
    const struct {
        const char* typed;
        const char* country;  // of --country; "" for none
        const char* found;    // the country of the place found
        double latitude, longitude;
    } cases[] = {
        // Europe
        {"Geneva", "", "CH", 46.20, 6.15},
        {"Genf", "", "CH", 46.20, 6.15},
        {"Wien", "", "AT", 48.21, 16.37},
        {"München", "", "DE", 48.14, 11.58},
        {"Muenchen", "", "DE", 48.14, 11.58},
        {"Cologne", "", "DE", 50.93, 6.95},
        {"Köln", "", "DE", 50.93, 6.95},
        {"Roma", "", "IT", 41.89, 12.51},
        {"Milano", "", "IT", 45.46, 9.19},
        {"Firenze", "", "IT", 43.78, 11.25},
        {"Praha", "", "CZ", 50.09, 14.42},
        {"Warschau", "", "PL", 52.23, 21.01},
        {"Moskva", "", "RU", 55.75, 37.62},
        {"Москва", "", "RU", 55.75, 37.62},
        {"St Petersburg", "", "RU", 59.94, 30.31},
        {"St. Petersburg", "", "RU", 59.94, 30.31},
        {"Saint Petersburg", "", "RU", 59.94, 30.31},
        {"St Petersburg", "RU", "RU", 59.94, 30.31},
        {"St. Petersburg", "US", "US", 27.77, -82.68},
        {"Leningrad", "", "RU", 59.94, 30.31},
        {"Kiev", "", "UA", 50.45, 30.52},
        {"Київ", "", "UA", 50.45, 30.52},
        {"Athina", "", "GR", 37.98, 23.73},
        {"Αθήνα", "", "GR", 37.98, 23.73},
        {"Bruxelles", "", "BE", 50.85, 4.35},
        {"Constantinople", "", "TR", 41.01, 28.95},
        // Asia
        {"Peking", "", "CN", 39.91, 116.40},
        {"北京", "", "CN", 39.91, 116.40},
        {"Canton", "", "CN", 23.12, 113.25},
        {"Bombay", "", "IN", 19.07, 72.88},
        {"Calcutta", "", "IN", 22.56, 88.36},
        {"Madras", "", "IN", 13.09, 80.28},
        {"Saigon", "", "VN", 10.82, 106.63},
        {"HCMC", "", "VN", 10.82, 106.63},
        {"東京", "", "JP", 35.69, 139.69},
        {"Tokio", "", "JP", 35.69, 139.69},
        {"서울", "", "KR", 37.57, 126.98},
        {"Makkah", "", "SA", 21.43, 39.83},
        {"مكة", "", "SA", 21.43, 39.83},
        {"Madinah", "", "SA", 24.47, 39.61},
        {"المدينة المنورة", "", "SA", 24.47, 39.61},
        {"Jiddah", "", "SA", 21.49, 39.19},
        {"الرياض", "", "SA", 24.69, 46.72},
        {"تهران", "", "IR", 35.69, 51.42},
        {"Dacca", "", "BD", 23.71, 90.41},
        {"Rangoon", "", "MM", 16.81, 96.16},
        {"Djakarta", "", "ID", -6.21, 106.85},
        {"Batavia", "", "ID", -6.21, 106.85},
        {"Singapur", "", "SG", 1.29, 103.85},
        {"Islamabad", "", "PK", 33.72, 73.04},  // its own name, though Chittagong is so called too
        // Africa
        {"القاهرة", "", "EG", 30.06, 31.25},
        {"Léopoldville", "", "CD", -4.33, 15.31},
        {"Addis Abeba", "", "ET", 9.03, 38.75},
        {"Tanger", "", "MA", 35.77, -5.80},
        {"الدار البيضاء", "", "MA", 33.59, -7.61},
        {"Alger", "", "DZ", 36.73, 3.09},
        // The Americas
        {"New York", "", "US", 40.71, -74.01},
        {"NYC", "", "US", 40.71, -74.01},
        {"LA", "", "US", 34.05, -118.24},
        {"Washington", "", "US", 38.90, -77.04},
        {"Washington", "US", "US", 38.90, -77.04},
        {"Washington DC", "", "US", 38.90, -77.04},
        {"Washington D.C.", "", "US", 38.90, -77.04},
        {"Montreal", "", "CA", 45.51, -73.59},
        {"Ciudad de México", "", "MX", 19.43, -99.13},
        {"Sao Paulo", "", "BR", -23.55, -46.64},
        {"Bogota", "", "CO", 4.61, -74.08},
        {"Saint Louis", "", "US", 38.63, -90.20},
        {"Victoria", "", "CA", 48.43, -123.37},  // its own name, though Hong Kong is so called too
        // Oceania
        {"Sydney", "", "AU", -33.87, 151.21},
        {"Auckland", "", "NZ", -36.85, 174.76},
    };
    for (const auto& c : cases) {
        const auto found = g->named(c.typed, c.country);
        ASSERT_FALSE(found.empty()) << c.typed;
        const GazetteerPlace& place = *found.front();
        EXPECT_EQ(place.country, c.found) << c.typed;
        EXPECT_NEAR(place.latitude, c.latitude, 0.1) << c.typed;
        EXPECT_NEAR(place.longitude, c.longitude, 0.1) << c.typed;
    }
    // The places of a name are all there, the meant one first.
    const auto washington = g->named("Washington");
    EXPECT_GT(washington.size(), 2u);
    EXPECT_EQ(washington.front()->name, "Washington, D.C.");
    EXPECT_EQ(namesOf(g->suggestions("Jakrta", 1)), (std::vector<std::string>{"Jakarta,ID"}));
}

TEST(Gazetteer, MissingFile) { EXPECT_FALSE(Gazetteer::read("no-such-dir/gazetteer.tsv")); }

}  // namespace
}  // namespace lunovis
