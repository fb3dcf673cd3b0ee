// One judge per criterion: the map, the summary and the web page's report
// give a place's evening the same class under every criterion.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/commands/serve_command.h"
#include "astro/coordinates.h"
#include "products/web/api.h"
#include "visibility/criteria.h"
#include "support/command_run.h"
#include "support/rig.h"

namespace lunovis {
namespace {

struct RandomPlace {
    double latitude, longitude;  // degrees, two decimals
};

std::string decimals(double value) {
    char text[24];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

// The IANA name of the fixed zone of the longitude's whole hour ("Etc/GMT+6"
// is six hours west), for the web report, which takes zones by name.
std::string fixedZoneName(double longitude) {
    const int hours = static_cast<int>(longitudeZone(longitude) / 15);
    return hours == 0 ? "Etc/GMT" : "Etc/GMT" + std::string(hours < 0 ? "+" : "-") + std::to_string(std::abs(hours));
}

// The class of a summary's JSON: that of its evening, 0 where the Sun does not set.
int summaryClass(const std::string& json) {
    const nlohmann::json v = nlohmann::json::parse(json)["atSunset"]["visibilityClass"];
    return v.is_null() ? 0 : v["number"].get<int>();
}

// The second evening after the conjunction of 2024 March 10: over the globe
// every class of every criterion, from the Moon setting first to easily
// seen; the places at random (a fixed seed) between 60 S and 60 N.
TEST(CriterionAgreement, TheMapTheSummaryAndTheWebReportGiveEachPlaceOneClass) {
    test::ScratchDirectory scratch;
    std::mt19937 random(20240311);
    std::uniform_real_distribution<double> latitude(-60, 60), longitude(-180, 180);
    std::vector<RandomPlace> places;
    std::string table = "name,latitude,longitude\n";
    for (int i = 0; i < 300; ++i) {
        const RandomPlace p{std::stod(decimals(latitude(random))), std::stod(decimals(longitude(random)))};
        places.push_back(p);
        table += "p" + std::to_string(i) + "," + decimals(p.latitude) + "," + decimals(p.longitude) + "\n";
    }
    std::ofstream("places.csv") << table;
    const std::string date = "2024-03-11";

    web::Api api(commands::programBackend(LUNOVIS_DATA_DIR));

    int seen = 0, notSeen = 0;
    for (const CriterionEntry& c : criterionTable()) {
        if (!c.judged()) continue;
        const std::string word(c.word), number = std::to_string(c.number);
        const test::Outcome map =
            test::command({"map", "--date", date, "--criterion", word, "--places", "places.csv", "--json"});
        ASSERT_EQ(map.status, 0) << map.err;
        std::vector<int> mapClasses(places.size(), -1);
        std::istringstream lines(map.out);
        for (std::string line; std::getline(lines, line);) {
            const nlohmann::json place = nlohmann::json::parse(line);
            mapClasses.at(std::stoul(place["name"].get<std::string>().substr(1))) = place["visibilityClass"]["number"];
        }

        for (std::size_t i = 0; i < places.size(); ++i) {
            const std::string lat = decimals(places[i].latitude), lon = decimals(places[i].longitude);
            const test::Outcome summary = test::command({"summary", "--lat", lat, "--lon", lon, "--date", date,
                                                         "--time", "12:00", "--criterion", number, "--json"});
            ASSERT_EQ(summary.status, 0) << summary.err;
            const int summaryVerdict = summaryClass(summary.out);
            EXPECT_EQ(mapClasses[i], summaryVerdict) << word << " at " << lat << " " << lon;
            (summaryVerdict > 0 ? seen : notSeen) += 1;
            // The page's report of the place.
            const web::ApiResponse report =
                api.handle("/api/place", {{"lat", lat}, {"lon", lon}, {"zone", fixedZoneName(places[i].longitude)},
                                          {"date", date}, {"time", "12:00"}, {"criterion", word}});
            ASSERT_EQ(report.status, 200) << report.body;
            EXPECT_EQ(summaryClass(report.body), summaryVerdict) << word << " at " << lat << " " << lon;
        }
    }
    // The evening tells the criteria apart: both verdicts are well represented.
    EXPECT_GT(seen, 500);
    EXPECT_GT(notSeen, 500);
}

}  // namespace
}  // namespace lunovis
