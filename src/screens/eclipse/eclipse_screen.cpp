/*
 * Runs a loop of prompt, calculation and listing on the text console. showEclipsesOfYear reads a
 * year, gets both lists from eclipsesOfYear, prints them row by row, and lets the key read after
 * the footer decide on another pass. The year is shared through state.working, and the console's
 * window and colours carry over between the helpers, so their order matters.
 */
#include "eclipse/eclipse_screen.h"

#include <optional>
#include <string>
#include <vector>

#include "program/state.h"
#include "ui/dialogs.h"
#include "ui/format.h"
#include "ui/prompts.h"

namespace lunovis {

namespace {

using platform::Colour;
namespace key = platform::key;

constexpr char horizontalLine = '\xC4';

// " Max eclipse: ", the date, the time of day in TD and the description.
void writeEclipseRow(State& state, const Eclipse& eclipse) {
    platform::Console& con = state.con;
    con.write(" Max eclipse: ");
    const CalendarDate date = dayNumberToDate(state, eclipse.greatestEclipse, 1);
    const double hours = date.fraction * 24;
    // A blank keeps the year apart from the time; the leading zero goes by
    // the hours as shown, after the minutes are rounded.
    con.write(' ');
    // For example, 9.995 hours is 9 h 59.7 min and shows as 10 00, so it must not get a zero.
    if (splitHM(hours).whole < 10) con.write('0');
    formatHM(state, hours, ' ', ' ');
    con.write("TD");
    con.write("  ");
    con.writeln(eclipseDescription(eclipse));
}

void writeList(State& state, const char* heading, const std::vector<Eclipse>& eclipses) {
    state.con.writeln(heading);
    // An empty list still leaves its heading and the blank line below.
    for (const Eclipse& eclipse : eclipses) writeEclipseRow(state, eclipse);
    state.con.writeln();
}

// Reads keys until ENTER (true: another year) or ESC or SPACE (false).
bool readAnotherYear(State& state) {
    for (;;) {
        const int k = readCharacterKey(state);
        if (k == key::Enter) return true;
        if (k == key::Esc || k == key::Space) return false;
    }
}

}  // namespace

// Each non-empty text starts with a blank of its own, which adds to the two that the row writes
// after TD.
std::string eclipseDescription(const Eclipse& eclipse) {
    const std::string magnitude = fixedText(eclipse.magnitude, 0, 3);
    switch (eclipse.kind) {
    case EclipseKind::centralTotal: return " central, total";
    case EclipseKind::centralAnnular: return " central, annular";
    case EclipseKind::centralAnnularTotal: return " central, annular-total";
    case EclipseKind::nonCentralTotalOrAnnular: return " non-central, total or annular";
    case EclipseKind::partial: return " non-central, partial, mag " + magnitude;
    case EclipseKind::umbral: return " umbral, mag " + magnitude;
    case EclipseKind::penumbral: return " penumbral, mag " + magnitude;
    case EclipseKind::zeroMagnitude: return " no eclipse";
    // Leaves the switch for the empty text at the end. Without a default label, compilers can warn
    // when a new kind has no case.
    case EclipseKind::missed: break;
    }
    return "";
}

void eclipseFooter(State& state) {
    platform::Console& con = state.con;
    // gotoXY counts from the corner of the current window, and the lists are written in one that
    // starts at column 2; the full window makes the positions below true screen positions.
    con.window(1, 1, platform::Console::columns, platform::Console::rows);
    con.textColor(Colour::White);
    con.gotoXY(2, 23);
    con.write(std::string(77, horizontalLine));
    con.gotoXY(2, 24);
    con.textColor(Colour::Green);
    con.write("ENTER:Another year ");
    con.textColor(Colour::Red);
    con.write(" SPACE:Main Menu");
    con.gotoXY(77, 24);
    con.textColor(Colour::White);
}

void showEclipsesOfYear(State& state) {
    platform::Console& con = state.con;
    do {
        con.window(1, 1, platform::Console::columns, platform::Console::rows);
        con.textBackground(Colour::Blue);
        con.clrScr();
        con.textColor(Colour::White);
        con.gotoXY(1, 6);
        con.write("ENTER THE YEAR IN FULL (500-2100):   ");
        const std::optional<std::int16_t> answer = readInteger(state, 500, 2100, state.working.year, 4);
        // Without an answer the working year stays as it was and the function returns at once,
        // past the final clrScr.
        if (!answer) return;
        const std::int16_t year = *answer;
        // Stored before the loop comes round, so the next prompt is handed the year just listed.
        state.working.year = year;

        const YearEclipses eclipses = eclipsesOfYear(year);
        con.textBackground(Colour::Black);
        con.clrScr();
        drawBox(state, 3, 2, 78, 24, 'b');
        con.window(2, 1, platform::Console::columns, platform::Console::rows);
        con.writeln();
        con.textColor(Colour::LightRed);
        con.write("Year: " + std::to_string(year));
        con.textColor(Colour::White);
        con.writeln();
        con.writeln();
        writeList(state, "Solar Eclipses:", eclipses.solar);
        writeList(state, "Lunar Eclipses:", eclipses.lunar);
        eclipseFooter(state);
    } while (readAnotherYear(state));
    // eclipseFooter has restored the full window, so this clears the whole screen, frame included.
    con.clrScr();
}

}  // namespace lunovis
