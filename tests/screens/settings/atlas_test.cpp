/*
 * Checks the town list and its screens through their outer effects: the bytes of TOWNS.DAT, the
 * fields of the State, the text and colours on a console held in memory, and the pauses the front
 * end records. The file tests write bytes into a scratch directory, load them into the atlas, save
 * and compare the bytes again, so the ScratchDirectory has to exist before the file is touched.
 * The dialog tests feed a script of keys to a rig and read the site it fills in. A warning box is
 * gone again when the call returns, so it is checked on the screen copy stored with its pause.
 */
#include "settings/atlas.h"

#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "program/state.h"
#include "platform/files.h"
#include "support/atlas_file.h"
#include "support/rig.h"

namespace lunovis {
namespace {

using Bytes = std::vector<std::uint8_t>;
using platform::EndOfInput;

// The file of a first run: the header with the count 1, then Greenwich.
Bytes greenwichFile() {
    // A header and one town take 49 bytes each, so the file is 98 bytes long. The header bytes not
    // set below stay zero.
    Bytes bytes(98, 0);
    bytes[0] = 1;
    // The fields add up to one record: 2 + 16 + 16 + 1 + 4 + 4 + 4 + 2 = 49 bytes. Each text is a
    // length byte followed by 15 places, padded with zeros, and the numbers have their low byte
    // first.
    const Bytes town = {
        0, 0,                                                          // countWord
        9, 'G', 'R', 'E', 'E', 'N', 'W', 'I', 'C', 'H', 0, 0, 0, 0, 0, 0,  // name
        7, 'E', 'N', 'G', 'L', 'A', 'N', 'D', 0, 0, 0, 0, 0, 0, 0, 0,  // country
        1,                                                             // observesSummerTime
        0x22, 0x22, 0x4E, 0x42,                                        // latitude 51.5333333
        0, 0, 0, 0,                                                    // longitude 0
        0, 0, 0, 0,                                                    // timeZone 0
        110, 0,                                                        // height
    };
    std::copy(town.begin(), town.end(), bytes.begin() + 49);
    return bytes;
}

// A file that cannot be read gives the same empty result as an empty file, so a comparison with
// nonempty bytes also proves that the file is there.
Bytes fileBytes() { return platform::readWholeFile(atlasFileName).value_or(Bytes{}); }

// Opening for output cuts an existing file to nothing first, so no tail of a longer one remains.
// Binary mode keeps bytes that equal a line end from being changed.
void writeFile(const Bytes& bytes) {
    std::ofstream out(atlasFileName, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

using test::addTowns;
using test::town;

// Towns "T0001", "T0002", ... in the first n slots.
std::vector<TownRecord> numberedTowns(int n) {
    std::vector<TownRecord> towns;
    for (int i = 1; i <= n; ++i) {
        // Four digits with leading zeros keep the names of equal length up to 9999. The 1003 towns
        // of the largest case end at "T1003", five characters, well within the buffer.
        char name[16];
        std::snprintf(name, sizeof name, "T%04d", i);
        towns.push_back(town(name));
    }
    return towns;
}

using test::textAt;
using test::Wait;

// The screen of a text dialog: white on blue, the cursor at column 1, row 8.
struct WatchedRig : test::Rig {
    explicit WatchedRig(std::string_view script = "") : Rig(script) {
        test::prepareDialogScreen(state);
    }
};

// The upper four bits of an attribute are the background, the lower four the text colour. The
// whole upper half counts as colour here, so a bright one such as LightRed can be a background.
int backgroundAt(const platform::Console& con, int column, int row) { return con.cell(column, row).attr >> 4; }

// Compares characters only, over 25 rows of 80 columns. A screen of coloured spaces counts as
// blank, so the colour needs its own check.
bool screenIsBlank(const platform::Console& con) {
    for (int row = 1; row <= 25; ++row)
        if (textAt(con, 1, row, 80) != std::string(80, ' ')) return false;
    return true;
}

// The red box of a warning, columns 1..width+1 and rows 1..4.
void expectWarning(const Wait& wait, int milliseconds, int width, int column, const std::string& message) {
    // The caller passes the column at which the message should start. Short messages are centred:
    // "TOWNS.DAT is damaged" has 20 characters from column 14 and "TOWNS.DAT cannot be read" has
    // 24 from column 12, and both have their middle at column 24.
    EXPECT_EQ(wait.milliseconds, milliseconds);
    EXPECT_EQ(textAt(wait.screen, 20, 2, 9), "WARNING !");
    EXPECT_EQ(textAt(wait.screen, column, 3, message.size()), message);
    EXPECT_EQ(textAt(wait.screen, 1, 1, 1), "\xB0");
    EXPECT_EQ(textAt(wait.screen, width + 1, 4, 1), "\xB0");
    // The cells are indexed from 0 while textAt counts from 1, so this is column 11 of row 3,
    // inside the box on the message row.
    EXPECT_EQ(wait.screen.cells[2 * 80 + 10].attr >> 4, platform::LightRed);
}

TEST(AtlasFile, FirstRunCreatesGreenwich) {
    test::ScratchDirectory dir;
    WatchedRig rig;
    // With no file in the scratch directory, loading creates one, tells the user in two steps, and
    // still ends Ready with the new town in memory.
    EXPECT_EQ(loadAtlas(rig.state), AtlasStatus::Ready);

    EXPECT_EQ(fileBytes(), greenwichFile());
    ASSERT_EQ(rig.state.atlas.townCount, 1);
    // Towns are counted from slot 1, so with a townCount of 1 the only town is towns[1], not
    // towns[0].
    EXPECT_EQ(rig.state.atlas.towns[1], (TownRecord{"GREENWICH", "ENGLAND", 1, 51.5333333f, 0, 0, 110}));

    // The assertion stops the test here if a pause is missing, since the lines below index into
    // the list.
    ASSERT_EQ(rig.frontend.waits.size(), 2u);
    const std::string missing = "File called TOWNS.DAT not present in same directory...";
    const std::string created = "Creating a new file....New TOWNS.DAT has been created";
    EXPECT_EQ(rig.frontend.waits[0].milliseconds, 2000);
    EXPECT_EQ(textAt(rig.frontend.waits[0].screen, 1, 8, missing.size()), missing);
    // During the first pause only the first 23 characters of the row are written. The 30 places
    // for "New TOWNS.DAT has been created" are still blank, and the second pause shows them
    // filled.
    EXPECT_EQ(textAt(rig.frontend.waits[0].screen, 1, 9, created.size()),
              "Creating a new file...." + std::string(30, ' '));
    EXPECT_EQ(rig.frontend.waits[1].milliseconds, 2000);
    EXPECT_EQ(textAt(rig.frontend.waits[1].screen, 1, 9, created.size()), created);
    EXPECT_TRUE(screenIsBlank(rig.machine.console));
    EXPECT_EQ(backgroundAt(rig.machine.console, 40, 12), platform::Blue);
}

TEST(AtlasFile, HaltsWhenTheNewFileCannotBeCreated) {
    test::ScratchDirectory dir;
    // The process still stands in the removed directory, so the file is missing as on a first run,
    // but the attempt to create it fails.
    std::filesystem::remove(dir.path());  // nothing can be created in a removed directory, not even by root
    WatchedRig rig;
    EXPECT_EQ(loadAtlas(rig.state), AtlasStatus::Halting);
    // The result is returned and also kept in the atlas, and the two have to agree.
    EXPECT_EQ(rig.state.atlas.status, AtlasStatus::Halting);
    EXPECT_EQ(rig.state.atlas.townCount, 0);

    ASSERT_EQ(rig.frontend.waits.size(), 2u);
    EXPECT_EQ(rig.frontend.waits[0].milliseconds, 2000);
    // This warning stays for 4000 milliseconds, where the other warnings of these tests take 3000.
    // It replaces the second message of a successful first run.
    expectWarning(rig.frontend.waits[1], 4000, 52, 6, "Unable to write data to disk, HALTING");
    EXPECT_EQ(textAt(rig.frontend.waits[1].screen, 1, 8, 20), std::string(20, ' '));  // cleared before the box
    EXPECT_TRUE(screenIsBlank(rig.machine.console));
}

TEST(AtlasFile, LoadAndSaveKeepTheFile) {
    test::ScratchDirectory dir;
    Bytes stored = test::atlasFileBytes({town("ROME"), {"CAIRO", "EGYPT", 0, 30.05f, 31.25f, 30, 23}, town("OSLO")});
    // Distinct values in bytes 2 to 48 show whether a save carries the header over from the file
    // or builds a new one with zeros.
    for (std::size_t i = 2; i < 49; ++i) stored[i] = static_cast<std::uint8_t>(i);  // the reserved header bytes
    writeFile(stored);

    WatchedRig rig;
    EXPECT_EQ(loadAtlas(rig.state), AtlasStatus::Ready);
    // A sound file loads without a pause, so the user sees no message.
    EXPECT_TRUE(rig.frontend.waits.empty());
    const Atlas& atlas = rig.state.atlas;
    ASSERT_EQ(atlas.townCount, 3);
    EXPECT_EQ(atlas.towns[2], (TownRecord{"CAIRO", "EGYPT", 0, 30.05f, 31.25f, 30, 23}));
    EXPECT_EQ(atlas.towns[3].name, "OSLO");

    saveAtlas(rig.state);
    // Loading and saving without a change has to give the same bytes, the reserved ones included.
    EXPECT_EQ(fileBytes(), stored);

    ASSERT_TRUE(appendTown(rig.state, town("LIMA")));
    saveAtlas(rig.state);
    const Bytes grown = fileBytes();
    // The header and four towns make 5 * 49 = 245 bytes.
    ASSERT_EQ(grown.size(), 5u * 49);
    EXPECT_EQ(grown[0], 4);
    // Byte 0, the low byte of the count, is left out because it went from 3 to 4. The other 195
    // bytes of the old file must be unchanged, with the new record directly behind them.
    EXPECT_EQ(Bytes(grown.begin() + 1, grown.begin() + 4 * 49), Bytes(stored.begin() + 1, stored.end()));
    const TownBytes lima = encodeTown(town("LIMA"));
    EXPECT_EQ(Bytes(grown.begin() + 4 * 49, grown.end()), Bytes(lima.begin(), lima.end()));
    EXPECT_TRUE(rig.frontend.waits.empty());
}

TEST(AtlasFile, ACountBelowItsRecordsIsDamagedAndASaveKeepsEveryTown) {
    test::ScratchDirectory dir;
    // The count of 143 fits in the low byte of the count word, and the header written below claims
    // only 5 of these towns.
    const std::vector<TownRecord> towns = numberedTowns(143);
    Bytes stored = test::atlasFileBytes(towns);
    stored[0] = 5;
    stored[1] = 0;
    writeFile(stored);
    WatchedRig rig;
    loadAtlas(rig.state);
    ASSERT_EQ(rig.frontend.waits.size(), 1u);
    expectWarning(rig.frontend.waits[0], 3000, 46, 14, "TOWNS.DAT is damaged");
    // The complete records in the file decide how many towns are loaded, not the count. If the
    // count were believed, the next save would drop 138 towns.
    ASSERT_EQ(rig.state.atlas.townCount, 143);
    EXPECT_EQ(fileBytes(), stored);  // until the next save
    // The save writes the count anew from the 143 towns in memory, which repairs the header.
    EXPECT_TRUE(saveAtlas(rig.state));
    EXPECT_EQ(fileBytes(), test::atlasFileBytes(towns));
}

TEST(AtlasFile, DamagedFilesAreReportedAndLeftAlone) {
    // In each case the number loaded is the number of complete records, but at most 1000, whatever
    // the count word says. The count only decides, with the length, whether the file is reported
    // as damaged.
    struct Case {
        const char* what;
        int towns;            // complete town records in the file
        int count;            // the header's count word
        std::size_t partial;  // bytes of a record cut short at the end
        int loaded;
    };
    const Case cases[] = {
        {"count 2000, 1003 records", 1003, 2000, 0, 1000},
        {"count 2000, 3 records", 3, 2000, 0, 3},
        {"count 1001, 1001 records", 1001, 1001, 0, 1000},
        {"count -5", 2, -5, 0, 2},
        {"count 2, 3 records and a part", 3, 2, 10, 3},
        {"count 4, 2 records and a part", 2, 4, 20, 2},
        {"count 1, half a record", 0, 1, 24, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::ScratchDirectory dir;
        Bytes stored = test::atlasFileBytes(numberedTowns(c.towns));
        // The count is split into its low and high bytes in two's complement: 2000 becomes D0 07,
        // and -5 becomes FB FF.
        stored[0] = static_cast<std::uint8_t>(c.count & 0xFF);
        stored[1] = static_cast<std::uint8_t>((c.count >> 8) & 0xFF);
        // Fewer than 49 extra bytes form a cut record at the end, which must not be loaded as a
        // town.
        stored.resize(stored.size() + c.partial, 'x');
        writeFile(stored);

        WatchedRig rig;
        // Text on the screen and a cursor away from column 1 make it visible if the warning does
        // not restore them. Six characters from column 1 leave the cursor at column 7.
        rig.state.con.write("BEFORE");
        const platform::Console::Snapshot before = rig.machine.console.save();
        EXPECT_EQ(loadAtlas(rig.state), AtlasStatus::Ready);

        ASSERT_EQ(rig.frontend.waits.size(), 1u);
        expectWarning(rig.frontend.waits[0], 3000, 46, 14, "TOWNS.DAT is damaged");
        const Atlas& atlas = rig.state.atlas;
        EXPECT_EQ(atlas.townCount, c.loaded);
        // With no town loaded there is no last name to compare, and back() on an empty vector is
        // undefined.
        if (c.loaded > 0) {
            // The name in the last slot shows which records were kept. Of 1003 records it is
            // "T1000", so the surplus is dropped from the end.
            EXPECT_EQ(atlas.towns[static_cast<std::size_t>(c.loaded)].name, numberedTowns(c.loaded).back().name);
        }
        EXPECT_EQ(fileBytes(), stored);
        // The screen is back as it was, and so are the cursor and colours.
        EXPECT_EQ(rig.machine.console.save().cells, before.cells);
        EXPECT_EQ(rig.state.con.whereX(), 7);
        EXPECT_EQ(rig.state.con.whereY(), 8);
        EXPECT_EQ(rig.state.con.textAttr(), platform::Blue << 4 | platform::White);
    }
}

TEST(AtlasFile, AFileWithoutAWholeHeaderIsDamaged) {
    // The header has 49 bytes, so 48 is the longest length that is still too short. An empty file
    // counts as damaged too, not as missing, and so does not start a first run.
    for (const std::size_t length : {std::size_t{0}, std::size_t{1}, std::size_t{48}}) {
        SCOPED_TRACE(length);
        test::ScratchDirectory dir;
        // The parentheses matter: they give length bytes of value 1, where braces would give a
        // list of two values. At length 48 the count word reads 257, yet no town may be loaded
        // from it.
        const Bytes stored(length, 1);
        writeFile(stored);
        WatchedRig rig;
        loadAtlas(rig.state);
        ASSERT_EQ(rig.frontend.waits.size(), 1u);
        expectWarning(rig.frontend.waits[0], 3000, 46, 14, "TOWNS.DAT is damaged");
        EXPECT_EQ(rig.state.atlas.townCount, 0);
        EXPECT_EQ(fileBytes(), stored);
    }
}

TEST(AtlasFile, AnUnreadableFileIsNotReplaced) {
    test::ScratchDirectory dir;
    // A directory with the name of the file exists but cannot be read as one, which works for root
    // as well, unlike a missing read permission.
    std::filesystem::create_directory(atlasFileName);
    WatchedRig rig;
    EXPECT_EQ(loadAtlas(rig.state), AtlasStatus::Ready);
    ASSERT_EQ(rig.frontend.waits.size(), 1u);
    expectWarning(rig.frontend.waits[0], 3000, 46, 12, "TOWNS.DAT cannot be read");
    EXPECT_EQ(rig.state.atlas.townCount, 0);
    // The status is Ready so that the program can go on with an empty atlas, but saving is barred.
    // Otherwise a save would put the empty list in place of towns that were never read.
    EXPECT_FALSE(atlasSavable(rig.state.atlas));
    EXPECT_EQ(atlasRefusal(rig.state.atlas), "TOWNS.DAT cannot be read (it is a directory)");
    EXPECT_FALSE(saveAtlas(rig.state));
    expectWarning(rig.frontend.waits[1], 3000, 52, 3, "TOWNS.DAT cannot be read: nothing is saved");
    EXPECT_TRUE(std::filesystem::is_directory(atlasFileName));
}

TEST(AtlasFile, ASaveThatCannotWriteWarnsAndChangesNothing) {
    test::ScratchDirectory dir;
    std::filesystem::create_directory(atlasFileName);
    // The temporary stream is closed at the end of this statement, so the file exists before the
    // save. With an entry in it, the directory cannot be removed by a plain removal either.
    std::ofstream(std::filesystem::path(atlasFileName) / "keep") << "x";
    WatchedRig rig;
    // The atlas was not loaded here, so it has not recorded that the file is unreadable. The
    // refusal therefore comes from the writing itself, with another message than in the test
    // above.
    ASSERT_TRUE(appendTown(rig.state, town("ROME")));
    saveAtlas(rig.state);

    ASSERT_EQ(rig.frontend.waits.size(), 1u);
    expectWarning(rig.frontend.waits[0], 3000, 52, 3, "TOWNS.DAT is not a file, not replaced");
    EXPECT_TRUE(std::filesystem::is_directory(atlasFileName));
    // A failed save leaves the town in memory, so the user's entry is not lost with it.
    EXPECT_EQ(rig.state.atlas.townCount, 1);
    EXPECT_EQ(rig.state.con.textAttr() >> 4, platform::Blue);
}

TEST(AtlasRoom, TheThousandthTownIsTheLast) {
    WatchedRig rig;
    Atlas& atlas = rig.state.atlas;
    // Setting the count directly avoids adding 999 towns. Their slots keep their initial content,
    // as only the last one matters here. No file is touched, so no scratch directory is needed.
    atlas.townCount = maxTowns - 1;
    EXPECT_TRUE(appendTown(rig.state, town("LAST")));
    EXPECT_EQ(atlas.townCount, maxTowns);
    // The last valid index is maxTowns itself, because the slots are counted from 1.
    EXPECT_EQ(atlas.towns[maxTowns].name, "LAST");
    EXPECT_TRUE(rig.frontend.waits.empty());

    rig.state.con.write("SCREEN");
    const platform::Console::Snapshot before = rig.machine.console.save();
    // Both calls warn on their own, which gives the two pauses below. A caller that asks
    // atlasHasRoom first has already told the user.
    EXPECT_FALSE(atlasHasRoom(rig.state));
    EXPECT_FALSE(appendTown(rig.state, town("ONE MORE")));
    EXPECT_EQ(atlas.townCount, maxTowns);
    EXPECT_EQ(atlas.towns[maxTowns].name, "LAST");
    ASSERT_EQ(rig.frontend.waits.size(), 2u);
    expectWarning(rig.frontend.waits[0], 3000, 52, 3, "The atlas is full: 1000 towns, delete one first");
    EXPECT_EQ(rig.machine.console.save().cells, before.cells);
}

TEST(TownLookup, ExistsAndFind) {
    WatchedRig rig;
    Atlas& atlas = rig.state.atlas;
    atlas.townCount = 3;
    atlas.towns[1] = {"NEW YORK", "USA", 1, 40.75f, -74.0f, -75.0f, 10};
    // Two towns named CAIRO with different data show which of them a lookup takes.
    atlas.towns[2] = town("CAIRO");
    atlas.towns[3] = {"CAIRO", "EGYPT", 0, 30.05f, 31.25f, 30.0f, 23};

    // townExists compares the whole name and the case of its letters, so neither "New York" nor
    // the beginning "NEW" matches.
    EXPECT_TRUE(townExists(atlas, "NEW YORK"));
    EXPECT_FALSE(townExists(atlas, "New York"));  // callers pass upper case
    EXPECT_FALSE(townExists(atlas, "NEW"));

    Site& site = rig.state.site;
    site.name = "somewhere";
    // findTown, unlike townExists, accepts any case. It copies the place data into the site but
    // leaves the site's name to the caller.
    findTown(rig.state, "new york");
    EXPECT_EQ(site.name, "somewhere");
    EXPECT_EQ(site.latitude, 40.75);
    EXPECT_EQ(site.longitude, -74.0);
    EXPECT_EQ(site.timeZone, -75.0);
    EXPECT_EQ(site.height, 10);
    EXPECT_EQ(site.observesSummerTime, 1);

    findTown(rig.state, "Cairo");  // two of one name: the later one
    // The atlas holds floats and the site doubles. 30.05 has no exact float value, so the expected
    // value must pass through float too, while 40.75 above is exact and needs no cast.
    EXPECT_EQ(site.latitude, static_cast<double>(30.05f));
    EXPECT_EQ(site.height, 23);

    findTown(rig.state, "LIMA");  // no match: nothing changes
    EXPECT_EQ(site.latitude, static_cast<double>(30.05f));
    EXPECT_EQ(site.observesSummerTime, 0);
}

TEST(TownPage, ArrowsHighlightAndMarker) {
    // A page shows the towns first to last out of four. The up arrow appears when first is above
    // 1, the down arrow when last is below 4, so the page 2 to 3 has both.
    struct Case {
        char monitor;
        int first, last;
        bool upArrow, downArrow;
    };
    const Case cases[] = {
        {'C', 1, 3, false, true},
        {'C', 2, 4, true, false},
        {'B', 2, 3, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        WatchedRig rig;
        rig.state.prefs.monitorType = c.monitor;
        Atlas& atlas = rig.state.atlas;
        addTowns(atlas, {"OSLO", "ADEN", "LIMA", "CAIRO"});
        sortAtlas(atlas);  // ADEN CAIRO LIMA OSLO
        // The page starts at column 55, row 2. The arrows stand two columns to the right of that,
        // the names six.
        drawTownPage(rig.state, 55, 2, c.first, c.last, "LIMA");

        const platform::Console& con = rig.machine.console;
        const int background = c.monitor == 'C' ? platform::Cyan : platform::Black;
        // The top row holds the town first, so the page 2 to 4 ends at row 2 + 4 - 2 = 4.
        const int lastRow = 2 + c.last - c.first;
        EXPECT_EQ(con.cell(57, 2).ch, c.upArrow ? 30 : ' ');
        EXPECT_EQ(con.cell(57, lastRow).ch, c.downArrow ? 31 : ' ');
        const char* sorted[] = {"ADEN", "CAIRO", "LIMA", "OSLO"};
        for (int k = c.first; k <= c.last; ++k) {
            const int row = 2 + k - c.first;
            // Slots count from 1 and this array from 0, hence the shift by one.
            const std::string name = sorted[k - 1];
            if (name == "LIMA") {
                // The name is padded to 16 places before the marker. Only the letters are
                // highlighted: column 61 has the reversed colours, and column 65, right behind the
                // four letters of LIMA, has the page's own again.
                EXPECT_EQ(textAt(con, 61, row, 19), "LIMA" + std::string(12, ' ') + "<< ");
                const int highlight = c.monitor == 'C' ? platform::Magenta : platform::Black;
                EXPECT_EQ(con.cell(61, row).attr, (platform::White << 4) | highlight);
                EXPECT_EQ(con.cell(65, row).attr, (background << 4) | platform::White);
            } else {
                EXPECT_EQ(textAt(con, 61, row, 18), name + std::string(18 - name.size(), ' '));
                EXPECT_EQ(con.cell(61, row).attr >> 4, background);
            }
        }
        EXPECT_EQ(rig.state.con.whereX(), 1);
        // The cursor is left at the start of the row below the page, where the caller can go on
        // writing.
        EXPECT_EQ(rig.state.con.whereY(), lastRow + 1);
    }
}

TEST(TownPage, AnEmptyPageDrawsNothing) {
    WatchedRig rig;
    const platform::Console::Snapshot before = rig.machine.console.save();
    // A last slot below the first is the range of an empty atlas. It must draw no arrow and no
    // marker.
    drawTownPage(rig.state, 55, 2, 1, 0, "");
    EXPECT_EQ(rig.machine.console.save().cells, before.cells);
}

// The place-data dialog starts at the cursor of a cleared blue screen.
struct DialogCase {
    const char* script;
    // North and east are positive. The zone is held in degrees, 15 to the hour, so 82.5 means 5.5
    // hours.
    double latitude, longitude, timeZone;
    std::int16_t height;
    std::uint8_t summer;
};

// This latitude lies between two minutes: 0.6139 * 60 is about 36.8, shown as 37. That makes a
// value kept exactly differ from one taken again from the displayed minutes.
const PlaceData delhi{28.6139, 77.2, 82.5, 216, 0};

void expectSite(const Site& site, const DialogCase& c) {
    // The site holds values rounded to the 48-bit real format, so the expected ones get the same
    // rounding and can be compared exactly. The name is not compared.
    EXPECT_EQ(site.latitude, roundToReal48(c.latitude)) << c.script;
    EXPECT_EQ(site.longitude, roundToReal48(c.longitude)) << c.script;
    EXPECT_EQ(site.timeZone, roundToReal48(c.timeZone)) << c.script;
    EXPECT_EQ(site.height, c.height) << c.script;
    EXPECT_EQ(site.observesSummerTime, c.summer) << c.script;
}

TEST(PlaceDialog, CurrentValues) {
    // There are nine questions: letter, degrees and minutes for each coordinate, then zone, height
    // and summer time. In the second case only the letter S is new, yet the latitude becomes 28:37
    // south and loses its fraction of a minute.
    const DialogCase cases[] = {
        // ENTER everywhere keeps every value exactly, the half-hour zone too.
        {"{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}", 28.6139, 77.2, 82.5, 216, 0},
        // A value answered differently is taken to the minute.
        {"S{ENTER}{ENTER}W{ENTER}{ENTER}-5.5{ENTER}9999{ENTER}Y", -(28 + 37 / 60.0), -(77 + 12 / 60.0), -82.5, 9999, 1},
        {"{ENTER}{ENTER}36{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}", 28 + 36 / 60.0, 77.2, 82.5, 216, 0},
        // 90 and 180 degrees ask no minutes.
        {"N90{ENTER}E180{ENTER}{ENTER}{ENTER}{ENTER}", 90, 180, 82.5, 216, 0},
        {"S90{ENTER}W180{ENTER}{ENTER}{ENTER}{ENTER}", -90, -180, 82.5, 216, 0},
    };
    for (const DialogCase& c : cases) {
        WatchedRig rig(c.script);
        EXPECT_TRUE(enterPlaceData(rig.state, delhi)) << c.script;
        expectSite(rig.state.site, c);
        // No key may be left over, which proves that the dialog asked as many questions as the
        // script answers.
        EXPECT_EQ(rig.frontend.keysLeft(), 0u) << c.script;
        EXPECT_TRUE(screenIsBlank(rig.machine.console));
        EXPECT_EQ(rig.state.con.whereY(), 8);
    }
}

TEST(PlaceDialog, ValuesOfADamagedFileAreOfferedSafely) {
    // The second and fourth ENTER are refused at the degrees and minutes, so 10 and 0 have to be
    // typed. The last six accept the longitude, the zone, the height and the summer question, with
    // the two NaN values offered as 0.
    WatchedRig rig("{ENTER}{ENTER}10{ENTER}{ENTER}0{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(enterPlaceData(rig.state, {std::numeric_limits<double>::infinity(), nan, nan, 0, 0}));
    // The infinite latitude offers no degrees and minutes that ENTER takes.
    expectSite(rig.state.site, {"", 10, 0, 0, 0, 0});
    EXPECT_EQ(rig.frontend.keysLeft(), 0u);
}

TEST(PlaceDialog, NewPlace) {
    // The suggested zone is the longitude divided by 15, rounded to whole hours: 151.2 / 15 is
    // about 10.1, giving 10 hours or 150 degrees. A typed zone may have a half hour, so -3.5
    // becomes -52.5.
    const DialogCase cases[] = {
        // ENTER alone does nothing at the letters, degrees, minutes and the
        // summer question; it takes the suggested zone and height 0.
        {"{ENTER}N{ENTER}51{ENTER}{ENTER}32{ENTER}W{ENTER}3{ENTER}30{ENTER}{ENTER}{ENTER}{ENTER}Y",
         51 + 32 / 60.0, -3.5, 0, 0, 1},
        {"S33{ENTER}52{ENTER}E151{ENTER}12{ENTER}{ENTER}{ENTER}N", -(33 + 52 / 60.0), 151 + 12 / 60.0, 150, 0, 0},
        {"N0{ENTER}0{ENTER}W45{ENTER}0{ENTER}-3.5{ENTER}12{ENTER}y", 0, -45, -52.5, 12, 1},
        {"N0{ENTER}0{ENTER}E37{ENTER}30{ENTER}{ENTER}{ENTER}N", 0, 37.5, 30, 0, 0},  // 2.5 hours: to even
    };
    for (const DialogCase& c : cases) {
        WatchedRig rig(c.script);
        EXPECT_TRUE(enterPlaceData(rig.state)) << c.script;
        expectSite(rig.state.site, c);
        EXPECT_EQ(rig.frontend.keysLeft(), 0u) << c.script;
    }
}

TEST(PlaceDialog, LatitudeBlockLayout) {
    // Stopped at the longitude letter, the latitude is written after its prompt.
    WatchedRig rig("{ENTER}{ENTER}{ENTER}");
    // Running out of keys throws EndOfInput at the next question, which freezes the screen in the
    // middle of the dialog for the checks below.
    EXPECT_THROW(static_cast<void>(enterPlaceData(rig.state, delhi)), EndOfInput);
    const platform::Console& con = rig.machine.console;
    const std::string latitudeLine = "LATITUDE OF TOWN ?  28:37 N";
    EXPECT_EQ(textAt(con, 1, 8, latitudeLine.size() + 1), latitudeLine + " ");
    // The row below the latitude was used for its questions and is cleared once the answer stands
    // after the prompt.
    EXPECT_EQ(textAt(con, 1, 9, 80), std::string(80, ' '));
    const std::string longitudeLine = "LONGITUDE OF TOWN ? ";
    EXPECT_EQ(textAt(con, 1, 10, longitudeLine.size() + 1), longitudeLine + " ");
    const std::string letterLine = "          [E]ast or [W]est: ";
    EXPECT_EQ(textAt(con, 1, 11, letterLine.size()), letterLine);
    // The box at the top already belongs to the longitude here, as it is redrawn for each value
    // asked.
    EXPECT_EQ(textAt(con, 2, 2, 26), "Current Longitude = 77:12E");
    EXPECT_EQ(textAt(con, 2, 3, 49), "Press ENTER x3 to accept or type in new longitude");
    EXPECT_EQ(con.cell(30, 2).attr >> 4, platform::Cyan);
    EXPECT_EQ(con.cell(53, 4).ch, 0xB0);
    EXPECT_EQ(rig.state.con.whereX(), static_cast<int>(letterLine.size()) + 1);
    EXPECT_EQ(rig.state.con.textAttr() >> 4, platform::Blue);
}

TEST(PlaceDialog, NewPlaceBoxesAndTimeZoneEcho) {
    WatchedRig rig("N10{ENTER}0{ENTER}E52{ENTER}30{ENTER}-3.5{ENTER}");
    EXPECT_THROW(static_cast<void>(enterPlaceData(rig.state)), EndOfInput);  // at the height
    const platform::Console& con = rig.machine.console;
    // The zone row: the suggestion of 52.5 degrees east, then the echo.
    const std::string zoneLine = "TIME ZONE OF TOWN (-12.0 - 12.0) ? (SUGGEST: 4):  -3.50";
    EXPECT_EQ(textAt(con, 1, 12, 80), zoneLine + std::string(80 - zoneLine.size(), ' '));
    // The zone is already in the site while the height is being asked, because each answer is
    // stored as soon as it is complete.
    EXPECT_EQ(rig.state.site.timeZone, -52.5);
    const std::string heightLine = "HEIGHT ABOVE SEA LEVEL IN METRES  (0-9999) ? ";
    EXPECT_EQ(textAt(con, 1, 14, heightLine.size()), heightLine);
    EXPECT_EQ(textAt(con, 2, 2, 38), "Current Height above Sea Level (m) = 0");

    WatchedRig first("");
    EXPECT_THROW(static_cast<void>(enterPlaceData(first.state)), EndOfInput);
    EXPECT_EQ(textAt(first.machine.console, 2, 2, 24), "Current Latitude = none ");

    // For a new place the box offers the suggestion as a whole number. For a known place, below,
    // it shows the stored zone of -3.50, although the same longitude would suggest 4.
    WatchedRig zone("N10{ENTER}0{ENTER}E52{ENTER}30{ENTER}");
    EXPECT_THROW(static_cast<void>(enterPlaceData(zone.state)), EndOfInput);
    EXPECT_EQ(textAt(zone.machine.console, 2, 2, 22), "Current Time Zone = 4 ");
    WatchedRig known("{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}");
    EXPECT_THROW(static_cast<void>(enterPlaceData(known.state, {10, 52.5, -52.5, 5, 1})), EndOfInput);
    EXPECT_EQ(textAt(known.machine.console, 2, 2, 26), "Current Time Zone = -3.50 ");
}

TEST(PlaceDialog, EscKeepsTheAnswersSoFar) {
    struct Case {
        const char* script;
        bool latitude, longitude, timeZone, height;
    };
    // A coordinate is stored only after its minutes: ESC after "N1" and ENTER leaves the latitude
    // alone, ESC at the longitude letter finds it stored. ESC does not undo earlier answers.
    const Case cases[] = {
        {"{ESC}", false, false, false, false},
        {"N{ESC}", false, false, false, false},
        {"N1{ENTER}{ESC}", false, false, false, false},
        {"N1{ENTER}2{ENTER}E{ESC}", true, false, false, false},
        {"N1{ENTER}2{ENTER}E3{ENTER}4{ENTER}{ESC}", true, true, false, false},
        {"N1{ENTER}2{ENTER}E3{ENTER}4{ENTER}{ENTER}{ESC}", true, true, true, false},
        {"N1{ENTER}2{ENTER}E3{ENTER}4{ENTER}{ENTER}5{ENTER}{ESC}", true, true, true, true},
    };
    for (const Case& c : cases) {
        WatchedRig rig(c.script);
        Site& site = rig.state.site;
        // Values that no answer can give show which fields the dialog has written.
        site.latitude = site.longitude = site.timeZone = 1000.0;
        site.height = -1;
        site.observesSummerTime = true;
        EXPECT_FALSE(enterPlaceData(rig.state)) << c.script;
        EXPECT_EQ(rig.frontend.keysLeft(), 0u) << c.script;
        EXPECT_EQ(site.latitude, c.latitude ? roundToReal48(1 + 2 / 60.0) : 1000.0) << c.script;
        EXPECT_EQ(site.longitude, c.longitude ? roundToReal48(3 + 4 / 60.0) : 1000.0) << c.script;
        // The suggestion for 3:04 east is about 0.2 hours, which rounds to zone 0.
        EXPECT_EQ(site.timeZone, c.timeZone ? 0.0 : 1000.0) << c.script;
        EXPECT_EQ(site.height, c.height ? 5 : -1) << c.script;
        EXPECT_TRUE(site.observesSummerTime) << c.script;
    }
}

TEST(PlaceDialog, ForTheSite) {
    // Nine ENTERs accept the site's own values, which are offered as the current ones and must
    // come back unchanged.
    WatchedRig rig("{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}");
    Site& site = rig.state.site;
    site.latitude = -33.5;
    site.longitude = 151.25;
    site.timeZone = 150;
    site.height = 40;
    site.observesSummerTime = 1;
    EXPECT_TRUE(enterPlaceDataForSite(rig.state));
    expectSite(site, {"", -33.5, 151.25, 150, 40, 1});
    EXPECT_EQ(rig.frontend.keysLeft(), 0u);
}

}  // namespace
}  // namespace lunovis
