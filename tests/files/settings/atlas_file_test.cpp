#include "settings/atlas_file.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/files.h"
#include "support/atlas_file.h"
#include "support/rig.h"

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

// An edit of the atlas, made on it as read, or by another program on the
// file meanwhile.
using Edit = void (*)(Atlas&);

TownRecord changedOslo(std::int16_t height) { return {"OSLO", "NORWAY", 1, 59.9f, 10.75f, 15, height}; }

void noEdit(Atlas&) {}
void addRome(Atlas& a) { addTowns(a, {"ROME"}); }
void addParis(Atlas& a) { addTowns(a, {"PARIS"}); }
void addOtherRome(Atlas& a) { a.towns[static_cast<std::size_t>(++a.townCount)] = {"ROME", "ITALY", 0, 41.9f, 12.5f, 15, 21}; }
void deleteSlot(Atlas& a, int slot) {
    a.towns[static_cast<std::size_t>(slot)] = a.towns[static_cast<std::size_t>(a.townCount)];
    --a.townCount;
}
void deleteOslo(Atlas& a) { deleteSlot(a, townSlot(a, "OSLO")); }
void deleteCairo(Atlas& a) { deleteSlot(a, townSlot(a, "CAIRO")); }
void raiseOslo(Atlas& a) { a.towns[static_cast<std::size_t>(townSlot(a, "OSLO"))] = changedOslo(500); }
void lowerOslo(Atlas& a) { a.towns[static_cast<std::size_t>(townSlot(a, "OSLO"))] = changedOslo(5); }
void renameOslo(Atlas& a) { a.towns[static_cast<std::size_t>(townSlot(a, "OSLO"))].name = "KRISTIANIA"; }
void fillUp(Atlas& a) {
    for (int i = 0; a.townCount < maxTowns; ++i) addTowns(a, {"FILL " + std::to_string(i)});
}

std::vector<TownRecord> townsOf(const Atlas& a) { return {a.towns.begin() + 1, a.towns.begin() + 1 + a.townCount}; }

// The save of an atlas edited here, onto a file another program changed
// after it was read: each side's edits are kept, this one's where both
// changed a town, and the atlas becomes what was written.
TEST(AtlasSave, EditsMadeHereAreMadeOnTheFileAsItNowIs) {
    struct Case {
        const char* what;
        Edit here, there;
        std::vector<TownRecord> expected;  // in the order of the file; empty: as here, unmerged
        bool saved;
    };
    const TownRecord oslo = {"OSLO", "NORWAY", 1, 59.9f, 10.75f, 15, 23};
    const TownRecord rome = town("ROME"), paris = town("PARIS"), cairo = town("CAIRO"), lima = town("LIMA");
    const Case cases[] = {
        {"unchanged there: the atlas as it is here", raiseOslo, noEdit, {}, true},
        {"both add a town", addRome, addParis, {cairo, oslo, lima, paris, rome}, true},
        {"delete here, add there", deleteOslo, addParis, {cairo, paris, lima}, true},
        {"change here, delete there", raiseOslo, deleteCairo, {lima, changedOslo(500)}, true},
        {"both change a town: this one's change", raiseOslo, lowerOslo, {cairo, changedOslo(500), lima}, true},
        {"rename here, change there: both kept", renameOslo, lowerOslo,
         {cairo, changedOslo(5), lima, {"KRISTIANIA", "NORWAY", 1, 59.9f, 10.75f, 15, 23}}, true},
        {"delete here, change there: the change kept", deleteOslo, lowerOslo, {cairo, changedOslo(5), lima}, true},
        {"both add a town of one name: this one's", addRome, addOtherRome, {cairo, oslo, lima, rome}, true},
        {"a file filled up there takes no more", addRome, fillUp, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::ScratchDirectory dir;
        ASSERT_TRUE(test::writeAtlasFile({cairo, oslo, lima}));
        Atlas here;
        ASSERT_EQ(readAtlas(here), AtlasFile::Whole);
        c.here(here);
        const std::vector<TownRecord> edited = townsOf(here);
        {
            const auto there = std::make_unique<Atlas>();
            readAtlas(*there);
            c.there(*there);
            if (c.there != noEdit) {
                ASSERT_TRUE(writeAtlasFile(*there));
            }
        }
        const auto before = platform::readWholeFile(atlasFileName);
        EXPECT_EQ(static_cast<bool>(saveAtlasEdits(here)), c.saved);
        if (!c.saved) {
            EXPECT_EQ(here.file, AtlasFile::Overfull);
            EXPECT_EQ(platform::readWholeFile(atlasFileName), before);
            continue;
        }
        const std::vector<TownRecord> expected = c.expected.empty() ? edited : c.expected;
        EXPECT_EQ(townsOf(here), expected);
        Atlas written;
        EXPECT_EQ(readAtlas(written), AtlasFile::Whole);
        EXPECT_EQ(townsOf(written), expected);
        // A second save, with nothing changed meanwhile, writes what it holds.
        EXPECT_TRUE(saveAtlasEdits(here));
        EXPECT_EQ(platform::readWholeFile(atlasFileName), test::atlasFileBytes(expected));
    }
}

}  // namespace
}  // namespace lunovis
