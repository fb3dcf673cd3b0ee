/*
 * Asks for a place through a typed name or a pick list of the atlas towns, and fills Site from the
 * answer. enterPlace loads and sorts the atlas, then loops over keys: movePickListPointer shifts
 * the page and pointer, and the town pointed at gives Site its name. ENTER and a typed name both
 * lead to the same findTown lookup. Coordinates still equal to unknownCoordinate after it mean
 * that the town was not found, and enterPlaceData asks for the values instead. movePickListPointer
 * works on the PickList alone, which lets the atlas table use it for paging too.
 */
#include "settings/place_entry.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "program/state.h"
#include "settings/atlas.h"
#include "ui/dialogs.h"
#include "ui/format.h"
#include "ui/prompts.h"

namespace lunovis {

namespace {

using platform::Colour;
namespace key = platform::key;

constexpr std::string_view currentPlaceLabel = "Current Place = ";
// Column 2 plus the 16 characters of the label gives 18, where enterPlace rewrites the name
// without redrawing the box.
constexpr int currentPlaceColumn = 2 + static_cast<int>(currentPlaceLabel.size());
constexpr std::string_view namePrompt = "NAME OF PLACE ?   ";
constexpr int listColumn = 55;
constexpr int listRow = 2;
// With a full page of 17 the shadow of the frame ends on row 24.
constexpr int pageSize = 17;

// Plain A to Z only, so a digit or an accented letter does not start a typed name.
bool isLetter(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

std::string withTrailingBlanks(std::string name) {
    // The blanks wipe out what is left of a longer name shown before, up to 14 characters more
    // than the new one.
    name.append(14, ' ');
    return name;
}

void drawCurrentPlaceBox(State& state) {
    platform::Console& con = state.con;
    drawBox(state, 1, 1, 46, 3, 'c');
    con.gotoXY(2, 2);
    con.write(currentPlaceLabel);
    con.write(withTrailingBlanks(state.site.name));
    con.gotoXY(2, 3);
    con.write("Press ENTER to accept or type in new place");
    con.textBackground(Colour::Blue);
}

// The black shadow, the cyan frame of the list and the magenta key hint.
void drawPickListFrame(State& state, int size) {
    platform::Console& con = state.con;
    const bool colour = state.colourMonitor();
    con.textBackground(Colour::Black);
    // clrScr fills just the current window, which is how the shadow is painted. The boxes go over
    // it, so it has to come first.
    con.window(53, 2, 78, size + 7);
    con.clrScr();
    con.window(1, 1, platform::Console::columns, platform::Console::rows);
    drawBox(state, listColumn, 1, 25, size + 1, 'c');
    drawBox(state, listColumn, size + 3, 25, 3, 'm');
    if (colour) con.textBackground(Colour::Magenta);
    con.gotoXY(56, size + 4);
    con.write("  CURSORS & PAGE UP/DN");
    con.gotoXY(56, size + 5);
    con.write("     to move pointer   ");
    if (colour) con.textBackground(Colour::Blue);
}

}  // namespace

// first..last is the visible page and pointer a position in the whole list, with 0 for none.
// Paging puts the pointer on the first town of the new page; an arrow moves it by one and shifts
// the page only at its edge. True asks for a redraw, even when the pointer was already at the end
// of the list.
bool movePickListPointer(PickList& list, int extendedCode) {
    if (list.count == 0) return false;  // nothing to point at
    const int n = list.count;
    const int q = list.size;
    int& r = list.first;
    int& s = list.last;
    int& p = list.pointer;
    switch (extendedCode) {
    case key::PgDn:
    case key::PgUp:
        r += extendedCode == key::PgDn ? q : -q;
        s = std::min(r + q - 1, n);
        // Keeps the last page full: with 40 towns and 17 to a page, paging down from 18 gives 35
        // to 40, which becomes 24 to 40.
        if (r >= n - q) r = s - q + 1;
        if (r < 1) r = 1;
        // Paging up past the top leaves the end too low as well: from 7 to 23 the page becomes -10
        // to 6, and then 1 to 17.
        s = std::max(s, q);
        p = r;
        return true;
    case key::Down:
    case key::Right: ++p; break;
    case key::Up:
    case key::Left: --p; break;
    default: return false;
    }
    // Clamped before the edge tests, so the page cannot slide beyond the list. On the page 1 to
    // 17, one step down from 17 gives pointer 18 and the page 2 to 18.
    p = std::clamp(p, 1, n);
    if (p == s + 1) {
        ++r;
        ++s;
    }
    if (p == r - 1) {
        --r;
        --s;
    }
    return true;
}

bool enterPlace(State& state) {
    platform::Console& con = state.con;
    Site& site = state.site;
    const Atlas& atlas = state.atlas;
    // Marked unknown at the start, so an early return does not leave the previous place's
    // coordinates in Site.
    site.latitude = unknownCoordinate;
    site.longitude = unknownCoordinate;
    if (loadAtlas(state) == AtlasStatus::Halting) return false;
    sortAtlas(state.atlas);
    const auto townAt = [&](int position) -> const TownRecord& {
        return atlas.towns[static_cast<std::size_t>(atlas.sortedIndex[static_cast<std::size_t>(position)])];
    };

    PickList list;
    list.count = atlas.townCount;
    list.size = std::min(pageSize, list.count);
    list.last = list.size;

    drawCurrentPlaceBox(state);
    con.gotoXY(1, 6);
    con.write(namePrompt);
    const int promptColumn = con.whereX();
    const int promptRow = con.whereY();
    drawPickListFrame(state, list.size);

    const std::string wanted = upperCase(site.name);
    // The loop runs to the end, so among towns of the same name the pointer takes the last;
    // without a match it is not set.
    for (int k = 1; k <= list.count; ++k)
        if (townAt(k).name == wanted) list.pointer = k;
    if (list.pointer != 0 && (list.pointer < list.first || list.pointer > list.last)) {
        // The page opens at the current town but no later than the last full page: with 40 towns,
        // town 20 opens 20 to 36 and town 30 opens 24 to 40.
        list.first = std::min(list.pointer, list.count - list.size + 1);
        list.last = list.first + list.size - 1;
    }
    const auto showPage = [&] {
        drawTownPage(state, listColumn, listRow, list.first, list.last, site.name);
        con.gotoXY(promptColumn, promptRow);
        con.textBackground(Colour::Blue);
    };
    showPage();

    for (;;) {
        const int first = state.machine.readKey();
        const int second = first == 0 ? state.machine.readKey() : ' ';
        if (first == key::Esc) return false;
        if (first == key::Enter) break;
        if (isLetter(first)) {
            con.write(static_cast<char>(first));
            // readKey has already taken the first letter, so it is echoed by hand and handed to
            // readName as the beginning of the name.
            const std::optional<std::string> typed = readName(state, std::string(1, static_cast<char>(first)), 15);
            if (!typed) return false;
            if (!typed->empty()) {
                site.name = *typed;
                break;
            }
            drawCurrentPlaceBox(state);
            con.gotoXY(promptColumn, promptRow);
            continue;
        }
        if (first != 0 || !movePickListPointer(list, second)) continue;
        if (list.pointer > 0) {
            // The name is taken over with every move, so ENTER has nothing left to copy; ESC after
            // a move keeps the name last pointed at.
            site.name = townAt(list.pointer).name;
            con.gotoXY(currentPlaceColumn, 2);
            con.textBackground(state.colourMonitor() ? Colour::Cyan : Colour::Black);
            con.write(withTrailingBlanks(site.name));
        }
        showPage();
    }

    con.gotoXY(promptColumn, promptRow);
    con.clrScr();
    con.gotoXY(1, 6);
    con.writeln(std::string(namePrompt) + site.name);
    site.latitude = unknownCoordinate;
    site.longitude = unknownCoordinate;
    findTown(state, site.name);
    // findTown returns nothing, so a miss is told by both coordinates still holding the marker set
    // just before the call.
    if (site.latitude == unknownCoordinate && site.longitude == unknownCoordinate) {
        con.writeln();
        con.writeln("This town does not exist in atlas database");
        con.writeln("Enter remaining data manually.");
        con.writeln();
        // Site keeps the name entered, and ESC in this dialog makes the whole place entry fail.
        return enterPlaceData(state);
    }
    return true;
}

}  // namespace lunovis
