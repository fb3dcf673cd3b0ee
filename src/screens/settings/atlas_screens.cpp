/*
 * Runs the atlas menu and its dialogs for adding, deleting, changing and viewing towns in
 * state.atlas. On each pass atlasScreen takes a choice from runAtlasMenu, loads the file into
 * memory, checks that it may be written if the choice is an edit, and calls the dialog. The
 * dialogs change memory alone; their true result makes atlasScreen save, while an edit given up is
 * dropped by the next load. Place values travel through state.site: enterPlaceData leaves its
 * answers there and townFromSite copies them into a record. The table reads towns through
 * sortedIndex, so sortAtlas has to run before viewAtlas.
 */
#include "settings/atlas_screens.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "program/state.h"
#include "settings/atlas.h"
#include "settings/place_entry.h"
#include "ui/dialogs.h"
#include "ui/format.h"
#include "ui/prompts.h"

namespace lunovis {

namespace {

using platform::Colour;
namespace key = platform::key;

// Ten towns of two rows each, starting on row 5, fill rows 5 to 24 and put the key hint on row 25.
// A larger page would push the hint further down.
constexpr int tablePageSize = 10;

// Indexed by entry number less 1, so the order must follow the entry constants: atlasViewEntry, 4,
// is menuTexts[3].
constexpr std::array<std::string_view, atlasExitEntry> menuTexts{
    " 1. Add data                     ",
    " 2. Delete data                  ",
    " 3. Change data                  ",
    " 4. View data                    ",
    " X. Exit to Main Menu            ",
};

constexpr std::string_view notFound = "Town not found in database, please check spelling.";
constexpr std::string_view returnPrompt = "Press SPACE BAR to return to Atlas Menu...";

// A name typed at the cursor, upper-cased; nothing when ESC ended it.
std::optional<std::string> readTownText(State& state) {
    const std::optional<std::string> text = readName(state, "", 15);
    // ESC and an empty answer stay distinct: no value ends the dialog, while an empty string is an
    // answer that askReplacement takes as "keep" and addTown as nothing to add.
    if (!text) return std::nullopt;
    // changeTown compares names character for character, so a typed "Oslo" has to be sought and
    // stored as "OSLO".
    return upperCase(*text);
}

// The dialog's question at row 6 of a cleared screen and the name typed.
std::optional<std::string> askTownName(State& state, std::string_view question) {
    state.con.clrScr();
    state.con.gotoXY(1, 6);
    state.con.write(question);
    return readTownText(state);
}

// A town from the place-data answers that the dialog left in Site.
TownRecord townFromSite(const Site& site, const std::string& name, const std::string& country) {
    // The values must stand in the order of TownRecord's fields; swapping two of the floats would
    // still compile. The casts are needed because braces refuse an implicit narrowing.
    return {name,
            country,
            static_cast<std::uint8_t>(site.observesSummerTime ? 1 : 0),
            static_cast<float>(site.latitude),
            static_cast<float>(site.longitude),
            static_cast<float>(site.timeZone),
            site.height};
}

// "Enter new name of town ? " and the like: an empty answer keeps the old
// text, which is then shown where the answer would have been.  False when
// ESC ended it.
bool askReplacement(State& state, std::string_view question, std::string& text) {
    platform::Console& con = state.con;
    con.write(question);
    // Taken before the answer is read, since reading moves the cursor and the old text has to go
    // right behind the question.
    const int column = con.whereX();
    const int row = con.whereY();
    const std::optional<std::string> answer = readTownText(state);
    if (!answer) return false;
    if (!answer->empty()) {
        // The caller's text changes on a non-empty answer only, so it survives both ESC and a
        // plain ENTER.
        text = *answer;
        return true;
    }
    con.gotoXY(column, row);
    con.writeln(text);
    return true;
}

// The prompt to go back to the menu; false when ESC answered it.
bool waitToReturn(State& state) {
    state.con.write(returnPrompt);
    return waitForSpace(state);
}

}  // namespace

bool addTown(State& state) {
    platform::Console& con = state.con;
    const std::optional<std::string> name = askTownName(state, "Name of town to be added: ");
    if (!name) return false;
    // Kept in a variable because the message below must tell a duplicate from an empty name. In
    // either case the condition stops before atlasHasRoom, so its warning about a full atlas does
    // not appear as well.
    const bool exists = townExists(state.atlas, *name);
    // A full atlas is reported before anything else is asked.
    if (name->empty() || exists || !atlasHasRoom(state)) {
        con.writeln();
        if (exists) {
            con.writeln("This town already exists in database!");
            con.writeln();
        }
        // Nothing was added, so it makes no difference whether SPACE or ESC answers.
        waitToReturn(state);
        return false;
    }
    con.write("Which country is it in ? ");
    const std::optional<std::string> country = readTownText(state);
    if (!country) return false;
    con.writeln();
    if (!enterPlaceDataForSite(state)) return false;
    // atlasHasRoom has already passed at this point, which is why the result is not looked at.
    appendTown(state, townFromSite(state.site, *name, *country));
    con.writeln("Town will be added to database");
    con.writeln();
    // ESC gives false here, so atlasScreen skips saveAtlas and the town just appended does not
    // reach the file.
    return waitToReturn(state);
}

bool deleteTown(State& state) {
    platform::Console& con = state.con;
    const std::optional<std::string> name = askTownName(state, "Name of town you want to delete: ");
    if (!name) return false;
    con.writeln();
    Atlas& atlas = state.atlas;
    // Slots count from 1, which leaves 0 free to mean that no town has this name.
    const int slot = townSlot(atlas, *name);
    if (slot != 0) {
        // The last town moves into the freed slot, so slots 1..townCount stay without a gap but
        // the order changes. With 5 towns, deleting slot 2 copies slot 5 there and leaves 4;
        // deleting slot 5 copies it onto itself, and the lower count alone removes it.
        atlas.towns[static_cast<std::size_t>(slot)] = atlas.towns[static_cast<std::size_t>(atlas.townCount)];
        --atlas.townCount;
        con.writeln("Town will be deleted from database");
    } else {
        con.writeln(notFound);
    }
    con.writeln();
    // The prompt stands first in the condition so that it is also shown when no town was found.
    return waitToReturn(state) && slot != 0;
}

bool changeTown(State& state) {
    platform::Console& con = state.con;
    const std::optional<std::string> askedName = askTownName(state, "Name of town you want to alter: ");
    if (!askedName) return false;
    const std::string& name = *askedName;
    con.writeln();
    Atlas& atlas = state.atlas;
    bool matched = false;
    // Records that share the name are asked about one after the other. ESC in a later one returns
    // false, so the changes already made to earlier ones are not saved either.
    for (int t = 1; t <= atlas.townCount; ++t) {
        TownRecord& town = atlas.towns[static_cast<std::size_t>(t)];
        if (town.name != name) continue;
        matched = true;
        // Working copies: the record is assigned only after the last answer, so ESC at one of its
        // prompts leaves it whole.
        std::string newName = town.name;
        std::string country = town.country;
        if (!askReplacement(state, "Enter new name of town ? ", newName) ||
            !askReplacement(state, "Which country is it in ? ", country))
            return false;
        con.writeln();
        // The stored values are offered as defaults. A summer flag other than 1 is offered as 0.
        if (!enterPlaceData(state, {town.latitude, town.longitude, town.timeZone, town.height,
                                    town.observesSummerTime == 1 ? 1 : 0}))
            return false;
        town = townFromSite(state.site, newName, country);
    }
    if (!matched) con.writeln(notFound);
    con.writeln();
    return waitToReturn(state) && matched;
}

void drawAtlasTable(State& state, int first, int last) {
    platform::Console& con = state.con;
    const Atlas& atlas = state.atlas;
    const bool colour = state.colourMonitor();
    const std::string rule(79, '=');
    con.textBackground(Colour::Blue);
    con.textColor(Colour::White);
    con.clrScr();
    con.gotoXY(1, 1);
    con.write(rule);
    con.gotoXY(1, 2);
    if (colour) con.textBackground(Colour::Magenta);
    con.write("      TOWN            COUNTRY          LAT      LONG     TZ      HASL   SUMMER?");
    // The marks overwrite blanks of the heading, so they are written after it. Column 1 shows that
    // towns come before this page, column 3 that more follow; with 25 towns, the page 11 to 20 has
    // both.
    con.gotoXY(1, 2);
    con.write(first > 1 ? '\x1E' : ' ');
    con.gotoXY(3, 2);
    con.write(last < atlas.townCount ? '\x1F' : ' ');
    con.textBackground(Colour::Blue);
    con.gotoXY(1, 3);
    con.write(rule);

    con.gotoXY(1, 5);
    // When last is below first, no town is drawn and just the heading and the hint appear.
    for (int k = first; k <= last; ++k) {
        const TownRecord& town = atlas.towns[static_cast<std::size_t>(atlas.sortedIndex[static_cast<std::size_t>(k)])];
        const int row = con.whereY();
        // Zones are stored in degrees, 15 to the hour, so 82.5 gives 5.5 hours.
        const double zoneHours = town.timeZone / 15.0 + 0.0;  // a zone of -0 shows as 0
        con.write(std::to_string(k) + ":");
        con.gotoXY(6, row);
        con.write(town.name);
        con.gotoXY(23, row);
        con.write(town.country);
        con.gotoXY(39, row);
        formatHM(state, town.latitude, 'N', 'S');
        con.gotoXY(48, row);
        formatHM(state, town.longitude, 'E', 'W');
        con.gotoXY(57, row);
        // A negative number brings its own sign; the plus or the blank fills that column for the
        // others and keeps the digits aligned.
        if (zoneHours > 0) con.write('+');
        if (zoneHours == 0) con.write(' ');
        con.write(fixedText(zoneHours, 0, 2));
        con.gotoXY(67, row);
        con.writeln(std::to_string(town.height));
        // The writeln after the height has moved the cursor down, so the saved row is needed to
        // place the flag. The two line ends that follow put the next town two rows below this one.
        con.gotoXY(76, row);
        con.write(town.observesSummerTime == 1 ? '1' : '0');
        con.writeln();
        con.writeln();
    }

    if (colour) con.textBackground(Colour::Magenta);
    con.write("        PAGE UP/DOWN to browse, SPACE BAR to return to Atlas Menu...           ");
    con.gotoXY(con.whereX() - 11, con.whereY());
    con.textBackground(Colour::Blue);
}

void viewAtlas(State& state) {
    PickList page;
    page.count = state.atlas.townCount;
    // With fewer than ten towns the page shrinks to the count, so last stays within the list: 7
    // towns give a single page of 7.
    page.size = std::min(tablePageSize, page.count);
    page.last = page.size;
    drawAtlasTable(state, page.first, page.last);
    for (;;) {
        const int first = state.machine.readKey();
        // An extended key arrives as 0 followed by its code, and both must be read, or the code
        // would be taken for a typed character on the next turn. The blank means that there is no
        // extended code.
        const int second = first == 0 ? state.machine.readKey() : ' ';
        if (first == key::Space || first == key::Esc) return;
        // The page moves as the place pick list's does; its pointer is not used.
        if (first == 0 && (second == key::PgDn || second == key::PgUp) && movePickListPointer(page, second))
            drawAtlasTable(state, page.first, page.last);
    }
}

void drawAtlasMenu(State& state, int selection, bool full) {
    platform::Console& con = state.con;
    const bool colour = state.colourMonitor();
    if (full) {
        con.textColor(Colour::White);
        drawMenuHeading(state, 22, "          A T L A S   D A T A B A S E         ",
                        colour ? std::optional(Colour::Green) : std::nullopt);
        con.writeln();
    } else {
        // The heading is already on the screen, so the entry lines are rewritten in place from row
        // 9 on.
        con.gotoXY(1, 9);
    }
    con.textColor(Colour::Yellow);
    for (int entry = 1; entry <= atlasExitEntry; ++entry) {
        drawMenuBar(state, selection, entry, 13);
        con.writeln(menuTexts[static_cast<std::size_t>(entry - 1)]);
    }
    con.textColor(Colour::White);
    con.textBackground(Colour::Black);
    for (int i = 0; i < 4; ++i) con.writeln();
    con.write("    Use cursor keys or 1-4 to make choice");
}

int runAtlasMenu(State& state) {
    int highlight = atlasViewEntry;
    int choice = 0;
    drawAtlasMenu(state, highlight, true);
    for (;;) {
        const int first = state.machine.readKey();
        const int second = first == 0 ? state.machine.readKey() : ' ';
        // For an ordinary key second is a blank, so a typed letter is not mistaken for an arrow
        // that has the same code.
        if (second == key::Up || second == key::Left) --highlight;
        if (second == key::Down || second == key::Right) ++highlight;
        // The highlight wraps round: down from 5 gives 6 and then 1, up from 1 gives 0 and then 5.
        if (highlight > atlasExitEntry) highlight = 1;
        if (highlight < 1) highlight = atlasExitEntry;
        drawAtlasMenu(state, highlight, false);
        const char typed = upperCase(static_cast<char>(first));
        if (typed >= '1' && typed <= '4') choice = typed - '0';
        if (typed == 'X' || first == key::Esc) choice = atlasExitEntry;
        if (first == key::Enter || choice != 0) break;
    }
    // ENTER leaves choice at 0 and takes the highlighted entry; a typed digit, X or ESC has set it
    // already, wherever the highlight stands.
    if (choice == 0) choice = highlight;
    // Opens the window to the whole screen, because the dialogs' gotoXY positions count from its
    // top left corner.
    state.con.window(1, 1, platform::Console::columns, platform::Console::rows);
    state.con.textBackground(Colour::Blue);
    return choice;
}

void atlasScreen(State& state, int mode) {
    if (mode == atlasLookupMode) {
        // findTown needs a loaded list, so with any status other than Ready there is no lookup.
        if (loadAtlas(state) == AtlasStatus::Ready) findTown(state, state.site.name);
        return;
    }
    for (;;) {
        const int choice = runAtlasMenu(state);
        if (choice == atlasExitEntry) return;
        if (loadAtlas(state) == AtlasStatus::Halting) return;
        // A file whose towns could not all be taken is never edited, so never lost.
        if (choice != atlasViewEntry && !atlasWritable(state)) continue;
        bool edited = false;
        switch (choice) {
        case atlasAddEntry: edited = addTown(state); break;
        case atlasDeleteEntry: edited = deleteTown(state); break;
        case atlasChangeEntry: edited = changeTown(state); break;
        default:
            // The list has just been loaded afresh, so its sorted index must be built before the
            // table uses it.
            sortAtlas(state.atlas);
            viewAtlas(state);
            // Goes on with the menu loop, past the save, since viewing changes nothing in the
            // file.
            continue;
        }
        if (edited) saveAtlas(state);
    }
}

}  // namespace lunovis
