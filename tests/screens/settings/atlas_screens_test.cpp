/*
 * Drives the atlas menu, its add, delete and change dialogs, the town table and the place lookup
 * with scripted keystrokes, then checks the console cells, the bytes of the atlas file or the
 * program state. A rig writes a small atlas to disk before the code under test loads it. Tests of
 * saving go through atlasScreen and compare the file, while tests of messages call one dialog and
 * let the script run dry. The EndOfInput thrown at that point leaves the last screen in place to
 * be read.
 */
#include "settings/atlas_screens.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "program/state.h"
#include "platform/files.h"
#include "settings/atlas.h"
#include "support/atlas_file.h"
#include "support/rig.h"

namespace lunovis {
namespace {

using Bytes = std::vector<std::uint8_t>;
using platform::EndOfInput;
using test::textAt;

// Filler record for tests where just the name matters. After the two texts come the summer-time
// flag, latitude, longitude, time zone and height. South and west are negative, and the zone is
// stored in degrees, 15 to the hour, so 15.0 means one hour ahead.
TownRecord town(const std::string& name, const std::string& country = "NOWHERE") {
    return {name, country, 0, 10.5f, -20.25f, 15.0f, 100};
}

// Coordinates of 28:40 N and 77:12 E, with a half-hour zone: 82.5 / 15 = 5.5 hours. The summer
// flag is 1, so a test can see it cleared.
const TownRecord delhi{"DELHI", "INDIA", 1, 28.6666667f, 77.2f, 82.5f, 216};

// Reads the atlas afresh on each call, so a copy taken before a dialog can be compared with the
// file afterwards. A file that can't be read gives an empty vector.
Bytes fileBytes() { return platform::readWholeFile(atlasFileName).value_or(Bytes{}); }

// Towns "T01", "T02", ... stored last first, so that the view must sort them.
std::vector<TownRecord> numberedTowns(int n) {
    std::vector<TownRecord> towns;
    char name[16];
    for (int i = n; i >= 1; --i) {
        // The leading zero makes alphabetical order agree with numerical order up to T99; without
        // it T10 would sort before T2.
        std::snprintf(name, sizeof name, "T%02d", i);
        towns.push_back(town(name));
    }
    return towns;
}

// A place entered through the place-data dialog, as the town stores it.
float entered(int degrees, int minutes, int sign = 1) {
    // The sign covers degrees and minutes together, so 10, 5 and -1 give -10.0833, not -9.9167.
    // Dividing by 60.0 avoids integer division, which would turn 52 minutes into 0. Passing
    // through Real48 before float repeats the rounding of the stored value, which matters because
    // files are compared byte for byte.
    return static_cast<float>(Real48(sign * (degrees + minutes / 60.0)));
}

// A working directory with an atlas, and the program on a blue screen as
// the main menu leaves it.
struct AtlasRig : test::Rig {
    // The towns go to the file and not into the state, so the code under test has to load them
    // itself. The script becomes the keyboard input of the base rig.
    AtlasRig(std::string_view script, const std::vector<TownRecord>& towns) : Rig(script) {
        test::writeAtlasFile(towns);
        test::prepareDialogScreen(state);
    }
    std::string text(int column, int row, int length) const {
        return textAt(machine.console, column, row, static_cast<std::size_t>(length));
    }
    // Colour byte of one cell: the background is in the high four bits, so tests shift right by 4
    // when the text colour doesn't matter. Columns and rows count from 1.
    std::uint8_t attr(int column, int row) const { return machine.console.cell(column, row).attr; }
    // Runs a dialog on the atlas as the menu entries load it; what it returns.
    template <typename Dialog>
    auto run(Dialog dialog) {
        // The dialogs work on the atlas in memory, so it must be loaded first. The auto return
        // type passes on the bool of a town dialog and also accepts a lambda that returns nothing.
        loadAtlas(state);
        return dialog(state);
    }

    test::ScratchDirectory dir;  // made before the constructor writes the atlas
};

// ---- Menu -----------------------------------------------------------------

constexpr int firstEntryRow = 12;  // line 9 of the text window from row 4

// Finds the bar by colour in the first column inside the frame, one row per entry: entry 4 is
// looked for on row 15. Gives 0 when no row is white on blue, as with monitor type B, whose bar is
// black on white.
int highlightedEntry(const AtlasRig& rig) {
    int found = 0;
    for (int entry = 1; entry <= atlasExitEntry; ++entry)
        if (rig.attr(18, firstEntryRow + entry - 1) == 0x1F) found = entry;  // white on blue
    return found;
}

TEST(AtlasMenu, Layout) {
    AtlasRig rig("", {});
    drawAtlasMenu(rig.state, 4, true);
    // The two frame corners enclose columns 18 to 63, which is where the width of 46 in the text
    // checks comes from. The shadow falls one column and one row beyond the lower right corner.
    EXPECT_EQ(rig.text(17, 3, 1), "\xB0");
    EXPECT_EQ(rig.text(64, 23, 1), "\xB0");
    EXPECT_EQ(rig.attr(65, 24) >> 4, platform::Black);  // the shadow
    EXPECT_EQ(rig.text(18, 4, 46), "  Lunovis                       Version 5.2   ");
    EXPECT_EQ(rig.text(18, 7, 46), std::string(46, '\xC4'));
    EXPECT_EQ(rig.text(18, 8, 46), "          A T L A S   D A T A B A S E         ");
    EXPECT_EQ(rig.attr(18, 8) >> 4, platform::Green);
    EXPECT_EQ(rig.attr(18, 9) >> 4, platform::Black);
    const char* entries[] = {" 1. Add data", " 2. Delete data", " 3. Change data", " 4. View data",
                             " X. Exit to Main Menu"};
    for (int i = 0; i < 5; ++i) {
        // The entry text starts 13 columns in and the rest of the line must be blank. For the
        // first entry that is 13 + 12 characters, leaving 21 blanks.
        const std::string line = std::string(13, ' ') + entries[i];
        EXPECT_EQ(rig.text(18, firstEntryRow + i, 46), line + std::string(46 - line.size(), ' '));
    }
    EXPECT_EQ(highlightedEntry(rig), 4);
    EXPECT_EQ(rig.attr(63, firstEntryRow + 3), 0x1F);  // the bar is 46 columns wide
    EXPECT_EQ(rig.text(18, 21, 41), "    Use cursor keys or 1-4 to make choice");

    // The same rig is drawn again after the monitor type changes, so the second drawing has to
    // replace the colours of the first.
    rig.state.prefs.monitorType = 'B';
    drawAtlasMenu(rig.state, 1, true);
    EXPECT_EQ(rig.attr(18, 8) >> 4, platform::Black);
    EXPECT_EQ(rig.attr(18, firstEntryRow), 0xF0);  // black on white
}

TEST(AtlasMenu, Keys) {
    struct Case {
        const char* script;
        int choice;
    };
    const Case cases[] = {
        {"{ENTER}", 4},  // starts on View data
        {"{UP}{ENTER}", 3},
        {"{LEFT}{LEFT}{RIGHT}{ENTER}", 3},
        {"{DOWN}{ENTER}", 5},
        {"{DOWN}{DOWN}{ENTER}", 1},          // wraps past the last entry
        {"{UP}{UP}{UP}{UP}{ENTER}", 5},      // and past the first
        {"1", 1}, {"2", 2}, {"3", 3}, {"4", 4},
        {"x", 5}, {"X", 5}, {"{ESC}", 5},
        {"5{F1}a{ENTER}", 4},                // other keys only redraw
        {"{UP}2", 2},                        // a digit chooses whatever is highlighted
    };
    // Every case gets a new rig, so the highlight starts on entry 4 again. Four times UP then goes
    // 3, 2, 1 and wraps to 5.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        AtlasRig rig(c.script, {});
        EXPECT_EQ(runAtlasMenu(rig.state), c.choice);
        // No keys left shows that the menu did not return before the end of the script. Digit 5 is
        // no shortcut for the fifth entry, so the script that begins with it must read on to
        // ENTER.
        EXPECT_EQ(rig.frontend.keysLeft(), 0u);
        // The menu draws in a smaller text window and must hand back the full screen with a blue
        // background, whichever way it was left.
        EXPECT_EQ(rig.state.con.currentWindow(), (platform::TextWindow{1, 1, 80, 25}));
        EXPECT_EQ(rig.state.con.textAttr() >> 4, platform::Blue);
    }
}

TEST(AtlasMenu, TheHighlightFollowsTheCursorKeys) {
    const std::pair<const char*, int> cases[] = {{"", 4}, {"{UP}", 3}, {"{DOWN}", 5}, {"{DOWN}{RIGHT}", 1}};
    for (const auto& [script, entry] : cases) {
        SCOPED_TRACE(script);
        AtlasRig rig(script, {});
        // Without a choosing key the menu asks for more input and the exception ends it, leaving
        // its last drawing on the console. DOWN and RIGHT go from 4 to 5 and then round to 1.
        EXPECT_THROW(runAtlasMenu(rig.state), EndOfInput);
        EXPECT_EQ(highlightedEntry(rig), entry);
    }
}

// ---- Add --------------------------------------------------------------------

// The place-data answers for Paris: 48:52 N, 2:21 E, the suggested zone,
// height 35, summer time.
constexpr const char* parisData = "N48{ENTER}52{ENTER}E2{ENTER}21{ENTER}{ENTER}35{ENTER}Y";

TEST(AddTown, AddsTheTownAndSavesIt) {
    // The 1 picks Add data, SPACE at the closing prompt confirms the new town, and X leaves the
    // menu. The summer-time answer Y takes effect without ENTER.
    AtlasRig rig(std::string("1Paris{ENTER}France{ENTER}") + parisData + "{SPACE}X", {town("ROME")});
    atlasScreen(rig.state, 0);
    EXPECT_EQ(rig.frontend.keysLeft(), 0u);
    // Name and country are stored in capitals though typed in mixed case. The suggested zone for
    // 2:21 E, accepted with a bare ENTER, is 0, and Y becomes the flag 1.
    const TownRecord paris{"PARIS", "FRANCE", 1, entered(48, 52), entered(2, 21), 0, 35};
    EXPECT_EQ(fileBytes(), test::atlasFileBytes({town("ROME"), paris}));
}

TEST(AddTown, Messages) {
    AtlasRig rig(std::string("Paris{ENTER}{ENTER}") + parisData, {town("ROME")});
    EXPECT_THROW(rig.run(addTown), EndOfInput);  // at the closing prompt
    // The place-data dialog ends on a cleared screen at row 8.
    EXPECT_EQ(rig.row(8), "Town will be added to database");
    EXPECT_EQ(rig.row(10), "Press SPACE BAR to return to Atlas Menu...");
    // The town is already in memory while the closing prompt waits, before SPACE has confirmed it.
    // Slots count from 1, so with ROME in slot 1 the new town is in slot 2; the assertion stops
    // the test before that slot is read if the count is wrong.
    ASSERT_EQ(rig.state.atlas.townCount, 2);
    EXPECT_EQ(rig.state.atlas.towns[2].country, "");  // an empty country is accepted
}

TEST(AddTown, AnExistingNameIsRefusedWhateverItsCase) {
    AtlasRig rig("1greenwich{ENTER}{SPACE}X", {town("GREENWICH")});
    const Bytes before = fileBytes();
    atlasScreen(rig.state, 0);
    // Compared before the second rig is built, since that rig writes an atlas of its own.
    EXPECT_EQ(fileBytes(), before);

    AtlasRig shown("greenwich{ENTER}", {town("GREENWICH")});
    EXPECT_THROW(shown.run(addTown), EndOfInput);
    // The prompt keeps the name as typed, in small letters, although the search matched the stored
    // capitals.
    EXPECT_EQ(shown.row(6), "Name of town to be added: greenwich");
    EXPECT_EQ(shown.row(8), "This town already exists in database!");
    EXPECT_EQ(shown.row(10), "Press SPACE BAR to return to Atlas Menu...");
}

TEST(AddTown, NothingIsSavedWithoutANewTown) {
    const char* scripts[] = {
        "1{ENTER}{SPACE}X",                                          // no name
        "1{ESC}X",                                                   // ESC at the name
        "1Paris{ENTER}{ESC}X",                                       // at the country
        "1Paris{ENTER}France{ENTER}N48{ESC}X",                       // in the place data
        "1Paris{ENTER}France{ENTER}N48{ENTER}52{ENTER}E2{ENTER}21{ENTER}{ENTER}35{ENTER}Y{ESC}X",  // at the close
    };
    // The X after ESC must be used up too: ESC in a dialog goes back to the menu and does not
    // leave the atlas.
    for (const char* script : scripts) {
        SCOPED_TRACE(script);
        AtlasRig rig(script, {town("ROME")});
        const Bytes before = fileBytes();
        atlasScreen(rig.state, 0);
        EXPECT_EQ(rig.frontend.keysLeft(), 0u);
        EXPECT_EQ(fileBytes(), before);
    }
}

TEST(AddTown, AFullAtlasIsReportedBeforeAnythingIsAsked) {
    std::vector<TownRecord> towns;
    char name[8];
    for (int i = 0; i < maxTowns; ++i) {
        // Names run from T0 to T999, so they differ from one another and fit the eight characters
        // with the closing zero.
        std::snprintf(name, sizeof name, "T%d", i);
        towns.push_back(town(name));
    }
    AtlasRig rig("1Paris{ENTER}{SPACE}X", towns);
    const Bytes before = fileBytes();
    atlasScreen(rig.state, 0);
    EXPECT_EQ(rig.frontend.keysLeft(), 0u);
    EXPECT_EQ(fileBytes(), before);
    // The message is gone from the console once the menu is drawn again, so it is read from the
    // screen recorded when the program waited. The assertion guards the access to the first wait.
    ASSERT_EQ(rig.frontend.waits.size(), 1u);
    EXPECT_EQ(textAt(rig.frontend.waits[0].screen, 3, 3, 47), "The atlas is full: 1000 towns, delete one first");
}

// ---- Delete -----------------------------------------------------------------

TEST(DeleteTown, TheLastTownTakesTheFreedSlot) {
    AtlasRig rig("2rome{ENTER}{SPACE}X", {town("ROME"), town("OSLO"), town("LIMA")});
    atlasScreen(rig.state, 0);
    // LIMA moves from slot 3 into slot 1 and OSLO stays in slot 2. Deleting therefore doesn't keep
    // the stored order, and nothing may rely on a town's slot afterwards.
    EXPECT_EQ(fileBytes(), test::atlasFileBytes({town("LIMA"), town("OSLO")}));

    AtlasRig shown("rome{ENTER}", {town("ROME"), town("OSLO")});
    EXPECT_THROW(shown.run(deleteTown), EndOfInput);
    EXPECT_EQ(shown.row(6), "Name of town you want to delete: rome");
    EXPECT_EQ(shown.row(8), "Town will be deleted from database");
    EXPECT_EQ(shown.row(10), "Press SPACE BAR to return to Atlas Menu...");
}

TEST(DeleteTown, TheOnlyTownLeavesAnEmptyAtlas) {
    // After the deletion 4 opens the view, which must cope with an atlas of no towns.
    AtlasRig rig("2Greenwich{ENTER}{SPACE}4", {town("GREENWICH")});
    EXPECT_THROW(atlasScreen(rig.state, 0), EndOfInput);  // in the view
    // An atlas without towns is still written, as 49 zero bytes, and not left as an empty or
    // missing file.
    const Bytes empty(49, 0);
    EXPECT_EQ(fileBytes(), empty);
    // The frame and the footer, no rows.
    EXPECT_EQ(rig.text(1, 1, 79), std::string(79, '='));
    EXPECT_EQ(rig.text(1, 3, 79), std::string(79, '='));
    // The footer stands two rows lower for each town shown, starting from row 5: row 5 for none,
    // row 13 for four, row 25 for a full page of ten.
    EXPECT_EQ(rig.text(1, 5, 20), "        PAGE UP/DOWN");
    EXPECT_EQ(rig.text(1, 6, 80), std::string(80, ' '));
}

TEST(DeleteTown, AnUnknownNameChangesNothing) {
    // A failed search still ends at the closing prompt, so SPACE is needed before X can reach the
    // menu.
    AtlasRig rig("2Paris{ENTER}{SPACE}X", {town("ROME")});
    const Bytes before = fileBytes();
    atlasScreen(rig.state, 0);
    EXPECT_EQ(fileBytes(), before);

    AtlasRig shown("Paris{ENTER}", {town("ROME")});
    EXPECT_THROW(shown.run(deleteTown), EndOfInput);
    EXPECT_EQ(shown.row(8), "Town not found in database, please check spelling.");
    EXPECT_EQ(shown.row(10), "Press SPACE BAR to return to Atlas Menu...");
}

TEST(DeleteTown, OneTownOfASharedNameGoesAtATime) {
    const TownRecord first = town("BATH", "ENGLAND");
    const TownRecord second = town("BATH", "USA");
    // The two countries tell the towns of the same name apart. The first match, in slot 1, is
    // deleted and the last town, the other BATH, takes its place.
    AtlasRig rig("2Bath{ENTER}{SPACE}X", {first, town("ROME"), second});
    atlasScreen(rig.state, 0);
    EXPECT_EQ(fileBytes(), test::atlasFileBytes({second, town("ROME")}));
}

TEST(DeleteTown, EscAtTheClosingPromptKeepsTheTown) {
    // Finding the town doesn't delete it from the file; ESC at the closing prompt must leave both
    // towns and their order as they were.
    AtlasRig rig("2Rome{ENTER}{ESC}X", {town("ROME"), town("OSLO")});
    const Bytes before = fileBytes();
    atlasScreen(rig.state, 0);
    EXPECT_EQ(rig.frontend.keysLeft(), 0u);
    EXPECT_EQ(fileBytes(), before);
}

// ---- Change -----------------------------------------------------------------

// ENTERs: twelve are the name, the new name, the country, the latitude's
// letter, degrees and minutes, the longitude's, the zone, the height, summer
// time.
std::string enters(int n) {
    std::string keys;
    for (int i = 0; i < n; ++i) keys += "{ENTER}";
    return keys;
}

// ENTER at every prompt changes nothing: the record is written back byte for
// byte, half-hour and three-quarter-hour zones and coordinates that are not
// whole minutes of arc included.
TEST(ChangeTown, EnterEverywhereKeepsTheTownAsItWas) {
    const TownRecord towns[] = {
        delhi,
        {"KABUL", "AFGHANISTAN", 0, 34.5253f, 69.1783f, 67.5f, 1791},
        {"CALCUTTA", "INDIA", 0, 22.5726f, 88.3639f, 82.5f, 9},
        {"TEHRAN", "IRAN", 0, 35.6892f, 51.3890f, 52.5f, 1189},
        {"KATHMANDU", "NEPAL", 0, 27.7172f, 85.3240f, 86.25f, 1400},
        {"ST JOHNS", "CANADA", 1, 47.5615f, -52.7126f, -52.5f, 60},
        {"NEAR A DEGREE", "", 0, 10.99999f, -0.999999f, 0.0f, 0},  // minutes that round up to 60
    };
    // The danger is in rebuilding a number from its displayed form. Latitude 34.5253 is 34 degrees
    // and 31.518 minutes; taken again from whole minutes as 34:32 it would become 34.5333 and
    // alter the file. A kept answer must therefore keep the stored value.
    for (const TownRecord& t : towns) {
        SCOPED_TRACE(t.name);
        // ROME comes first so that the changed town sits in slot 2, and a record written back to
        // the wrong slot would show in the comparison.
        AtlasRig rig("3" + t.name + enters(12) + "{SPACE}X", {town("ROME"), t});
        atlasScreen(rig.state, 0);
        EXPECT_EQ(rig.frontend.keysLeft(), 0u);
        EXPECT_EQ(fileBytes(), test::atlasFileBytes({town("ROME"), t}));
    }
}

TEST(ChangeTown, KeptTextsAreShownWhereTheAnswerWasExpected) {
    // The first ENTER ends the search name and the next two keep name and country. The stored
    // texts in capitals then appear behind the prompts, as if they had been typed.
    AtlasRig rig("delhi{ENTER}{ENTER}{ENTER}", {delhi});
    EXPECT_THROW(rig.run(changeTown), EndOfInput);  // at the latitude
    EXPECT_EQ(rig.row(6), "Name of town you want to alter: delhi");
    EXPECT_EQ(rig.row(8), "Enter new name of town ? DELHI");
    EXPECT_EQ(rig.row(9), "Which country is it in ? INDIA");
    EXPECT_EQ(rig.row(11), "LATITUDE OF TOWN ?");
}

TEST(ChangeTown, NewNameCountryAndPlace) {
    // A typed hemisphere letter needs no ENTER of its own, while keeping the old letter takes one.
    // That is why this script has fewer ENTERs than the twelve of an unchanged town.
    AtlasRig rig("3Delhi{ENTER}New delhi{ENTER}Bharat{ENTER}S10{ENTER}5{ENTER}W20{ENTER}0{ENTER}-3.5{ENTER}9{ENTER}N{SPACE}X",
                  {delhi, town("ROME")});
    atlasScreen(rig.state, 0);
    // South and west make both coordinates negative, and the zone typed as -3.5 hours is stored as
    // -3.5 * 15 = -52.5. N clears the summer flag that the record had set. The town keeps its slot
    // ahead of ROME.
    const TownRecord changed{"NEW DELHI", "BHARAT", 0, entered(10, 5, -1), entered(20, 0, -1), -52.5f, 9};
    EXPECT_EQ(fileBytes(), test::atlasFileBytes({changed, town("ROME")}));
}

TEST(ChangeTown, UnknownNameOrEscChangesNothing) {
    // The scripts stop at three depths: no such town, ESC at the new name, and ESC at the closing
    // prompt after all twelve questions were answered with ENTER.
    const char* scripts[] = {
        "3Paris{ENTER}{SPACE}X",
        "3Delhi{ENTER}{ESC}X",
        "3Delhi" "{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}" "{ESC}X",
    };
    for (const char* script : scripts) {
        SCOPED_TRACE(script);
        AtlasRig rig(script, {delhi});
        const Bytes before = fileBytes();
        atlasScreen(rig.state, 0);
        EXPECT_EQ(rig.frontend.keysLeft(), 0u);
        EXPECT_EQ(fileBytes(), before);
    }
    AtlasRig shown("Paris{ENTER}", {delhi});
    EXPECT_THROW(shown.run(changeTown), EndOfInput);
    EXPECT_EQ(shown.row(8), "Town not found in database, please check spelling.");
}

// A dialog leaves an edit to save only when it made one and SPACE closed it.
TEST(AtlasDialogs, AnEditToSaveOnlyWhenMadeAndClosedWithSpace) {
    using Dialog = bool (*)(State&);
    struct Case {
        const char* name;
        Dialog dialog;
        std::string keys;
        bool edited;
    };
    // Gives a new name, keeps the country, and passes the eight questions from the latitude's
    // letter to the height with ENTER. N answers the summer question, so the cases need to add
    // just the closing key.
    const std::string change = "Delhi{ENTER}Agra{ENTER}{ENTER}" + enters(8) + "N";
    const Case cases[] = {
        {"add", addTown, std::string("Paris{ENTER}France{ENTER}") + parisData + "{SPACE}", true},
        {"add, ESC at the close", addTown, std::string("Paris{ENTER}France{ENTER}") + parisData + "{ESC}", false},
        {"add, ESC at the name", addTown, "Par{ESC}", false},
        {"add, ESC at the country", addTown, "Paris{ENTER}Fr{ESC}", false},
        {"add, ESC in the place data", addTown, "Paris{ENTER}{ENTER}N48{ENTER}{ESC}", false},
        {"add, a town it has", addTown, "delhi{ENTER}{SPACE}", false},
        {"add, no name", addTown, "{ENTER}{SPACE}", false},
        {"delete", deleteTown, "Delhi{ENTER}{SPACE}", true},
        {"delete, ESC at the close", deleteTown, "Delhi{ENTER}{ESC}", false},
        {"delete, ESC at the name", deleteTown, "{ESC}", false},
        {"delete, no such town", deleteTown, "Paris{ENTER}{SPACE}", false},
        {"change", changeTown, change + "{SPACE}", true},
        {"change, ESC at the close", changeTown, change + "{ESC}", false},
        {"change, ESC at the new name", changeTown, "Delhi{ENTER}Ag{ESC}", false},
        {"change, ESC at the country", changeTown, "Delhi{ENTER}{ENTER}{ESC}", false},
        {"change, ESC at the summer question", changeTown, "Delhi{ENTER}Agra{ENTER}{ENTER}" + enters(8) + "{ESC}", false},
        {"change, no such town", changeTown, "Paris{ENTER}{SPACE}", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AtlasRig rig(c.keys, {delhi, town("ROME")});
        // The dialog runs without the menu, so these keys have no leading digit and no final X.
        // The returned bool is true for the completed add, delete and change, and false where a
        // search failed, the name was empty or ESC was pressed.
        EXPECT_EQ(rig.run(c.dialog), c.edited);
        EXPECT_EQ(rig.frontend.keysLeft(), 0u);
    }
}

// ---- View -------------------------------------------------------------------

TEST(ViewAtlas, TableRows) {
    // The towns are stored out of order and must come out alphabetically, numbered by their place
    // in the sorted table and not by their slot.
    AtlasRig rig("4", {{"SYDNEY", "AUSTRALIA", 1, -33.875f, 151.2f, 150, 58},
                        {"NEW YORK", "USA", 1, 40.7166667f, -74.0f, -75, 10},
                        {"GREENWICH", "ENGLAND", 0, 51.5333333f, 0, 0, 110},
                        {"KATHMANDU", "NEPAL", 0, 27.7f, 85.3166667f, 86.25f, 1400}});
    EXPECT_THROW(atlasScreen(rig.state, 0), EndOfInput);
    EXPECT_EQ(rig.row(2), "      TOWN            COUNTRY          LAT      LONG     TZ      HASL   SUMMER?");
    // The header bar ends at column 79 and leaves the last column in the screen's own blue.
    EXPECT_EQ(rig.attr(79, 2) >> 4, platform::Magenta);
    EXPECT_EQ(rig.attr(80, 2) >> 4, platform::Blue);
    // A longitude of exactly zero has no letter, and a zone of zero has no sign.
    EXPECT_EQ(rig.text(1, 5, 80),
              "1:   GREENWICH        ENGLAND         51:32N   0:00      0.00     110      0    ");
    // The zone column shows hours, not the stored degrees: 86.25 / 15 = 5.75.
    EXPECT_EQ(rig.text(1, 7, 80),
              "2:   KATHMANDU        NEPAL           27:42N   85:19E   +5.75     1400     0    ");
    EXPECT_EQ(rig.text(1, 9, 80),
              "3:   NEW YORK         USA             40:43N   74:00W   -5.00     10       1    ");
    // Latitude -33.875 is 33 degrees and 52.5 minutes south; the half minute is dropped and the
    // sign becomes the letter S.
    EXPECT_EQ(rig.text(1, 11, 80),
              "4:   SYDNEY           AUSTRALIA       33:52S   151:12E  +10.00    58       1    ");
    EXPECT_EQ(rig.text(1, 13, 80),
              "        PAGE UP/DOWN to browse, SPACE BAR to return to Atlas Menu...            ");
    EXPECT_EQ(rig.attr(1, 13) >> 4, platform::Magenta);
    // The footer has 8 blanks and 60 characters of text, so the cursor waits in column 69.
    EXPECT_EQ(rig.state.con.whereX(), 69);  // just behind "Menu..."
    EXPECT_EQ(rig.state.con.whereY(), 13);
    EXPECT_EQ(rig.state.con.textAttr() >> 4, platform::Blue);
    EXPECT_EQ(rig.text(1, 2, 1), " ");  // no arrows on a single page
    EXPECT_EQ(rig.text(3, 2, 1), " ");
}

TEST(ViewAtlas, PagesOfTen) {
    struct Case {
        const char* keys;
        int first, last;
    };
    // With 25 towns the last page starts at 25 - 10 + 1 = 16, so a second PGDN goes from 11 to 16
    // and not to 21. PGUP steps back ten from there, giving 6, and then stops at 1.
    const Case cases[] = {
        {"", 1, 10},
        {"{PGDN}", 11, 20},
        {"{PGDN}{PGDN}", 16, 25},
        {"{PGDN}{PGDN}{PGDN}", 16, 25},  // stays on the last page
        {"{PGDN}{PGDN}{PGUP}", 6, 15},
        {"{PGDN}{PGDN}{PGUP}{PGUP}", 1, 10},
        {"{PGUP}", 1, 10},
        {"{DOWN}{HOME}a{PGDN}", 11, 20},  // other keys do nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        AtlasRig rig(std::string("4") + c.keys, numberedTowns(25));
        EXPECT_THROW(atlasScreen(rig.state, 0), EndOfInput);
        // Builds the first eight characters of a table row. The number and colon are padded so
        // that names line up: 3 gives one digit, a colon, three blanks and T03, while 11 gets two
        // blanks.
        const auto row = [](int k) {
            const std::string number = std::to_string(k);
            return number + ":" + std::string(4 - number.size(), ' ') + "T" + (k < 10 ? "0" : "") + number;
        };
        EXPECT_EQ(rig.text(1, 5, 8), row(c.first));
        // Ten towns on every second row fill rows 5 to 23, since 5 + 2 * 9 = 23.
        EXPECT_EQ(rig.text(1, 23, 8), row(c.last));
        EXPECT_EQ(rig.text(1, 24, 8), std::string(8, ' '));
        EXPECT_EQ(rig.text(1, 25, 20), "        PAGE UP/DOWN");
        // The arrow in column 1 appears when there are towns before this page, the one in column 3
        // when there are towns after it. The middle page from 6 to 15 shows both.
        EXPECT_EQ(rig.text(1, 2, 1), c.first > 1 ? "\x1E" : " ");
        EXPECT_EQ(rig.text(3, 2, 1), c.last < 25 ? "\x1F" : " ");
    }
}

TEST(ViewAtlas, SpaceOrEscEndIt) {
    for (const char* key : {"{SPACE}", "{ESC}"}) {
        SCOPED_TRACE(key);
        AtlasRig rig(key, numberedTowns(3));
        rig.run([](State& state) {
            // The view is called here without atlasScreen, so the sorting has to be done by hand
            // first.
            sortAtlas(state.atlas);
            viewAtlas(state);
        });
        EXPECT_EQ(rig.frontend.keysLeft(), 0u);
    }
}

TEST(AtlasScreen, LookupModeFindsTheCurrentPlace) {
    // The empty script shows that lookup mode asks for no key: a request for one would throw
    // EndOfInput. Delhi is in the second slot, so the search has to go past ROME.
    AtlasRig rig("", {town("ROME"), delhi});
    rig.state.site.name = "Delhi";
    atlasScreen(rig.state, atlasLookupMode);
    // The name matches whatever its case, and the spelling in the site is kept while coordinates,
    // zone, height and summer flag are filled in from the atlas.
    EXPECT_EQ(rig.state.site.name, "Delhi");
    EXPECT_EQ(rig.state.site.latitude, delhi.latitude);
    EXPECT_EQ(rig.state.site.longitude, delhi.longitude);
    EXPECT_EQ(rig.state.site.timeZone, delhi.timeZone);
    EXPECT_EQ(rig.state.site.height, 216);
    EXPECT_EQ(rig.state.site.observesSummerTime, 1);
}

}  // namespace
}  // namespace lunovis
