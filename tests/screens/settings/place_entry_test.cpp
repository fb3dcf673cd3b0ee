/*
 * Drives the place dialog with scripted keys and then reads the console cells, the cursor and
 * state.site. A PlaceRig prepares the ground: scratch directory, atlas, current place and screen
 * must all be there before enterPlace runs. A script that runs out while the dialog still wants a
 * key ends in EndOfInput, which freezes the screen at that moment for inspection. A script that
 * finishes the dialog is judged by the return value and the site instead. The pointer arithmetic
 * of the town list is also tested alone, through movePickListPointer, without a screen.
 */
#include "settings/place_entry.h"

#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "program/state.h"
#include "settings/atlas.h"
#include "support/atlas_file.h"
#include "support/rig.h"

namespace lunovis {
namespace {

using platform::EndOfInput;
namespace key = platform::key;

// Town number i of a test atlas: "TOWN A" is 1, "TOWN B" 2, ...
TownRecord letterTown(int i) {
    // The fields follow from i, so a mixed-up town or field shows in the values: town 3 is "TOWN
    // C" with summer time 1, latitude 3, longitude -6, time zone 0 and height 30. The letter
    // limits i to 1..26.
    return {"TOWN " + std::string(1, static_cast<char>('A' + i - 1)), "LAND", static_cast<std::uint8_t>(i % 2),
            static_cast<float>(i), static_cast<float>(-2 * i), static_cast<float>(15 * (i % 3)),
            static_cast<std::int16_t>(10 * i)};
}

// TOWNS.DAT with towns 1..n, stored last first so that the list must sort them.
void writeAtlas(int n) {
    std::vector<TownRecord> towns;
    // With n = 0 the loop adds nothing and an atlas without towns is written, which is a different
    // case from having no file.
    for (int i = n; i >= 1; --i) towns.push_back(letterTown(i));
    test::writeAtlasFile(towns);
}

// The place entry of a computing screen: a cleared blue screen, the cursor
// at column 1, row 8, an atlas of n towns (none: no file) and a current place.
struct PlaceRig : test::Rig {
    PlaceRig(std::string_view script, int towns, const std::string& place, char monitor = 'C') : Rig(script) {
        // Zero still writes a file; a negative count skips the writing, so that the dialog meets a
        // directory without an atlas.
        if (towns >= 0) writeAtlas(towns);
        state.prefs.monitorType = monitor;
        state.site.name = place;
        test::prepareDialogScreen(state);
    }
    std::string text(int column, int row, int length) const {
        return test::textAt(machine.console, column, row, static_cast<std::size_t>(length));
    }
    // The high four bits of an attribute byte are the background colour, the low four the
    // foreground.
    int background(int column, int row) const { return machine.console.cell(column, row).attr >> 4; }
    bool atPrompt() const {
        // Column 19 is the first one after the 18 characters of "NAME OF PLACE ?   ", so this
        // holds only while nothing has been typed.
        return state.con.whereX() == 19 && state.con.whereY() == 6 && state.con.textAttr() >> 4 == platform::Blue;
    }
    // The eighteen characters of a list row from the name column.
    std::string listed(int row) const { return text(61, row, 18); }

    // Members are built before the constructor body runs, so the directory is in place when
    // writeAtlas is called there.
    test::ScratchDirectory dir;
};

// The name may have 18 characters at most; a longer one would make the unsigned difference wrap
// round.
std::string listLine(const std::string& name) { return name + std::string(18 - name.size(), ' '); }
// Columns 2-46 of row 2: the current place inside its box.
std::string currentPlaceLine(const std::string& name) {
    // The label takes 16 columns and the blanks 14, which leaves 15 of the 45 for the name.
    // "BIRMINGHAM TOWN" fits exactly.
    const std::string line = "Current Place = " + name + std::string(14, ' ');
    return line + std::string(45 - line.size(), ' ');
}

void expectPlaceOf(const Site& site, int i) {
    const TownRecord town = letterTown(i);
    // Exact comparison works here because the coordinates of letterTown are small whole numbers,
    // which a float and a double both hold without rounding.
    EXPECT_EQ(site.latitude, town.latitude);
    EXPECT_EQ(site.longitude, town.longitude);
    EXPECT_EQ(site.timeZone, town.timeZone);
    EXPECT_EQ(site.height, town.height);
    EXPECT_EQ(site.observesSummerTime, town.observesSummerTime);
}

TEST(PickList, Layout) {
    PlaceRig rig("", 5, "TOWN C");
    // The empty script stops the dialog at its first key, so what follows is the opening screen.
    EXPECT_THROW(static_cast<void>(enterPlace(rig.state)), EndOfInput);

    // The current place in its cyan box and the prompt below it.
    EXPECT_EQ(rig.text(2, 2, 45), currentPlaceLine("TOWN C"));
    EXPECT_EQ(rig.text(2, 3, 42), "Press ENTER to accept or type in new place");
    EXPECT_EQ(rig.text(1, 1, 1), "\xB0");
    EXPECT_EQ(rig.text(47, 4, 1), "\xB0");
    EXPECT_EQ(rig.background(30, 2), platform::Cyan);
    EXPECT_EQ(rig.text(1, 6, 18), "NAME OF PLACE ?   ");
    EXPECT_TRUE(rig.atPrompt());

    // Five towns in name order, the current one marked, no arrows.
    for (int i = 1; i <= 5; ++i) {
        const std::string name = letterTown(i).name;
        // Town i stands on row 1 + i, so town 3 is on row 4. The mark starts at column 77, after
        // the 6 letters of the name and 10 blanks.
        if (i == 3)
            EXPECT_EQ(rig.text(61, 4, 19), name + std::string(10, ' ') + "<< ");
        else
            EXPECT_EQ(rig.listed(1 + i), listLine(name));
    }
    // Column 57 of the first and last list rows is where the arrows would stand if the list went
    // on above or below the page.
    EXPECT_EQ(rig.text(57, 2, 1), " ");
    EXPECT_EQ(rig.text(57, 6, 1), " ");
    EXPECT_EQ(rig.background(60, 2), platform::Cyan);

    // The list's frame (rows 1-7), the key hint below it, the black shadow.
    EXPECT_EQ(rig.text(55, 1, 26), std::string(26, '\xB0'));
    EXPECT_EQ(rig.text(55, 7, 26), std::string(26, '\xB0'));
    EXPECT_EQ(rig.text(55, 8, 26), std::string(26, '\xB0'));
    EXPECT_EQ(rig.text(56, 9, 22), "  CURSORS & PAGE UP/DN");
    EXPECT_EQ(rig.text(56, 10, 23), "     to move pointer   ");
    EXPECT_EQ(rig.background(60, 9), platform::Magenta);
    EXPECT_EQ(rig.text(55, 11, 26), std::string(26, '\xB0'));
    // The shadow lies to the left of the frame and below it; the two blue cells checked afterwards
    // fix where it stops, before row 13 and before column 79.
    const std::pair<int, int> shadow[] = {{53, 2}, {54, 12}, {70, 12}};
    for (const auto& [column, row] : shadow) EXPECT_EQ(rig.background(column, row), platform::Black);
    EXPECT_EQ(rig.background(53, 13), platform::Blue);
    EXPECT_EQ(rig.background(79, 12), platform::Blue);
}

TEST(PickList, Moves) {
    // The page is given by first and last, both counted from 1, and pointer 0 means that no town
    // is marked yet.
    struct Case {
        const char* what;
        int count;
        int first, last, pointer;  // before
        std::vector<int> keys;
        int toFirst, toLast, toPointer;
    };
    const Case cases[] = {
        {"5: page down", 5, 1, 5, 0, {key::PgDn}, 1, 5, 1},
        {"5: page up", 5, 1, 5, 3, {key::PgUp}, 1, 5, 1},
        {"5: down past the end", 5, 1, 5, 4, {key::Down, key::Down, key::Right}, 1, 5, 5},
        {"25: page down", 25, 1, 17, 0, {key::PgDn}, 9, 25, 9},
        {"25: page down twice", 25, 1, 17, 0, {key::PgDn, key::PgDn}, 9, 25, 9},
        {"25: page down, up", 25, 1, 17, 0, {key::PgDn, key::PgUp}, 1, 17, 1},
        {"25: page up at the top", 25, 1, 17, 5, {key::PgUp}, 1, 17, 1},
        {"25: down from no town", 25, 1, 17, 0, {key::Down}, 1, 17, 1},
        {"25: up from no town", 25, 1, 17, 0, {key::Up}, 1, 17, 1},
        {"25: down off the page", 25, 1, 17, 17, {key::Down}, 2, 18, 18},
        {"25: up off the page", 25, 9, 25, 9, {key::Left}, 8, 24, 8},
        {"25: down at the end", 25, 9, 25, 25, {key::Down}, 9, 25, 25},
        {"25: up at the top", 25, 1, 17, 1, {key::Up}, 1, 17, 1},
        {"18: page down", 18, 1, 17, 1, {key::PgDn}, 2, 18, 2},
        {"25: page down from 8-24", 25, 8, 24, 8, {key::PgDn}, 9, 25, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A page holds 17 rows or fewer. Paging stops at count - rows + 1, so 25 towns end on page
        // 9-25 and 18 towns on page 2-18, and the pointer goes to the first town of the new page.
        PickList list{c.count, std::min(17, c.count), c.first, c.last, c.pointer};
        // The result is true even when the pointer cannot move, as with Down at town 25: it tells
        // that the key belongs to the list. Right counts as Down and Left as Up.
        for (const int k : c.keys) EXPECT_TRUE(movePickListPointer(list, k));
        EXPECT_EQ(list.first, c.toFirst);
        EXPECT_EQ(list.last, c.toLast);
        EXPECT_EQ(list.pointer, c.toPointer);
    }

    PickList list{25, 17, 1, 17, 4};
    // Keys that are not for the list give false and leave it as it was, so the caller can use them
    // otherwise.
    for (const int other : {key::Home, key::End, key::Del, static_cast<int>(' ')})
        EXPECT_FALSE(movePickListPointer(list, other));
    EXPECT_EQ(list.pointer, 4);

    // An empty atlas has nothing to point at.
    PickList empty{0, 0, 1, 0, 0};
    for (const int k : {key::PgDn, key::PgUp, key::Down, key::Up, key::Left, key::Right})
        EXPECT_FALSE(movePickListPointer(empty, k));
    EXPECT_EQ(empty.first, 1);
    EXPECT_EQ(empty.last, 0);
    EXPECT_EQ(empty.pointer, 0);
}

TEST(PickList, KeysRewriteTheCurrentPlaceAndThePage) {
    struct Case {
        const char* script;
        char monitor;
        const char* current;
        int firstShown;  // the town on row 2
        bool upArrow, downArrow;
    };
    const Case cases[] = {
        {"{PGDN}{DOWN}", 'C', "TOWN J", 9, true, false},
        {"{PGDN}{DOWN}{PGUP}", 'C', "TOWN A", 1, false, true},
        {"{DOWN}{DOWN}", 'B', "TOWN B", 1, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        // The starting place is not in the atlas, so no town is marked at first. PGDN then goes to
        // town 9 and DOWN to town 10, "TOWN J". The 15-letter name also shows that a shorter one
        // leaves no letters behind in the box.
        PlaceRig rig(c.script, 25, "BIRMINGHAM TOWN", c.monitor);
        EXPECT_THROW(static_cast<void>(enterPlace(rig.state)), EndOfInput);

        EXPECT_EQ(rig.state.site.name, c.current);
        EXPECT_EQ(rig.text(2, 2, 45), currentPlaceLine(c.current));
        // Column 18 holds the first letter of the name, right after the label.
        EXPECT_EQ(rig.background(18, 2), c.monitor == 'C' ? platform::Cyan : platform::Black);
        EXPECT_EQ(rig.text(57, 2, 1), c.upArrow ? "\x1E" : " ");
        EXPECT_EQ(rig.text(57, 18, 1), c.downArrow ? "\x1F" : " ");
        for (int row = 2; row <= 18; ++row) {
            // Row 2 shows the first town of the page, so with firstShown 9 row 18 holds town 25.
            const std::string name = letterTown(c.firstShown + row - 2).name;
            EXPECT_EQ(rig.text(61, row, 6), name) << row;
            EXPECT_EQ(rig.text(77, row, 2), name == c.current ? "<<" : "  ") << row;
        }
        EXPECT_TRUE(rig.atPrompt());
        // Moving the pointer changes the name only; the coordinates wait for ENTER.
        EXPECT_EQ(rig.state.site.latitude, unknownCoordinate);
    }
}

TEST(PlaceEntry, StartsAtTheCurrentPlaceAndTakesThePointedTown) {
    {
        // Before any key: the page that shows town 20, as far down as it goes.
        PlaceRig shown("", 25, "TOWN T");
        EXPECT_THROW(static_cast<void>(enterPlace(shown.state)), EndOfInput);
        EXPECT_EQ(shown.text(61, 2, 6), "TOWN I");
        // Town 20 on page 9-25 stands on row 20 - 9 + 2 = 13.
        EXPECT_EQ(shown.text(61, 13, 19), "TOWN T" + std::string(10, ' ') + "<< ");
    }
    // DOWN moves on from town 20, not from the top of the list, and the empty input line makes
    // ENTER take town 21.
    PlaceRig rig("{DOWN}{ENTER}", 25, "TOWN T");
    EXPECT_TRUE(enterPlace(rig.state));
    EXPECT_EQ(rig.state.site.name, "TOWN U");
    expectPlaceOf(rig.state.site, 21);
    EXPECT_EQ(rig.row(6), "NAME OF PLACE ?   TOWN U");
    // Accepting a town removes the box and leaves the cursor below the answer, ready for the next
    // question.
    EXPECT_EQ(rig.row(2), "");
    EXPECT_EQ(rig.state.con.whereX(), 1);
    EXPECT_EQ(rig.state.con.whereY(), 7);
}

TEST(PlaceEntry, TypedNames) {
    struct Case {
        const char* script;
        const char* name;
    };
    // A first run: the atlas is created with Greenwich.
    const Case cases[] = {
        {"GREENWICH{ENTER}", "GREENWICH"},
        {"greenwich{ENTER}", "greenwich"},  // kept as typed, looked up in upper case
        {"GREEN{BS}{BS}ENWICH{ENTER}", "GREENWICH"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        PlaceRig rig(c.script, -1, "BIRMINGHAM");
        EXPECT_TRUE(enterPlace(rig.state));
        EXPECT_EQ(rig.frontend.keysLeft(), 0u);
        EXPECT_EQ(rig.state.site.name, c.name);
        // The expected value goes through a float because the atlas keeps coordinates in single
        // precision; the double 51.5333333 would differ in its last digits.
        EXPECT_EQ(rig.state.site.latitude, static_cast<double>(51.5333333f));
        EXPECT_EQ(rig.state.site.longitude, 0.0);
        EXPECT_EQ(rig.state.site.height, 110);
        EXPECT_EQ(rig.state.site.observesSummerTime, 1);
        EXPECT_EQ(rig.row(6), std::string("NAME OF PLACE ?   ") + c.name);
    }
}

TEST(PlaceEntry, AnUnknownNameLeadsToThePlaceDialog) {
    PlaceRig asked("x{ENTER}", 5, "TOWN C");
    EXPECT_THROW(static_cast<void>(enterPlace(asked.state)), EndOfInput);
    EXPECT_EQ(asked.row(6), "NAME OF PLACE ?   x");
    EXPECT_EQ(asked.row(7), "");
    EXPECT_EQ(asked.row(8), "This town does not exist in atlas database");
    EXPECT_EQ(asked.row(9), "Enter remaining data manually.");
    EXPECT_EQ(asked.row(10), "");
    EXPECT_EQ(asked.text(1, 11, 20), "LATITUDE OF TOWN ?  ");
    EXPECT_EQ(asked.text(2, 2, 23), "Current Latitude = none");

    // The answers in order: 51 degrees 30 minutes north gives 51.5, 0 degrees 15 minutes west
    // gives -0.25, ENTER takes time zone 0, then height 10 and no summer time.
    PlaceRig rig("x{ENTER}N51{ENTER}30{ENTER}W0{ENTER}15{ENTER}{ENTER}10{ENTER}N", 5, "TOWN C");
    EXPECT_TRUE(enterPlace(rig.state));
    const Site& site = rig.state.site;
    EXPECT_EQ(site.name, "x");
    EXPECT_EQ(site.latitude, 51.5);
    EXPECT_EQ(site.longitude, -0.25);
    EXPECT_EQ(site.timeZone, 0.0);
    EXPECT_EQ(site.height, 10);
    EXPECT_EQ(site.observesSummerTime, 0);
    EXPECT_EQ(rig.frontend.keysLeft(), 0u);
    EXPECT_EQ(rig.state.con.whereY(), 8);
}

TEST(PlaceEntry, EscLeavesTheCoordinatesUnknown) {
    struct Case {
        const char* script;
        const char* name;
    };
    const Case cases[] = {
        {"{ESC}", "TOWN C"},
        {"{DOWN}{ESC}", "TOWN D"},  // the pointer has already changed the name
        {"Lo{ESC}", "TOWN C"},
        {"x{ENTER}{ESC}", "x"},
        {"x{ENTER}N51{ENTER}{ESC}", "x"},
    };
    // Typed letters count only after ENTER, so "Lo" is dropped while "x" stays as the name.
    // Degrees without their minutes are dropped too, and a caller that gets false finds both
    // coordinates unknown.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        PlaceRig rig(c.script, 5, "TOWN C");
        EXPECT_FALSE(enterPlace(rig.state));
        EXPECT_EQ(rig.frontend.keysLeft(), 0u);
        EXPECT_EQ(rig.state.site.name, c.name);
        EXPECT_EQ(rig.state.site.latitude, unknownCoordinate);
        EXPECT_EQ(rig.state.site.longitude, unknownCoordinate);
    }
}

TEST(PlaceEntry, AnUnacceptableNameKeepsTheDialogGoing) {
    // The blank at the end makes the name unacceptable. The input field is cleared and the
    // question stays open, with the old place still current.
    PlaceRig rig("A {ENTER}", 5, "TOWN C");
    EXPECT_THROW(static_cast<void>(enterPlace(rig.state)), EndOfInput);
    EXPECT_EQ(rig.state.site.name, "TOWN C");
    EXPECT_EQ(rig.text(2, 2, 45), currentPlaceLine("TOWN C"));
    EXPECT_EQ(rig.background(30, 2), platform::Cyan);
    EXPECT_EQ(rig.text(19, 6, 3), "   ");
    EXPECT_TRUE(rig.atPrompt());

    // After the refusal a bare ENTER works as at the start and takes town 3.
    PlaceRig then("A {ENTER}{ENTER}", 5, "TOWN C");
    EXPECT_TRUE(enterPlace(then.state));
    expectPlaceOf(then.state.site, 3);
}

TEST(PlaceEntry, AnEmptyAtlas) {
    // None of the list keys may change the name when there is no town to point at.
    PlaceRig rig("{DOWN}{PGDN}{PGUP}{UP}{RIGHT}{LEFT}", 0, "NOWHERE");
    EXPECT_THROW(static_cast<void>(enterPlace(rig.state)), EndOfInput);
    EXPECT_EQ(rig.state.site.name, "NOWHERE");
    EXPECT_EQ(rig.text(2, 2, 45), currentPlaceLine("NOWHERE"));
    // A frame with no rows, the key hint right below it.
    EXPECT_EQ(rig.text(55, 1, 26), std::string(26, '\xB0'));
    // The lower edge follows the row count: it is on row 7 for five towns and on row 2 for none,
    // with the hint two rows further down.
    EXPECT_EQ(rig.text(55, 2, 26), std::string(26, '\xB0'));
    EXPECT_EQ(rig.text(55, 3, 26), std::string(26, '\xB0'));
    EXPECT_EQ(rig.text(56, 4, 22), "  CURSORS & PAGE UP/DN");
    EXPECT_TRUE(rig.atPrompt());

    // DOWN finds no town, so ENTER offers "NOWHERE" itself, which the atlas does not hold.
    PlaceRig entered("{DOWN}{ENTER}", 0, "NOWHERE");
    EXPECT_THROW(static_cast<void>(enterPlace(entered.state)), EndOfInput);  // in the place dialog
    EXPECT_EQ(entered.row(8), "This town does not exist in atlas database");
}

}  // namespace
}  // namespace lunovis
