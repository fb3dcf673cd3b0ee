#include "settings/atlas_file.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/atlas_file.h"

namespace lunovis {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::addTowns;
using test::town;

// The name at sorted position k.
const std::string& sortedName(const Atlas& atlas, int k) {
    return atlas.towns[static_cast<std::size_t>(atlas.sortedIndex[static_cast<std::size_t>(k)])].name;
}

TEST(TownRecord, FieldsAtTheirOffsets) {
    const TownRecord record{"NEW YORK", "USA", 1, -33.875f, 151.2f, -52.5f, -12};
    const TownBytes bytes = encodeTown(record);
    Bytes expected(49, 0);
    const Bytes name = {8, 'N', 'E', 'W', ' ', 'Y', 'O', 'R', 'K'};
    const Bytes country = {3, 'U', 'S', 'A'};
    std::copy(name.begin(), name.end(), expected.begin() + 2);
    std::copy(country.begin(), country.end(), expected.begin() + 18);
    expected[34] = 1;
    const Bytes singles = {0x00, 0x80, 0x07, 0xC2,   // -33.875
                           0x33, 0x33, 0x17, 0x43,   // 151.2
                           0x00, 0x00, 0x52, 0xC2};  // -52.5
    std::copy(singles.begin(), singles.end(), expected.begin() + 35);
    expected[47] = 0xF4;
    expected[48] = 0xFF;
    EXPECT_EQ(Bytes(bytes.begin(), bytes.end()), expected);
    EXPECT_EQ(decodeTown(bytes), record);
}

TEST(TownRecord, TextsKeepTheirWidths) {
    TownRecord record = town("ABCDEFGHIJKLMNOPQRST");
    const TownBytes cut = encodeTown(record);
    EXPECT_EQ(cut[2], 15);
    EXPECT_EQ(decodeTown(cut).name, "ABCDEFGHIJKLMNO");

    // A length beyond the field, bytes after the text and a count word are
    // not part of the town.
    TownBytes stored = encodeTown(town("ROME"));
    stored[0] = 7;
    stored[2 + 5] = 'X';
    stored[18] = 200;
    const TownRecord read = decodeTown(stored);
    EXPECT_EQ(read.name, "ROME");
    EXPECT_EQ(read.country, std::string("NOWHERE") + std::string(8, '\0'));
    EXPECT_EQ(encodeTown(read)[0], 0);
}

TEST(TownNames, Compare) {
    struct Case {
        const char* a;
        const char* b;
        int result;
    };
    const Case cases[] = {
        {"ROMA", "ROME", 1},         {"ROME", "ROMA", 2},          {"ROME", "ROME", 1},
        {"BATH", "BATHURST", 1},     {"BATHURST", "BATH", 1},      {"NEW YORK", "NEWARK", 1},
        {"", "CAIRO", 1},            {"\xC9VORA", "ZURICH", 2},    // bytes compare unsigned
    };
    for (const Case& c : cases) EXPECT_EQ(compareTownNames(c.a, c.b), c.result) << c.a << " / " << c.b;
}

TEST(TownNames, SortedOrder) {
    struct Case {
        std::vector<std::string> added;
        std::vector<std::string> listed;
    };
    const Case cases[] = {
        {{}, {}},
        {{"OSLO"}, {"OSLO"}},
        {{"ROMA", "ROME"}, {"ROMA", "ROME"}},
        {{"ROME", "ROMA"}, {"ROMA", "ROME"}},
        // A name that begins another compares equal to it: the later one first.
        {{"BATHURST", "BATH"}, {"BATH", "BATHURST"}},
        {{"BATH", "BATHURST"}, {"BATHURST", "BATH"}},
        {{"NEWARK", "NEW YORK", "ADEN", "ZARQA", "MECCA", "CAIRO"},
         {"ADEN", "CAIRO", "MECCA", "NEW YORK", "NEWARK", "ZARQA"}},
    };
    for (const Case& c : cases) {
        auto atlas = std::make_unique<Atlas>();
        addTowns(*atlas, c.added);
        sortAtlas(*atlas);
        std::vector<std::string> listed;
        for (int k = 1; k <= atlas->townCount; ++k) listed.push_back(sortedName(*atlas, k));
        EXPECT_EQ(listed, c.listed);
        // Positions past the towns hold their own numbers.
        EXPECT_EQ(atlas->sortedIndex[maxTowns], maxTowns);
        EXPECT_EQ(atlas->sortedIndex[static_cast<std::size_t>(atlas->townCount + 1)], atlas->townCount + 1);
    }
}

TEST(TownNames, SortsAFullAtlas) {
    auto atlas = std::make_unique<Atlas>();
    std::vector<std::string> names;
    for (int i = 0; i < maxTowns; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "X%04d", (i * 389) % maxTowns);  // every number once, out of order
        names.push_back(name);
    }
    addTowns(*atlas, names);
    sortAtlas(*atlas);
    for (int k = 1; k < maxTowns; ++k) ASSERT_LT(sortedName(*atlas, k), sortedName(*atlas, k + 1)) << k;
}

}  // namespace
}  // namespace lunovis
