#include "sky/catalogue.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "support/data_files.h"
#include "support/rig.h"

namespace lunovis {
namespace {

using Record = std::array<std::uint8_t, StarRecord::size>;

std::string bytesOf(const std::vector<Record>& records) {
    std::string text;
    for (const Record& r : records) text.append(reinterpret_cast<const char*>(r.data()), r.size());
    return text;
}

std::vector<BrightStar> brightStars(const std::filesystem::path& path) {
    std::vector<BrightStar> stars;
    forEachBrightStar(path, [&](const BrightStar& star) { stars.push_back(star); });
    return stars;
}

std::vector<ConstellationItem> constellationItems(const std::filesystem::path& path, bool labelsOn) {
    std::vector<ConstellationItem> items;
    forEachConstellationItem(path, labelsOn, [&](const ConstellationItem& item) { items.push_back(item); });
    return items;
}

// ---- the records and their filter ----

TEST(StarRecord, DecodesTheFields) {
    struct Case {
        Record bytes;
        double rightAscension, declination, magnitude;
    };
    const Case cases[] = {
        {{6, 45, 9, '-', 16, 43, ' ', 0x6E, 0xFF}, 6.7525, -(16 + 43 / 60.0), -1.46},
        {{0, 0, 0, '+', 0, 30, ' ', 146, 0}, 0.0, 0.5, 1.46},
        {{0, 0, 0, '-', 0, 30, ' ', 0, 0}, 0.0, -0.5, 0.0},
        {{23, 59, 59, 'N', 89, 59, '-', 0xF4, 0x01}, 23 + 59 / 60.0 + 59 / 3600.0, 89 + 59 / 60.0, 5.0},
    };
    for (const Case& c : cases) {
        const StarRecord star = StarRecord::decode(c.bytes);
        EXPECT_DOUBLE_EQ(star.rightAscension(), c.rightAscension);
        EXPECT_DOUBLE_EQ(star.declination(), c.declination);
        EXPECT_DOUBLE_EQ(star.magnitude(), c.magnitude);
    }
    EXPECT_EQ(StarRecord::decode(cases[3].bytes).marker, '-');
}

TEST(StarRecord, MagnitudeFilterIsStrictlyBrighterThanTheMaximum) {
    struct Case {
        std::int16_t hundredths;
        int maximum;
        bool drawn;
    };
    const Case cases[] = {
        {500, 5, false}, {500, 6, true}, {499, 5, true}, {-146, 1, true}, {100, 1, false}, {699, 7, true}, {700, 7, false},
    };
    for (const Case& c : cases) {
        StarRecord star;
        star.magnitudeHundredths = c.hundredths;
        EXPECT_EQ(star.brighterThan(c.maximum), c.drawn) << c.hundredths << " at " << c.maximum;
    }
}

TEST(StarCatalogue, CountsWholeRecordsAndReadsByIndex) {
    test::ScratchDirectory dir;
    const Record first{1, 2, 3, '+', 4, 5, ' ', 10, 0};
    const Record second{6, 7, 8, '-', 9, 10, '-', 20, 0};
    test::writeFile("STARDATA.DAT", bytesOf({first, second}) + "part");

    auto catalogue = openStarCatalogue("STARDATA.DAT");
    ASSERT_TRUE(catalogue);
    EXPECT_EQ(catalogue->count(), 2u);
    EXPECT_EQ(catalogue->readStar(1), StarRecord::decode(second));
    EXPECT_EQ(catalogue->readStar(0), StarRecord::decode(first));
    EXPECT_FALSE(catalogue->readStar(2));

    test::writeFile("empty.dat", "");
    auto empty = openStarCatalogue("empty.dat");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->count(), 0u);
}

TEST(StarCatalogue, ReadsInOrderAndOutOfOrderAlike) {
    test::ScratchDirectory dir;
    std::vector<Record> records;
    for (std::uint8_t i = 0; i < 5; ++i) records.push_back({i, i, i, '+', i, i, ' ', i, 0});
    test::writeFile("STARDATA.DAT", bytesOf(records));
    auto catalogue = openStarCatalogue("STARDATA.DAT");
    ASSERT_TRUE(catalogue);
    for (const std::size_t index : {0u, 1u, 2u, 4u, 3u, 4u, 9u, 4u, 0u, 1u}) {
        const auto star = catalogue->readStar(index);
        if (index >= records.size()) {
            EXPECT_FALSE(star);
            continue;
        }
        ASSERT_TRUE(star) << index;
        EXPECT_EQ(*star, StarRecord::decode(records[index])) << index;
    }
}

TEST(StarCatalogue, MissingFileOrDirectoryIsReported) {
    test::ScratchDirectory dir;
    EXPECT_FALSE(openStarCatalogue("STARDATA.DAT"));
    std::filesystem::create_directory("STARDATA.DAT");
    EXPECT_FALSE(openStarCatalogue("STARDATA.DAT"));
}

// ---- the bright stars ----

TEST(BrightStars, CommentsFieldsAndNumbers) {
    test::ScratchDirectory dir;
    test::writeFile("BRIGHTST.DAT",
                    "* a comment, 1, 2, 3,\n"
                    "Sirius,-1.46,6.7525,-16.7161,\r\n"
                    "\n"
                    ",Comma first,  2.5,  1.25, -3,\n"  // the first character is always part of the name
                    "Trailing,1.5 ,2 ,3 ,\n"            // trailing blanks: no number
                    "Short,4.5\n"
                    "*Asterisk first, 1, 2, 3,\n");
    const auto stars = brightStars("BRIGHTST.DAT");
    ASSERT_EQ(stars.size(), 4u);
    struct Expected {
        const char* name;
        double magnitude, rightAscension, declination;
    };
    const Expected expected[] = {
        {"Sirius", -1.46, 6.7525, -16.7161},
        {",Comma first", 2.5, 1.25, -3.0},
        {"Trailing", 0.0, 0.0, 0.0},
        {"Short", 4.5, 0.0, 0.0},
    };
    for (std::size_t i = 0; i < stars.size(); ++i) {
        EXPECT_EQ(stars[i].name, expected[i].name);
        EXPECT_EQ(stars[i].magnitude, expected[i].magnitude) << expected[i].name;
        EXPECT_EQ(stars[i].rightAscension, expected[i].rightAscension) << expected[i].name;
        EXPECT_EQ(stars[i].declination, expected[i].declination) << expected[i].name;
    }
}

TEST(BrightStars, MissingFileYieldsNothing) {
    test::ScratchDirectory dir;
    EXPECT_FALSE(forEachBrightStar("BRIGHTST.DAT", [](const BrightStar&) { ADD_FAILURE(); }));
}

// ---- the constellations ----

TEST(Constellations, FiguresMovesDrawsAndStyles) {
    test::ScratchDirectory dir;
    test::writeFile("consteln.dat",
                    "x1y1x2y2\n"           // the first point of the file moves
                    "*\n"
                    "x5.92y7.41x5.42y6.35x5.60y-1.20\n"
                    "x5.7y-2\n"            // continues the figure
                    "*Ori\n"
                    "X3y4x5y6\n"           // dotted, its first point a move
                    "; ignored x1y1\n"
                    "x7y8\n");
    const std::vector<ConstellationPoint> expected = {
        {1, 1, false, false},    {2, 2, true, false},
        {5.92, 7.41, false, false}, {5.42, 6.35, true, false}, {5.60, -1.20, true, false}, {5.7, -2, true, false},
        {3, 4, false, true},     {5, 6, true, true},       {7, 8, true, false},
    };
    const auto items = constellationItems("consteln.dat", true);
    ASSERT_EQ(items.size(), expected.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(i);
        const auto* point = std::get_if<ConstellationPoint>(&items[i]);
        ASSERT_TRUE(point);
        EXPECT_EQ(point->rightAscension, expected[i].rightAscension);
        EXPECT_EQ(point->declination, expected[i].declination);
        EXPECT_EQ(point->draw, expected[i].draw);
        EXPECT_EQ(point->dotted, expected[i].dotted);
    }
}

TEST(Constellations, LabelsOnlyWhenOnAndLongerThanFiveCharacters) {
    test::ScratchDirectory dir;
    test::writeFile("consteln.dat",
                    "#Ori 5.5,5\n"
                    "#UMa 11,-\n"  // a declination that does not convert
                    "#Cas \n"       // five characters: no label
                    "#Lyr 18.6\n"   // no comma
                    "x1y1\n");
    const auto on = constellationItems("consteln.dat", true);
    ASSERT_EQ(on.size(), 4u);
    struct Expected {
        const char* abbreviation;
        double rightAscension, declination;
    };
    const Expected expected[] = {{"Ori", 5.5, 5.0}, {"UMa", 11.0, 0.0}, {"Lyr", 18.6, 0.0}};
    for (std::size_t i = 0; i < 3; ++i) {
        const auto* label = std::get_if<ConstellationLabel>(&on[i]);
        ASSERT_TRUE(label);
        EXPECT_EQ(label->abbreviation, expected[i].abbreviation);
        EXPECT_EQ(label->rightAscension, expected[i].rightAscension);
        EXPECT_EQ(label->declination, expected[i].declination);
    }
    const auto off = constellationItems("consteln.dat", false);
    ASSERT_EQ(off.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<ConstellationPoint>(off[0]));
}

TEST(Constellations, MissingFileYieldsNothing) {
    test::ScratchDirectory dir;
    EXPECT_FALSE(forEachConstellationItem("consteln.dat", true, [](const ConstellationItem&) { ADD_FAILURE(); }));
}

TEST(StarFiles, GarbageNeverBreaksTheReaders) {
    test::ScratchDirectory dir;
    for (unsigned seed = 1; seed <= 20; ++seed) {
        test::writeFile("garbage", test::garbageText(seed, 200));
        forEachBrightStar("garbage", [](const BrightStar& star) {
            EXPECT_TRUE(std::isfinite(star.magnitude) && std::isfinite(star.rightAscension) && std::isfinite(star.declination));
        });
        for (bool labelsOn : {false, true}) {
            forEachConstellationItem("garbage", labelsOn, [](const ConstellationItem& item) {
                if (const auto* point = std::get_if<ConstellationPoint>(&item)) {
                    EXPECT_TRUE(std::isfinite(point->rightAscension) && std::isfinite(point->declination));
                }
            });
        }
        auto catalogue = openStarCatalogue("garbage");
        ASSERT_TRUE(catalogue);
        for (std::size_t i = 0; i < catalogue->count(); ++i) EXPECT_TRUE(catalogue->readStar(i));
    }
}

// ---- the files in data/ ----

TEST(StarDataFile, HoldsTheCatalogueInRightAscensionOrder) {
    const auto path = test::dataFile("STARDATA.DAT");
    EXPECT_EQ(std::filesystem::file_size(path) % StarRecord::size, 0u);
    auto catalogue = openStarCatalogue(path);
    ASSERT_TRUE(catalogue);
    EXPECT_GT(catalogue->count(), 9000u);

    std::optional<StarRecord> sirius;
    double previous = 0.0;
    for (std::size_t i = 0; i < catalogue->count(); ++i) {
        const auto star = catalogue->readStar(i);
        ASSERT_TRUE(star);
        ASSERT_TRUE(star->raHours < 24 && star->raMinutes < 60 && star->raSeconds < 60) << i;
        ASSERT_TRUE(star->declinationDegrees <= 90 && star->declinationMinutes < 60) << i;
        ASSERT_TRUE(star->declinationSign == '+' || star->declinationSign == '-') << i;
        ASSERT_EQ(star->marker, ' ') << i;
        ASSERT_GE(star->rightAscension(), previous) << i;
        previous = star->rightAscension();
        if (star->magnitudeHundredths < -100) {
            EXPECT_FALSE(sirius) << "only Sirius is brighter than -1";
            sirius = star;
        }
    }
    ASSERT_TRUE(sirius);
    EXPECT_EQ(sirius->raHours, 6);
    EXPECT_EQ(sirius->raMinutes, 45);
    EXPECT_EQ(sirius->declinationSign, '-');
    EXPECT_EQ(sirius->declinationDegrees, 16);
    EXPECT_EQ(sirius->declinationMinutes, 43);
    EXPECT_EQ(sirius->magnitudeHundredths, -146);
}

TEST(BrightStarFile, NamedStarsWithReadableLabels) {
    const auto stars = brightStars(test::dataFile("BRIGHTST.DAT"));
    ASSERT_GT(stars.size(), 50u);
    std::map<std::string, BrightStar> byName;
    for (const BrightStar& star : stars) {
        SCOPED_TRACE(star.name);
        // The chart labels a star with the first three characters of its name.
        ASSERT_GE(star.name.size(), 3u);
        for (char c : star.name.substr(0, 3)) EXPECT_TRUE(std::isalpha(static_cast<unsigned char>(c)));
        EXPECT_TRUE(star.rightAscension >= 0 && star.rightAscension < 24);
        EXPECT_TRUE(star.declination >= -90 && star.declination <= 90);
        EXPECT_TRUE(star.magnitude > -2 && star.magnitude < 3);
        byName[star.name] = star;
    }
    ASSERT_TRUE(byName.count("Sirius"));
    EXPECT_EQ(byName["Sirius"].magnitude, -1.46);
    EXPECT_EQ(byName["Sirius"].rightAscension, 6.7525);
    EXPECT_EQ(byName["Sirius"].declination, -16.7161);
    // Proper names where the star has one, so that no two of the brightest
    // stars share a Greek letter's label; the designation otherwise.
    ASSERT_TRUE(byName.count("Rigil Kentaurus"));
    EXPECT_NEAR(byName["Rigil Kentaurus"].declination, -60.84, 0.01);
    for (const char* name : {"Pollux", "Polaris", "Mirfak", "Hamal", "Alpheratz", "Adhara", "Epsilon Centauri"})
        EXPECT_TRUE(byName.count(name)) << name;
    EXPECT_FALSE(byName.count("Beta Geminorum"));
}

TEST(ConstellationFile, EveryConstellationHasFiguresAndALabel) {
    const auto path = test::dataFile("consteln.dat");
    // The figure lines name their constellation after the "*".
    std::ifstream text(path);
    std::set<std::string> figureNames;
    std::size_t figures = 0;
    for (std::string line; std::getline(text, line);) {
        if (line.size() == 4 && line[0] == '*') {
            figureNames.insert(line.substr(1));
            ++figures;
        }
    }
    std::set<std::string> labelNames;
    std::size_t moves = 0;
    std::optional<ConstellationPoint> previous;
    for (const ConstellationItem& item : constellationItems(path, true)) {
        if (const auto* label = std::get_if<ConstellationLabel>(&item)) {
            labelNames.insert(label->abbreviation);
            EXPECT_TRUE(label->rightAscension >= 0 && label->rightAscension < 24) << label->abbreviation;
            continue;
        }
        const auto& point = std::get<ConstellationPoint>(item);
        EXPECT_TRUE(point.rightAscension >= 0 && point.rightAscension <= 24);
        EXPECT_TRUE(point.declination >= -90 && point.declination <= 90);
        EXPECT_FALSE(point.dotted);
        if (!point.draw) {
            ++moves;
        } else {
            ASSERT_TRUE(previous);
            EXPECT_LE(std::abs(point.rightAscension - previous->rightAscension), 12.0)
                << "segment to " << point.rightAscension << "h " << point.declination;
        }
        previous = point;
    }
    EXPECT_EQ(figureNames.size(), 88u);
    EXPECT_EQ(labelNames, figureNames);
    EXPECT_EQ(moves, figures);
    EXPECT_TRUE(std::ranges::none_of(constellationItems(path, false),
                                     [](const ConstellationItem& item) { return std::holds_alternative<ConstellationLabel>(item); }));
}

}  // namespace
}  // namespace lunovis
