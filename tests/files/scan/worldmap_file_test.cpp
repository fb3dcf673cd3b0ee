#include "scan/worldmap_file.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/data_files.h"
#include "support/rig.h"

namespace lunovis {
namespace {

std::vector<WorldMapPoint> points(const std::filesystem::path& path) {
    std::vector<WorldMapPoint> read;
    forEachWorldMapPoint(path, [&](const WorldMapPoint& point) { read.push_back(point); });
    return read;
}

void expectPoints(const std::vector<WorldMapPoint>& read, const std::vector<WorldMapPoint>& expected) {
    ASSERT_EQ(read.size(), expected.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(read[i].longitude, expected[i].longitude);
        EXPECT_EQ(read[i].latitude, expected[i].latitude);
        EXPECT_EQ(read[i].draw, expected[i].draw);
    }
}

TEST(WorldMapFile, PolylinesContinueOverPointLinesUntilAStarLine) {
    test::ScratchDirectory dir;
    test::writeFile("worldmap.dat",
                    "x-5.25y36.1x-5.5y36.02\n"  // the first point of the file moves
                    "x-6y37\n"                  // continues the polyline
                    "* the rest of the line is ignored x1y1\n"
                    "X9y9\n"
                    "# x9y9\n"
                    "\n"
                    "x10y20\r\n"
                    "x1.2.3y-4x5ey6\n"          // malformed numbers count as 0
                    "*\n"
                    "*\n"
                    "x7y8");
    expectPoints(points("worldmap.dat"), {
                                             {-5.25, 36.1, false},
                                             {-5.5, 36.02, true},
                                             {-6, 37, true},
                                             {10, 20, false},
                                             {0, -4, true},
                                             {0, 6, true},
                                             {7, 8, false},
                                         });
}

TEST(WorldMapFile, ALineIsReadUpTo255Characters) {
    test::ScratchDirectory dir;
    std::string line;
    while (line.size() < 300) line += "x1y1";
    test::writeFile("worldmap.dat", line + "\nx2y2\n");
    const auto read = points("worldmap.dat");
    // 63 whole points fill 252 characters; "x1y" ends the 255.
    ASSERT_EQ(read.size(), 65u);
    EXPECT_EQ(read[62].latitude, 1.0);
    EXPECT_EQ(read[63].longitude, 1.0);
    EXPECT_EQ(read[63].latitude, 0.0);
    EXPECT_EQ(read[64].longitude, 2.0);
}

TEST(WorldMapFile, MissingFileYieldsNothing) {
    test::ScratchDirectory dir;
    EXPECT_FALSE(forEachWorldMapPoint("worldmap.dat", [](const WorldMapPoint&) { ADD_FAILURE(); }));
}

TEST(WorldMapFile, GarbageNeverBreaksTheReader) {
    test::ScratchDirectory dir;
    for (unsigned seed = 1; seed <= 20; ++seed) {
        test::writeFile("worldmap.dat", test::garbageText(seed, 200));
        forEachWorldMapPoint("worldmap.dat", [](const WorldMapPoint& point) {
            EXPECT_TRUE(std::isfinite(point.longitude) && std::isfinite(point.latitude));
        });
    }
}

TEST(WorldMapDataFile, PolylinesOfPointsOnTheGlobe) {
    const auto read = points(test::dataFile("worldmap.dat"));
    std::size_t polylines = 0;
    for (std::size_t i = 0; i < read.size(); ++i) {
        const WorldMapPoint& point = read[i];
        ASSERT_TRUE(point.longitude >= -180 && point.longitude <= 180) << i;
        ASSERT_TRUE(point.latitude >= -90 && point.latitude <= 90) << i;
        if (!point.draw) {
            ++polylines;
            // Every polyline has a segment.
            ASSERT_TRUE(i + 1 < read.size() && read[i + 1].draw) << i;
        } else {
            // Rings that cross the 180th meridian are cut there, so no
            // segment runs across the flat map.
            ASSERT_LE(std::abs(point.longitude - read[i - 1].longitude), 180.0) << i;
        }
    }
    EXPECT_GT(polylines, 1000u);
    EXPECT_GT(read.size(), 50000u);
}

}  // namespace
}  // namespace lunovis
