#include "closeup/moonface_file.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/data_files.h"
#include "support/rig.h"

namespace lunovis {
namespace {

std::vector<CraterEntry> craters(const std::filesystem::path& path) {
    std::vector<CraterEntry> read;
    forEachCrater(path, [&](const CraterEntry& crater) { read.push_back(crater); });
    return read;
}

const CraterEntry* find(const std::vector<CraterEntry>& read, const std::string& name) {
    for (const CraterEntry& crater : read) {
        if (crater.name.substr(0, crater.name.find_last_not_of(' ') + 1) == name) return &crater;
    }
    return nullptr;
}

TEST(MoonfaceFile, ReadsTheFixedColumns) {
    test::ScratchDirectory dir;
    // Columns:         1111111111222222222233333333334444444444555555555566666
    //         1234567890123456789012345678901234567890123456789012345678901234
    test::writeFile("moonface.dat",
                    "   Copernicus                   9.62  N    20.08  W      96.1\r\n"
                    "    Mare   Imbrium             34.72  s    14.91  w    1145.5\n"
                    "   Bad  Numbers                9.6    S    1a.50  W     -45.0\n"
                    "   Tycho                       43.31  S\n"
                    "123Plato                   xxxx51.62NNNSSSS 9.38WWEWWWW 100.7999\n"
                    "   Short\n"
                    "\n");
    const struct {
        const char* name;
        double latitude, longitude, diameter;
    } expected[] = {
        {"Copernicus  ", 9.62, -20.08, 96.1},
        {"Mare Imbrium  ", 34.72, 14.91, 1145.5},  // lower-case s and w count as north and east
        {"Bad Numbers  ", 0.0, 0.0, 45.0},         // a trailing blank and a letter read as 0
        {"Tycho  ", -43.31, 0.0, 0.0},             // the line ends before the longitude
        {"Plato  ", 51.62, 9.38, 100.7},           // the other columns are not read
        {"Short", 0.0, 0.0, 0.0},
        {"", 0.0, 0.0, 0.0},
    };
    const auto read = craters("moonface.dat");
    ASSERT_EQ(read.size(), std::size(expected));
    for (std::size_t i = 0; i < read.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(read[i].name, expected[i].name);
        EXPECT_DOUBLE_EQ(read[i].latitude, expected[i].latitude);
        EXPECT_DOUBLE_EQ(read[i].longitude, expected[i].longitude);
        EXPECT_DOUBLE_EQ(read[i].diameter, expected[i].diameter);
    }
}

TEST(MoonfaceFile, AMissingFileIsReported) {
    test::ScratchDirectory dir;
    bool visited = false;
    EXPECT_FALSE(forEachCrater("moonface.dat", [&](const CraterEntry&) { visited = true; }));
    EXPECT_FALSE(visited);
}

TEST(MoonfaceFile, GarbageNeverBreaksTheReader) {
    test::ScratchDirectory dir;
    for (unsigned seed = 1; seed <= 20; ++seed) {
        test::writeFile("moonface.dat", test::garbageText(seed, 200));
        forEachCrater("moonface.dat", [](const CraterEntry& crater) {
            EXPECT_LE(crater.name.size(), 24u);
            EXPECT_GE(crater.diameter, 0.0);
        });
    }
}

TEST(MoonfaceDataFile, NearSideFeaturesLargestFirst) {
    const auto read = craters(test::dataFile("moonface.dat"));
    ASSERT_FALSE(read.empty());
    for (std::size_t i = 0; i < read.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(read[i].name.empty());
        EXPECT_LE(std::abs(read[i].latitude), 90.0);
        EXPECT_LE(std::abs(read[i].longitude), 90.0);
        EXPECT_GE(read[i].diameter, 15.0);
        if (i > 0) {
            EXPECT_LE(read[i].diameter, read[i - 1].diameter);
        }
    }
    const CraterEntry* copernicus = find(read, "Copernicus");
    ASSERT_NE(copernicus, nullptr);
    EXPECT_NEAR(copernicus->latitude, 9.6, 0.1);
    EXPECT_NEAR(copernicus->longitude, -20.1, 0.1);
    EXPECT_NEAR(copernicus->diameter, 93.0, 5.0);
    const CraterEntry* imbrium = find(read, "Mare Imbrium");
    ASSERT_NE(imbrium, nullptr);
    EXPECT_GT(imbrium->diameter, 200.0);
}

}  // namespace
}  // namespace lunovis
