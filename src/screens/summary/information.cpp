#include "summary/information.h"

#include <array>
#include <span>
#include <string>

#include "program/state.h"
#include "ui/dialogs.h"

namespace lunovis {

namespace {

using platform::Colour;

constexpr int hijriPage = 4;
constexpr char horizontalLine = '\xC4';

struct GlossaryEntry {
    int termColumn;
    std::string_view term;
    int textColumn;
    std::string_view text;
    bool endsRow;
};

constexpr std::array<GlossaryEntry, 13> positionEntries = {{
    {2, "Alt:", 7, "Altitude in degrees", false},
    {32, "Azi:", 37, "Azimuth in degrees, clockwise from North", true},
    {2, "Dec:", 7, "Declination", false},
    {32, "RA:", 37, "Right Ascension", true},
    {2, "Rel Alt:", 11, "Relative altitude between moon & sun in degrees", true},
    {2, "Rel Azi:", 11, "Relative azimuth between moon & sun in degrees", true},
    {2, "Elongation:", 14, "Angular separation between moon & sun in degrees", true},
    {2, "Apparent sunset:", 20, "Top of sun on horizon, refraction/parallax corrected", true},
    {2, "Geometric sunset:", 20, "Centre of sun on horizon, refrac/parallax uncorrected", true},
    {2, "[Topo]centric:", 17, "as seen from earth's surface; data corrected for parallax", true},
    {2, "[Geo]centric: ", 17, "as seen from earth's centre; data uncorrected for parallax", true},
    {2, "Refrac on:", 14, "alt, azi & other data corrected for refraction", true},
    {2, "Refrac off:", 14, "alt, azi & other data uncorrected for refraction", true},
}};

constexpr std::array<GlossaryEntry, 4> hijriEntries = {{
    {2, "Hijri Day:", 13, "Days since sunset on 15 July 622 (the first Hijri Day)", true},
    {2, "Islamic Lunation no:", 23, "Lunations since first Hijri month which began at", true},
    {2, "", 23, "sunset on 15 July 622", true},
    {2, "Astronomical Lunation no:", 28, "Lunations since conjunction of 17 Jan 1923", true},
}};

constexpr std::array<GlossaryEntry, 5> crescentEntries = {{
    {2, "Phase:", 9, "Fractional illumination of lunar disk; 1.00 = 100% illuminated", true},
    {2, "Mag:", 9, "Magnitude of the moon", true},
    {2, "Width:", 9, "Crescent Width in arc-minutes", true},
    {2, "Semi-Diam:", 12, " Semi-diameter of moon in degrees", true},
    {2, "Distance:", 11, " Distance between centres of earth & moon in kilometres", true},
}};

constexpr std::array<GlossaryEntry, 9> timeEntries = {{
    {2, "Best time:", 13, "Sunset+(4/9)*lag", false},
    {32, "Mag Dec:", 41, "Magnetic Declination in degrees", true},
    {2, "JD:", 6, "Julian Day Number", false},
    {32, "JDE:", 38, "Julian Ephemeris Day", true},
    {2, "TZ:", 6, "Time Zone", false},
    {20, "*", 22, "1 hour added for Daylight Saving Time", true},
    {2, "LT:", 6, "Local Time", false},
    {20, "UT:", 24, "Universal Time", false},
    {42, "TD:", 46, "Terrestrial Dynamical Time", true},
}};

void writeEntries(State& state, std::span<const GlossaryEntry> entries) {
    for (const GlossaryEntry& e : entries) glossaryLine(state, e.termColumn, e.term, e.textColumn, e.text, e.endsRow);
}

}  // namespace

SavedTextScreen saveTextScreen(const State& state) {
    return {state.con.save(), state.con.currentWindow(), state.con.textAttr()};
}

void restoreTextScreen(State& state, const SavedTextScreen& saved) {
    platform::Console& con = state.con;
    con.window(saved.window.left, saved.window.top, saved.window.right, saved.window.bottom);
    con.restore(saved.screen);  // after the window, which homes the cursor
    con.setTextAttr(saved.attribute);
}

void glossaryLine(State& state, int termColumn, std::string_view term, int textColumn, std::string_view text,
                  bool endsRow) {
    platform::Console& con = state.con;
    con.textColor(Colour::White);
    con.gotoXY(termColumn, con.whereY());
    con.write(term);
    con.textColor(Colour::Yellow);
    con.gotoXY(textColumn, con.whereY());
    con.write(text);
    if (endsRow) con.writeln();
}

void showInformation(State& state, int page) {
    const SavedTextScreen saved = saveTextScreen(state);
    platform::Console& con = state.con;
    con.clrScr();
    con.window(1, 1, platform::Console::columns, platform::Console::rows);
    con.textBackground(Colour::Black);
    con.clrScr();
    drawBox(state, 3, 2, 78, 24, 'b');
    con.window(2, 1, platform::Console::columns, platform::Console::rows);

    con.gotoXY(1, 2);
    con.textColor(Colour::Yellow);
    con.textBackground(Colour::Red);
    con.write(std::string(77, ' '));
    con.gotoXY(32, 2);
    con.write("INFORMATION");
    con.writeln();
    con.textBackground(Colour::Black);

    writeEntries(state, positionEntries);
    if (page == hijriPage)
        writeEntries(state, hijriEntries);
    else
        writeEntries(state, crescentEntries);
    writeEntries(state, timeEntries);

    con.textColor(Colour::White);
    con.writeln(std::string(77, horizontalLine));
    con.textColor(Colour::LightRed);
    if (page == hijriPage) con.writeln();
    con.gotoXY(24, con.whereY());
    con.write("Press SPACE BAR to return...");
    waitForSpace(state);
    restoreTextScreen(state, saved);
}

}  // namespace lunovis
