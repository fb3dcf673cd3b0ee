#include "astro/magnetic.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "base/calendar.h"
#include "support/data_files.h"
#include "files/magnetic_file.h"
#include "support/rig.h"

namespace lunovis {
namespace {

std::filesystem::path fixture(const char* name) { return std::filesystem::path(LUNOVIS_SOURCE_DIR) / "tests" / "fixtures" / name; }

// A 1995 model in the file's columns, with the cases of the reading rules:
// the "9999" line, a blank in the last column of g (g reads as 0), a letter
// in the variation of h and text after column 49, and records outside the
// tables.
constexpr const char* smallModel =
    "    1995.0 TEST\n"
    "9999\n"
    "  1  0  -29404.5       0.0        6.7         0.0\n"
    "  1  1   -1450.7    4652.9        7.7        -2x112345\n"
    "  2  1  2982.0     -2991.6       -7.1       -30.2\r\n"
    " 13  0    1000.0\n"
    "  3  4    1000.0\n"
    " -1  0    1000.0\n";

TEST(MagneticModel, ReadsTheFixedColumnsTimesTheSchmidtFactors) {
    test::ScratchDirectory dir;
    test::writeFile("magmodel.dat", smallModel);
    const MagneticModel model = loadMagneticModel("magmodel.dat");
    EXPECT_FALSE(model.modelFileMissing);
    EXPECT_EQ(model.epoch, 1995.0);
    EXPECT_EQ(model.maxDegree, 2);
    EXPECT_DOUBLE_EQ(model.gaussG[1][0], -29404.5);
    EXPECT_DOUBLE_EQ(model.secularG[1][0], 6.7);
    EXPECT_DOUBLE_EQ(model.gaussG[1][1], -1450.7);
    EXPECT_DOUBLE_EQ(model.gaussH[1][1], 4652.9);
    EXPECT_DOUBLE_EQ(model.secularG[1][1], 7.7);
    EXPECT_EQ(model.secularH[1][1], 0.0);
    EXPECT_EQ(model.gaussG[2][1], 0.0);
    EXPECT_DOUBLE_EQ(model.gaussH[2][1], -2991.6 * std::sqrt(3.0));
    EXPECT_DOUBLE_EQ(model.secularG[2][1], -7.1 * std::sqrt(3.0));
    EXPECT_DOUBLE_EQ(model.secularH[2][1], -30.2 * std::sqrt(3.0));
    EXPECT_EQ(model.gaussG[3][0], 0.0);
}

TEST(MagneticModel, ApproximateBeyondFiveYearsAndValidForLessThanTen) {
    test::ScratchDirectory dir;
    test::writeFile("magmodel.dat", smallModel);
    MagneticModel model = loadMagneticModel("magmodel.dat");
    const struct {
        double decimalYear;
        bool approximate;
    } flags[] = {{1995.0, false}, {2000.0, false}, {2000.01, true}, {1990.0, false}, {1989.99, true}};
    for (const auto& c : flags) {
        evaluateMagneticModel(model, 0.0, 50.0, 10.0, c.decimalYear);
        EXPECT_EQ(model.approximate, c.approximate) << c.decimalYear;
    }
    const struct {
        int year;
        bool valid;
    } years[] = {{1995, true}, {2004, true}, {2005, false}, {1986, true}, {1985, false}};
    for (const auto& c : years) EXPECT_EQ(magneticModelValid(model, c.year), c.valid) << c.year;
}

// Missing, or a directory in its place (which the summary then shows as
// "MAGMODEL.DAT file not found" too).
TEST(MagneticModel, AMissingFileGivesNoDeclination) {
    for (const bool directory : {false, true}) {
        SCOPED_TRACE(directory ? "a directory" : "missing");
        test::ScratchDirectory dir;
        if (directory) std::filesystem::create_directory("magmodel.dat");
        const MagneticModel model = magneticDeclination("magmodel.dat", 0.0, 50.0, 10.0, 2000.0);
        EXPECT_TRUE(model.modelFileMissing);
        EXPECT_EQ(model.maxDegree, 0);
        EXPECT_EQ(model.declinationDegrees, 0.0);
    }
}

TEST(MagneticModel, AgreesWithTheWorldMagneticModel2020TestValues) {
    const MagneticModel loaded = loadMagneticModel(fixture("magmodel-wmm2020.dat"));
    ASSERT_FALSE(loaded.modelFileMissing);
    ASSERT_EQ(loaded.maxDegree, 12);
    std::ifstream cases(fixture("wmm2020-testvalues.txt"));
    ASSERT_TRUE(cases.is_open());
    int count = 0;
    for (std::string line; std::getline(cases, line);) {
        if (line.empty() || line.front() == '#') continue;
        std::istringstream fields(line);
        int year = 0, month = 0;
        double heightKm = 0, latitude = 0, longitude = 0, declination = 0;
        ASSERT_TRUE(fields >> year >> month >> heightKm >> latitude >> longitude >> declination) << line;
        // The first day of the month, as the summary turns a date into a year.
        const double decimalYear = year + (dateToDayNumber(year, month, 1) - dateToDayNumber(year, 1, 0)) / 365.0;
        MagneticModel model = loaded;
        evaluateMagneticModel(model, heightKm, latitude, longitude, decimalYear);
        EXPECT_NEAR(model.declinationDegrees, declination, 0.05) << line;
        ++count;
    }
    EXPECT_GT(count, 0);
}

TEST(MagneticModel, StaysFiniteAtThePoles) {
    const MagneticModel loaded = loadMagneticModel(fixture("magmodel-wmm2020.dat"));
    for (const double latitude : {90.0, -90.0}) {
        MagneticModel model = loaded;
        evaluateMagneticModel(model, 0.0, latitude, 0.0, 2022.0);
        EXPECT_TRUE(std::isfinite(model.declinationDegrees)) << latitude;
    }
}

TEST(MagneticDataFile, HoldsTheWorldMagneticModel2025) {
    const MagneticModel model = loadMagneticModel(test::dataFile("magmodel.dat"));
    EXPECT_FALSE(model.modelFileMissing);
    EXPECT_EQ(model.epoch, 2025.0);
    EXPECT_EQ(model.maxDegree, 12);
    EXPECT_DOUBLE_EQ(model.gaussG[1][0], -29351.8);
    EXPECT_NE(model.gaussH[12][12], 0.0);
}

TEST(MagneticModel, GarbageNeverBreaksTheReader) {
    test::ScratchDirectory dir;
    for (unsigned seed = 1; seed <= 20; ++seed) {
        test::writeFile("magmodel.dat", test::garbageText(seed, 200));
        MagneticModel model = loadMagneticModel("magmodel.dat");
        EXPECT_TRUE(model.maxDegree >= 0 && model.maxDegree <= maxMagneticDegree);
        evaluateMagneticModel(model, 0.0, 50.0, 10.0, 2000.0);
    }
}

}  // namespace
}  // namespace lunovis
