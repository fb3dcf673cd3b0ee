// `lunovis scan` against the scan of menu entry 5 and against itself on one
// thread, and `lunovis map`: the places of its grid judged as the scan
// judges them, its table and its picture.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "app/commands/commands.h"
#include "app/commands/scan_command.h"
#include "astro/phases.h"
#include "astro/timescales.h"
#include "platform/files.h"
#include "products/zone_map.h"
#include "scan/scan_engine.h"
#include "scan/scan_file.h"
#include "scan/scan_screen.h"
#include "settings/preferences.h"
#include "base/calendar.h"
#include "ui/format.h"
#include "support/command_run.h"
#include "support/png_file.h"
#include "support/rig.h"

namespace lunovis {
namespace {

using test::Outcome;
const auto run = test::command;

std::vector<std::uint8_t> scanFileBytes() {
    const auto bytes = platform::readWholeFile(scanFileName);
    EXPECT_TRUE(bytes);
    return bytes ? *bytes : std::vector<std::uint8_t>{};
}

struct Case {
    int year, month, day;
    int criterion;
    const char* startKey;  // at the prompt: "1", "2", or ENTER for the suggestion
};

std::string dateOption(const Case& c) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", c.year, c.month, c.day);
    return text;
}

// What the screen's panel shows of a sighting, as the command words it in JSON.
std::string sightingJson(int latitude, int longitude, const SightingReadout& r) {
    const auto f = [](double v, int d) { return fixedText(v, 0, d); };
    const auto place = [](int value, const char* negative, const char* positive) {
        return std::to_string(std::abs(value)) + (value < 0 ? negative : value > 0 ? positive : "");
    };
    return "{\"latitude\":" + std::to_string(latitude) + ",\"longitude\":" + std::to_string(longitude) +
           ",\"place\":\"" + place(latitude, "S", "N") + " " + place(longitude, "W", "E") +
           "\",\"readout\":{\"moonAzimuth\":" + f(r.azimuth, 2) + ",\"moonAltitude\":" + f(r.altitude, 2) +
           ",\"relativeAzimuth\":" + f(r.relativeAzimuth, 2) + ",\"elongation\":" + f(r.elongation * 180 / M_PI, 2) +
           ",\"moonAgeHours\":" + f(r.ageDays * 24, 2) + ",\"sunsetMoonsetLagMinutes\":" + f(r.lagMinutes, 1) +
           ",\"sunset\":{\"utc\":\"";
}

class ScanCommand : public testing::TestWithParam<Case> {};

TEST_P(ScanCommand, WritesTheScanDatOfTheScreenOnAnyNumberOfThreads) {
    const Case& c = GetParam();
    test::ScratchDirectory dir;
    // The screen: the date, the start day, then ESC on the map screen.
    test::Rig rig(std::to_string(c.year) + "{ENTER}" + std::to_string(c.month) + "{ENTER}" + std::to_string(c.day) +
                  "{ENTER}" + c.startKey + "{ESC}");
    applyFactoryDefaults(rig.state);
    applyAdvancedDefaults(rig.state);
    rig.state.dataDirectory = LUNOVIS_DATA_DIR;
    rig.state.prefs.criterion = static_cast<Criterion>(c.criterion);
    test::prepareDialogScreen(rig.state);
    runGlobalScan(rig.state);
    const std::vector<std::uint8_t> screenFile = scanFileBytes();
    const ScanState& scan = rig.state.scan;
    ASSERT_TRUE(scan.outcome.sightingFound);

    std::vector<std::string> words = {"scan", "--date", dateOption(c), "--criterion", std::to_string(c.criterion),
                                      "--json"};
    if (c.startKey != std::string("{ENTER}")) words.insert(words.end(), {"--start-day", c.startKey});
    const Outcome all = run(words);
    ASSERT_EQ(all.status, 0) << all.err;
    EXPECT_EQ(scanFileBytes(), screenFile);
    const ScanOutcome& found = scan.outcome;
    EXPECT_NE(all.out.find("\"mostEast\":" + sightingJson(found.mostEastLatitude, found.mostEastLongitude,
                                                          scan.mostEastReadout)),
              std::string::npos)
        << all.out;
    EXPECT_NE(all.out.find("\"youngest\":" + sightingJson(found.youngestLatitude, found.youngestLongitude,
                                                          scan.youngestReadout)),
              std::string::npos)
        << all.out;
    EXPECT_NE(all.out.find("\"passes\":" + std::to_string(found.passes) + ","), std::string::npos);
    EXPECT_NE(all.out.find("\"scanFileRecords\":" + std::to_string(found.records.size()) + ","), std::string::npos);

    words.push_back("--threads=1");
    std::filesystem::remove(scanFileName);
    const Outcome one = run(words);
    EXPECT_EQ(one.out, all.out);
    EXPECT_EQ(scanFileBytes(), screenFile);
}

INSTANTIATE_TEST_SUITE_P(MonthsAndCriteria, ScanCommand,
                         testing::Values(Case{2024, 3, 5, 8, "{ENTER}"}, Case{2024, 6, 3, 12, "2"},
                                         Case{2023, 10, 12, 10, "1"}, Case{2024, 9, 1, 9, "{ENTER}"},
                                         Case{2025, 1, 25, 2, "2"}));

// --svga draws the map screen in the 256-colour modes, and the full map's
// key lies over the coastline as on the screen.
TEST(ScanCommand, DrawsTheMapScreenInTheSvgaModes) {
    test::ScratchDirectory dir;
    for (const auto& [svga, width, height] : {std::tuple{"640", 640, 480}, std::tuple{"800", 800, 600}}) {
        const Outcome out =
            run({"scan", "--date", "2024-03-05", "--criterion", "12", "--svga", svga, "--png", "map.png"});
        ASSERT_EQ(out.status, 0) << out.err;
        const auto image = test::readPng("map.png");
        ASSERT_TRUE(image) << svga;
        EXPECT_EQ(image->width, width);
        EXPECT_EQ(image->height, height);
        std::size_t white = 0;
        for (int y = 30; y <= 50; ++y)
            for (int x = 1; x <= 450; ++x) white += test::pixel(*image, x, y) == platform::Rgb{0xFF, 0xFF, 0xFF};
        EXPECT_EQ(white, 0u) << svga;
    }
    EXPECT_EQ(run({"scan", "--date", "2024-03-05", "--svga", "1024", "--png", "map.png"}).status, 2);
}

TEST(ScanCommand, DrawsTheMapScreenInEveryMapType) {
    test::ScratchDirectory dir;
    for (const char* map : {"flat", "split", "sphere"}) {
        const std::string png = std::string(map) + ".png";
        const Outcome out = run({"scan", "--date", "2024-03-05", "--png", png, "--map", map});
        ASSERT_EQ(out.status, 0) << out.err;
        const auto image = test::readPng(png);
        ASSERT_TRUE(image) << map;
        EXPECT_EQ(image->width, 640);
        EXPECT_EQ(image->height, 480);
        // On the flat maps the sightings 20 to 25 hours old (light magenta)
        // west of 120 W; the globe faces the meridian of Greenwich, where
        // there are none, and shows its outline and coastline in white.
        std::size_t lightMagenta = 0, white = 0;
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 60; ++x) {
                const platform::Rgb p = test::pixel(*image, x, y);
                lightMagenta += p == platform::Rgb{0xFF, 0x55, 0xFF};
            }
        for (const platform::Rgb& p : image->pixels) white += p == platform::Rgb{0xFF, 0xFF, 0xFF};
        if (std::string(map) == "sphere")
            EXPECT_EQ(lightMagenta, 0u);
        else
            EXPECT_GT(lightMagenta, 300u) << map;
        EXPECT_GT(white, 3000u) << map;
    }
}

std::vector<std::vector<std::string>> csvRows(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::vector<std::string>> rows;
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> fields(1);
        for (char ch : line) {
            if (ch == ',')
                fields.emplace_back();
            else
                fields.back() += ch;
        }
        rows.push_back(fields);
    }
    return rows;
}

TEST(MapCommand, JudgesEveryPlaceAsTheScanDoesAndTabulatesIt) {
    test::ScratchDirectory dir;
    struct MapCase {
        int criterion;
        std::vector<std::string> options;
    };
    for (const MapCase& m : {MapCase{12, {"--resolution", "5"}}, MapCase{1, {"--resolution", "10", "--geocentric"}},
                             MapCase{10, {"--resolution", "0.25", "--lat-min", "-0.5", "--lat-max", "0.25"}}}) {
        SCOPED_TRACE(m.criterion);
        std::vector<std::string> words = {"map", "--date", "2024-03-11", "--criterion", std::to_string(m.criterion),
                                          "--csv", "m.csv", "--json"};
        words.insert(words.end(), m.options.begin(), m.options.end());
        const Outcome out = run(words);
        ASSERT_EQ(out.status, 0) << out.err;
        const auto rows = csvRows("m.csv");
        ASSERT_GT(rows.size(), 1u);
        EXPECT_EQ(rows.front().front(), "latitude");
        EXPECT_EQ(rows.front().size(), 23u);
        EXPECT_NE(out.out.find("\"placesJudged\":" + std::to_string(rows.size() - 1) + ","), std::string::npos) << out.out;

        // The whole-degree places have the scan's class and age.
        test::Rig factory;
        applyFactoryDefaults(factory.state);
        applyAdvancedDefaults(factory.state);
        Preferences prefs = factory.state.prefs;
        prefs.criterion = static_cast<Criterion>(m.criterion);
        if (m.options.back() == "--geocentric") prefs.topocentric = 0;
        const double day = dateToDayNumber(2024, 3, 11);
        const double conjunction =
            lunarPhases(phaseDecimalYear(2024, 3, 11), LunationMode::current, day, 0).newMoon.dayNumber;
        const EveningContext evening = scanEvening(observingOptionsOf(prefs), day, deltaT(2024, 3, 11), conjunction);
        int whole = 0, seen = 0;
        for (std::size_t i = 1; i < rows.size(); ++i) {
            ASSERT_EQ(rows[i].size(), 23u) << i;
            const double latitude = std::stod(rows[i][0]), longitude = std::stod(rows[i][1]);
            if (latitude != std::trunc(latitude) || longitude != std::trunc(longitude)) continue;
            ++whole;
            const ScanPlaceResult scan = evaluateScanPlace(prefs.criterion, evening, static_cast<int>(latitude),
                                                           static_cast<int>(longitude));
            EXPECT_EQ(rows[i][2], std::to_string(scan.visibility)) << latitude << " " << longitude;
            if (scan.visibility > 0) {
                ++seen;
                EXPECT_EQ(rows[i][5], fixedText(scan.ageDays * 24, 0, 4));
            }
        }
        EXPECT_GT(whole, 20);
        EXPECT_GT(seen, 5);
    }
}

// The places of a region: from its south-west corner every step north and
// east up to its edges, across the 180 meridian when its east is below its
// west; the picture runs on across 180.
// --threads 0 is the default: all the machine's threads.
TEST(MapCommand, NoughtThreadsAreAllTheMachines) {
    test::ScratchDirectory dir;
    const std::vector<std::string> words = {"map", "--date", "2024-03-11", "--resolution", "10", "--json"};
    const Outcome all = run(words);
    ASSERT_EQ(all.status, 0) << all.err;
    std::vector<std::string> nought = words;
    nought.push_back("--threads=0");
    const Outcome none = run(nought);
    EXPECT_EQ(none.status, 0) << none.err;
    EXPECT_EQ(none.out, all.out);
}

TEST(MapCommand, TheGridOfARegionFromItsCorner) {
    test::ScratchDirectory dir;
    const Outcome corner = run({"map", "--date", "2024-03-10", "--criterion", "12", "--region=-10.5,20.5,-7.5,23",
                                "--resolution", "1", "--csv", "corner.csv", "--json"});
    ASSERT_EQ(corner.status, 0) << corner.err;
    EXPECT_NE(corner.out.find("\"latitudeMin\":20.50,\"latitudeMax\":23.00,\"longitudeMin\":-10.50,"), std::string::npos)
        << corner.out;
    std::vector<std::string> places;
    for (const auto& row : csvRows("corner.csv")) places.push_back(row[0] + " " + row[1]);
    EXPECT_EQ(places, (std::vector<std::string>{"latitude longitude", "20.50 -10.50", "20.50 -9.50", "20.50 -8.50",
                                                 "20.50 -7.50", "21.50 -10.50", "21.50 -9.50", "21.50 -8.50",
                                                 "21.50 -7.50", "22.50 -10.50", "22.50 -9.50", "22.50 -8.50",
                                                 "22.50 -7.50"}));

    const Outcome pacific = run({"map", "--date", "2024-03-10", "--criterion", "12", "--region=150,-50,-120,30",
                                 "--resolution", "5", "--csv", "pacific.csv", "--png", "pacific.png", "--size",
                                 "900", "--json"});
    ASSERT_EQ(pacific.status, 0) << pacific.err;
    EXPECT_NE(pacific.out.find("\"longitudeMin\":150.00,\"longitudeMax\":-120.00,\"placesJudged\":323,"),
              std::string::npos)
        << pacific.out;
    const auto rows = csvRows("pacific.csv");
    std::vector<std::string> longitudes;
    for (std::size_t i = 1; i < rows.size() && rows[i][0] == rows[1][0]; ++i) longitudes.push_back(rows[i][1]);
    EXPECT_EQ(longitudes, (std::vector<std::string>{"150.00", "155.00", "160.00", "165.00", "170.00", "175.00",
                                                     "180.00", "-175.00", "-170.00", "-165.00", "-160.00", "-155.00",
                                                     "-150.00", "-145.00", "-140.00", "-135.00", "-130.00", "-125.00",
                                                     "-120.00"}));
    // West of the date line (x below 300) the evening's sunset comes before
    // the conjunction; east of it Yallop's zone A.  The width alone gives
    // the map the region's proportions: 90 by 80 degrees, 800 pixels high.
    const auto image = test::readPng("pacific.png");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 900);
    EXPECT_GT(image->height, 800);
    const std::vector<ZoneStyle> zones = zoneStyles(yallopCriterion);
    std::size_t conjunctionWest = 0, greenWest = 0, greenEast = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < image->width; ++x) {
            const platform::Rgb& p = image->pixels[static_cast<std::size_t>(y * image->width + x)];
            const bool west = x < 295, east = x > 305;
            conjunctionWest += west && p == zones[7].colour;
            greenWest += west && p == zones[0].colour;
            greenEast += east && p == zones[0].colour;
        }
    EXPECT_GT(conjunctionWest, 30000u);
    EXPECT_EQ(greenWest, 0u);
    EXPECT_GT(greenEast, 5000u);
}

// Control characters of a value a message quotes are shown as \xHH.
TEST(MapCommand, ControlCharactersOfItsValuesAreShownEscaped) {
    test::ScratchDirectory dir;
    struct Quoted {
        const char* option;
        std::string value, shown;
        int status;
    };
    const Quoted cases[] = {
        {"--region", "1,2\x1b[2J,3,4", "'1,2\\x1B[2J,3,4'", 2},
        {"--size", "640x\x07", "'640x\\x07'", 2},
        {"--size", "1\x01x1", "'1\\x01x1'", 2},
        {"--globe", "\x1b[31m,0", "'\\x1B[31m,0'", 2},
        {"--places", "no\x01such.csv", "'no\\x01such.csv'", 1},
    };
    for (const Quoted& c : cases) {
        SCOPED_TRACE(c.option);
        const Outcome out = run({"map", "--date", "2024-03-10", c.option, c.value});
        EXPECT_EQ(out.status, c.status);
        EXPECT_NE(out.err.find(c.shown), std::string::npos) << out.err;
        EXPECT_EQ(std::count_if(out.err.begin(), out.err.end(), [](char ch) { return ch >= 0 && ch < ' '; }), 1)
            << out.err;  // the line's end
    }
}

TEST(MapCommand, PlacesWithoutASunsetHaveNoQuantities) {
    test::ScratchDirectory dir;
    const Outcome out = run({"map", "--date", "2024-06-21", "--lat-min", "75", "--lat-max", "90", "--resolution", "5",
                             "--csv", "polar.csv", "--json"});
    ASSERT_EQ(out.status, 0) << out.err;
    const auto rows = csvRows("polar.csv");
    // 72 meridians: 180 is -180 and written once.
    ASSERT_EQ(rows.size(), 1u + 72 * 4);
    for (std::size_t i = 1; i < rows.size(); ++i) {
        ASSERT_EQ(rows[i].size(), 23u) << i;
        EXPECT_EQ(rows[i][2], "0");
        EXPECT_EQ(rows[i][3], "");
        EXPECT_EQ(rows[i][4], "noSunset");
        EXPECT_EQ(rows[i][5], "");
    }
    EXPECT_NE(out.out.find("\"placesByClass\":{\"N\":288,"), std::string::npos) << out.out;
}

TEST(MapCommand, TheSameTableZonesAndPicturesOnOneThread) {
    test::ScratchDirectory dir;
    const std::vector<std::string> words = {"map", "--date", "2024-03-11", "--criterion", "12", "--resolution", "2",
                                            "--csv", "all.csv", "--png", "all.png", "--size", "640x320",
                                            "--geojson", "all.geojson", "--svg", "all.svg", "--contours"};
    ASSERT_EQ(run(words).status, 0);
    std::vector<std::string> one = words;
    one[8] = "one.csv";
    one[10] = "one.png";
    one[14] = "one.geojson";
    one[16] = "one.svg";
    one.push_back("--threads=1");
    ASSERT_EQ(run(one).status, 0);
    for (const char* kind : {"csv", "png", "geojson", "svg"})
        EXPECT_EQ(platform::readWholeFile(std::string("one.") + kind), platform::readWholeFile(std::string("all.") + kind))
            << kind;
    const auto image = test::readPng("all.png");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 640);
    // Yallop's zone A (green) over the Pacific west of the Americas.
    std::size_t green = 0;
    const platform::Rgb a = zoneStyles(yallopCriterion)[0].colour;
    for (const platform::Rgb& p : image->pixels) green += p == a;
    EXPECT_GT(green, 500u);
}

TEST(MapCommand, PlacesOfAFileAndOfTheGazetteer) {
    test::ScratchDirectory dir;
    {
        std::ofstream("places.csv") << "name,latitude,longitude,elevation\nMecca,21.4225,39.8262,277\nHonolulu,21.31,-157.86\n";
        std::ofstream("bad.csv") << "Mecca,21.4225,39.8262\nNowhere,95,0\n";
    }
    const Outcome out = run({"map", "--date", "2024-03-11", "--criterion", "odeh", "--places", "places.csv", "--csv",
                             "out.csv", "--json"});
    ASSERT_EQ(out.status, 0) << out.err;
    EXPECT_EQ(std::count(out.out.begin(), out.out.end(), '\n'), 2);
    EXPECT_EQ(out.out.rfind("{\"name\":\"Mecca\",", 0), 0u) << out.out;
    EXPECT_NE(out.out.find("\"compassAtBestTime\":\"W\""), std::string::npos) << out.out;
    const auto rows = csvRows("out.csv");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0][0], "name");
    EXPECT_EQ(rows[2][0], "Honolulu");

    const Outcome bad = run({"map", "--date", "2024-03-11", "--places", "bad.csv"});
    EXPECT_NE(bad.status, 0);
    EXPECT_NE(bad.err.find("'bad.csv': line 2"), std::string::npos) << bad.err;

    const Outcome all = run({"map", "--date", "2024-03-11", "--criterion", "12", "--places", "gazetteer", "--csv",
                             "cities.csv"});
    ASSERT_EQ(all.status, 0) << all.err;
    EXPECT_GT(csvRows("cities.csv").size(), 20000u);
}

TEST(MapCommand, SeveralEveningsAsFilesOrPanels) {
    test::ScratchDirectory dir;
    const Outcome out = run({"map", "--date", "2024-03-10", "--criterion", "12", "--evenings", "2", "--resolution", "10",
                             "--geojson", "z.geojson", "--png", "z.png", "--size", "640x320", "--json"});
    ASSERT_EQ(out.status, 0) << out.err;
    EXPECT_EQ(std::count(out.out.begin(), out.out.end(), '\n'), 2);
    EXPECT_NE(out.out.find("\"evening\":\"2024-03-11\""), std::string::npos) << out.out;
    for (const char* name : {"z-2024-03-10.geojson", "z-2024-03-11.geojson", "z-2024-03-10.png", "z-2024-03-11.png"})
        EXPECT_TRUE(std::filesystem::exists(name)) << name;
    ASSERT_EQ(run({"map", "--date", "2024-03-10", "--criterion", "12", "--evenings", "3", "--panels", "--png", "p.png",
                   "--size", "640x320", "--resolution", "10"})
                  .status,
              0);
    const auto panels = test::readPng("p.png");
    ASSERT_TRUE(panels);
    // Three maps 320 high, each under its caption, one title and one legend.
    ZoneMapView view;
    view.width = 640;
    view.height = 320;
    const ZoneMapLayout layout = zoneMapLayout(view, zoneStyles(yallopCriterion), 3, 3);
    EXPECT_EQ(panels->width, 640);
    EXPECT_EQ(panels->height, layout.height);
    EXPECT_EQ(layout.maps.size(), 3u);
    EXPECT_EQ(layout.maps[2].y + layout.maps[2].height, layout.title.y);
    EXPECT_EQ(run({"map", "--evenings", "6"}).status, 2);
    EXPECT_EQ(run({"map", "--panels"}).status, 2);
}

// The PNG says what it is (title, the criterion, the evening and the moment
// judged, its source and the program, its physical size), and its world
// file places the map area: the size of a pixel east and north, the centre
// of the picture's upper left pixel, beyond the map where it is centred.
TEST(MapCommand, PicturesSayWhatTheyAreAndWhereTheyLie) {
    test::ScratchDirectory dir;
    const Outcome out = run({"map", "--date", "2024-03-11", "--criterion", "12", "--yallop", "best",
                             "--resolution", "5", "--region", "25,10,65,45", "--size", "640x480", "--png", "z.png",
                             "--world-file"});
    ASSERT_EQ(out.status, 0) << out.err;
    const auto png = test::readPngText("z.png");
    ASSERT_TRUE(png);
    EXPECT_EQ(png->text.at("Title"), "Crescent visibility on the evening of 2024-03-11");
    EXPECT_EQ(png->text.at("Description"),
              "Crescent visibility on the evening of 2024-03-11\nConjunction 2024-03-10 09:00 UT   Criterion: Yallop/BT\n"
              "At sea level, judged at each place's best time (sunset + 4/9 of the lag)");
    EXPECT_TRUE(png->text.at("Software").starts_with("Lunovis ")) << png->text.at("Software");
    EXPECT_NE(png->text.at("Source").find("Natural Earth"), std::string::npos);
    EXPECT_EQ(png->pixelsPerMetre, 5906u);

    std::ifstream in("z.pgw");
    std::vector<double> w(6);
    for (double& v : w) ASSERT_TRUE(in >> v);
    ZoneMapView view;
    view.region = {25, 10, 65, 45};
    view.width = 640;
    view.height = 480;
    const PixelBox map = zoneMapLayout(view, {}, 0).maps.front();
    EXPECT_EQ(map.x, (640 - map.width) / 2);
    EXPECT_GT(map.x, 0);
    EXPECT_NEAR(w[0], 40.0 / map.width, 1e-9);
    EXPECT_EQ(w[1], 0);
    EXPECT_EQ(w[2], 0);
    EXPECT_NEAR(w[3], -35.0 / map.height, 1e-9);
    EXPECT_NEAR(w[0] / -w[3], 1, 0.002);
    // The map's corners where the region's are.
    EXPECT_NEAR(w[4] + (map.x - 0.5) * w[0], 25, 1e-9);
    EXPECT_NEAR(w[5] + (map.y - 0.5) * w[3], 45, 1e-9);
    EXPECT_NEAR(w[4] + (map.x + map.width - 0.5) * w[0], 65, 1e-9);
    EXPECT_NEAR(w[5] + (map.y + map.height - 0.5) * w[3], 10, 1e-9);

    // A world file places one flat map in a file.
    const struct {
        std::vector<std::string> words;
        const char* message;
    } refused[] = {
        {{"--png", "g.png", "--globe", "0,0"}, "not a globe"},
        {{"--png", "-"}, "beside a --png file"},
        {{"--svg", "z.svg"}, "beside a --png file"},
        {{"--png", "p.png", "--evenings", "2", "--panels"}, "not panels"},
    };
    for (const auto& r : refused) {
        std::vector<std::string> words = {"map", "--date", "2024-03-11", "--resolution", "10", "--world-file"};
        words.insert(words.end(), r.words.begin(), r.words.end());
        const Outcome bad = run(words);
        EXPECT_EQ(bad.status, 2) << r.message;
        EXPECT_NE(bad.err.find(std::string("--world-file: ")), std::string::npos) << bad.err;
        EXPECT_NE(bad.err.find(r.message), std::string::npos) << bad.err;
    }
    EXPECT_FALSE(std::filesystem::exists("g.pgw"));
}

}  // namespace
}  // namespace lunovis
