// The places report: the list of places read from CSV, the compass words,
// and a place judged with its best time and where to look.
#include "products/places_report.h"

#include <gtest/gtest.h>

#include "astro/phases.h"
#include "astro/timescales.h"
#include "base/calendar.h"

namespace lunovis {
namespace {

TEST(PlaceList, ReadsNamesCoordinatesAndElevations) {
    const std::vector<ListedPlace> places = readPlaceList(
        "name,latitude,longitude,elevation\r\nMecca,21.4225,39.8262,277\n\n\"Quito, \"\"EC\"\"\",-0.22,-78.51\n");
    ASSERT_EQ(places.size(), 2u);
    EXPECT_EQ(places[0].name, "Mecca");
    EXPECT_EQ(places[0].elevationMetres, 277);
    EXPECT_EQ(places[1].name, "Quito, \"EC\"");
    EXPECT_EQ(places[1].latitude, -0.22);
    EXPECT_EQ(places[1].elevationMetres, 0);
    // After the first line every line is a place.
    for (const char* bad : {"A,91,0", "A,0,181", "B,x,2", "A,1,2,3,4", "A,1", "A,1,2,10000"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(readPlaceList(std::string("Mecca,21,39\n") + bad), PlaceListError);
    }
    EXPECT_TRUE(readPlaceList("").empty());
    EXPECT_TRUE(readPlaceList("name,latitude,longitude\n").empty());
}

// A byte-order mark (as spreadsheets write UTF-8) is not part of the first
// name, nor does it hide a header; a bad line is named by its number.
TEST(PlaceList, AByteOrderMarkIsLeftOut) {
    const std::string mark = "\xEF\xBB\xBF";
    for (const std::string& text : {mark + "Mecca,21.4225,39.8262\n", mark + "name,lat,lon\r\nMecca,21.4225,39.8262\r\n"}) {
        const std::vector<ListedPlace> places = readPlaceList(text);
        ASSERT_EQ(places.size(), 1u);
        EXPECT_EQ(places[0].name, "Mecca");
    }
    try {
        readPlaceList(mark + "name,lat,lon\n\n# a comment\nNowhere,95,0\n");
        ADD_FAILURE() << "no error";
    } catch (const PlaceListError& e) {
        EXPECT_EQ(e.message.rfind("line 4 is not name,latitude,longitude", 0), 0u) << e.message;
    }
}

TEST(PlaceList, CompassWords) {
    struct Case {
        double azimuth;
        const char* word;
    };
    for (const Case c : {Case{0, "N"}, {11.24, "N"}, {11.26, "NNE"}, {90, "E"}, {247.5, "WSW"}, {270.15, "W"},
                         {348.76, "N"}, {-10, "N"}, {720 + 180, "S"}})
        EXPECT_EQ(compassWord(c.azimuth), c.word) << c.azimuth;
}

TEST(PlaceList, TheEveningAtMeccaWithItsBestTime) {
    // Topocentric and refracted, at 0 degrees Celsius and 0 millibars.
    ObservingOptions options;
    options.position = {true, true, 0, 0};
    options.rgoMinAltitude = options.rgoMaxRelAzimuth = 0;
    options.criterion = yallopCriterion;
    const double day = dateToDayNumber(2024, 3, 11);
    const double conjunction =
        lunarPhases(phaseDecimalYear(2024, 3, 11), LunationMode::current, day, 0).newMoon.dayNumber;
    const VisibilityEvening evening(options, day, deltaT(2024, 3, 11), conjunction);
    const PlaceSighting s = judgeListedPlace(evening, {"Mecca", 21.4225, 39.8262, 277});
    EXPECT_EQ(s.verdict.visibility, 1);
    ASSERT_TRUE(s.bestTimeUt && s.lagMinutes && s.moonAltitude);
    // Sunset 15:31 UT; the best time 4/9 of the lag later, the Moon low in the west.
    EXPECT_NEAR(s.verdict.sunsetUt, 15.52, 0.02);
    EXPECT_NEAR(*s.bestTimeUt, s.verdict.sunsetUt + *s.lagMinutes / 60 * 4 / 9, 1e-9);
    EXPECT_GT(*s.moonAltitude, 5);
    EXPECT_LT(*s.moonAltitude, 12);
    EXPECT_EQ(s.compass, "W");
    const std::string line = placesTableLine(evening, s);
    EXPECT_EQ(line.rfind("Mecca,21.422500,39.826200,277,1,A,,", 0), 0u) << line;
    EXPECT_NE(line.find(",2024-03-11T15:31"), std::string::npos) << line;
    // No sunset at the pole in March: the verdict alone.
    const PlaceSighting pole = judgeListedPlace(evening, {"Pole", 89.9, 0, 0});
    EXPECT_FALSE(pole.verdict.sunSets);
    EXPECT_FALSE(pole.bestTimeUt);
}

}  // namespace
}  // namespace lunovis
