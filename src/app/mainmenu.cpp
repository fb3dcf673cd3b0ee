#include "app/mainmenu.h"

#include <array>
#include <string>

#include "program/state.h"
#include "closeup/closeup_screen.h"
#include "eclipse/eclipse_screen.h"
#include "scan/scan_screen.h"
#include "settings/atlas.h"
#include "settings/atlas_screens.h"
#include "settings/datetime_entry.h"
#include "settings/preference_screens.h"
#include "settings/preferences.h"
#include "ui/credits.h"
#include "ui/dialogs.h"
#include "ui/format.h"
#include "ui/graphics_screen.h"
#include "sky/local_sky.h"
#include "sky/star_chart.h"
#include "summary/summary_screen.h"

namespace lunovis {

namespace {

using platform::Colour;
namespace key = platform::key;

constexpr int exitEntry = 10;

constexpr std::array<const char*, 10> entryTexts{
    " 1. Summary tables of Moon Data            ",
    " 2. Moon position on Starchart (Dec vs RA) ",
    " 3. Simulation of Local Sky (Alt vs Azi)   ",
    " 4. Close-up of Moon                       ",
    " 5. First Crescent Sighting (Global Scan)  ",
    " 6. Eclipses                               ",
    " 7. Add/ Delete/ Change Atlas Data         ",
    " 8. Change Preferences                     ",
    " 9. Advanced Options                       ",
    " X. Exit to DOS                            ",
};

// The screen of one menu entry; entries whose screens are not built yet
// return to the menu at once.
void runEntry(State& state, int entry) {
    if (entry == 1) runSummary(state);
    if (entry == 2) runStarChart(state);
    if (entry == 3) runLocalSky(state);
    if (entry == 4) runMoonCloseUp(state);
    if (entry == 5) runGlobalScan(state);
    if (entry == 6) showEclipsesOfYear(state);
    if (entry == 7) atlasScreen(state, 0);
    if (entry == 8) runPreferencesScreen(state);
    if (entry == 9) runAdvancedScreen(state);
}

}  // namespace

void showTitleScreen(State& state) {
    auto& con = state.con;
    con.clrScr();
    con.textColor(Colour::White);
    drawRaisedBox(state, 10, 3, 60, 15, 'b');
    con.window(12, 5, 70, 17);
    con.writeln(std::string(19, ' ') + credits::programName + " 5.2");
    con.textColor(Colour::Yellow);
    con.writeln();
    con.writeln(credits::ownershipLine);
    con.writeln(std::string("See the ") + credits::documentationFile + " file for instructions.");
    con.writeln();
    con.writeln("Suggestions for improvements are welcome.");
    con.writeln("The commands and their options are listed by");
    con.writeln();
    con.textColor(Colour::White);
    con.writeln(std::string(22, ' ') + credits::helpCommand);
    con.writeln();  // the prompt goes on the twelfth line of the box
    state.machine.delay(2000);
    con.writeln();
    con.textColor(Colour::LightRed);
    con.write("              Press SPACE BAR to continue.... ");
    con.textColor(Colour::White);
    waitForSpace(state);
}

void drawMainMenu(State& state, int selection, bool full) {
    auto& con = state.con;
    if (full) {
        drawMenuHeading(state, 23, "               M A I N   M E N U              ", Colour::Red);
    } else {
        con.gotoXY(1, 8);
    }
    con.textColor(Colour::Yellow);
    for (int entry = 1; entry <= exitEntry; ++entry) {
        drawMenuBar(state, selection, entry, 3);
        con.writeln(entryTexts[static_cast<std::size_t>(entry - 1)]);
    }
    con.textColor(Colour::White);
    con.textBackground(Colour::Black);
    con.writeln();
    con.write("    Use cursor keys or 1-9 to make choice");
}

int runMainMenu(State& state) {
    int highlight = state.menuSelection;
    drawMainMenu(state, highlight, true);
    int choice = 0;
    for (;;) {
        const int first = state.machine.readKey();
        const int second = first == 0 ? state.machine.readKey() : ' ';
        if (second == key::Up || second == key::Left) --highlight;
        if (second == key::Down || second == key::Right) ++highlight;
        if (highlight > exitEntry) highlight = 1;
        if (highlight < 1) highlight = exitEntry;
        drawMainMenu(state, highlight, false);
        const char typed = upperCase(std::string(1, static_cast<char>(first)))[0];
        if (typed >= '1' && typed <= '9') choice = typed - '0';
        if (typed == 'X') choice = exitEntry;
        if (first == key::Enter || choice != 0) break;
    }
    if (choice == 0) choice = highlight;
    state.con.window(1, 1, 80, 25);
    state.con.textBackground(Colour::Blue);
    state.menuSelection = choice > exitEntry ? 1 : choice;
    return choice;
}

void showClosingScreen(State& state) {
    auto& con = state.con;
    con.clrScr();
    con.textColor(Colour::White);
    drawRaisedBox(state, 10, 3, 60, 18, 'b');
    con.window(12, 5, 70, 20);
    con.textColor(Colour::Yellow);
    con.writeln("The documentation and data files are (c) their authors.");
    con.writeln();
    con.writeln("Please acknowledge data, graphics and maps produced by");
    con.writeln("this program with the line");
    con.writeln(credits::acknowledgementLine);
    con.writeln();
    con.writeln("The program is documented in its " + std::string(credits::documentationFile) + " file,");
    con.writeln(std::string("and ") + credits::helpCommand + " lists its commands.");
    con.writeln();
    con.writeln("Comments and suggestions are welcomed.");
    con.gotoXY(1, 14);
    con.textColor(Colour::White);
    con.writeln(credits::authorLine);
    con.writeln();
    con.textColor(Colour::Yellow);
    con.write(credits::releaseDate);
    con.window(1, 23, 5, 23);
    state.machine.delay(4000);
    con.textColor(Colour::White);
}

int runProgram(State& state) {
    registerGraphicsDrivers(state);
    loadPreferences(state);
    showTitleScreen(state);
    state.menuSelection = 1;
    int choice = 0;
    do {
        state.con.clrScr();
        choice = runMainMenu(state);
        if (choice < exitEntry) runEntry(state, choice);
        // The atlas could neither be read nor created: the run stops here, as a failure.
        if (state.atlas.status == AtlasStatus::Halting) return 1;
    } while (choice != exitEntry);
    showClosingScreen(state);
    return 0;
}

}  // namespace lunovis
