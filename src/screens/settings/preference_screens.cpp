/*
 * Draws the two settings panels and runs the questions behind them, working directly on
 * state.prefs through the shared console. Each run function draws its panel, waits for a key, and
 * then leaves, restores factory values, or calls the ask functions one after another. An ask
 * function shows the current value, stores the answer at once and returns false when the user
 * gives up, which ends the chain before the save dialog. Answers stored before that point stay in
 * memory for the session although they have not reached the disk. The small writing helpers rely
 * on white being the resting text colour and on the full-screen window being in force while
 * questions are asked.
 */
#include "settings/preference_screens.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "program/state.h"
#include "settings/atlas.h"
#include "settings/preferences.h"
#include "ui/dialogs.h"
#include "ui/format.h"
#include "ui/prompts.h"
#include "visibility/criteria.h"

namespace lunovis {

namespace {

using platform::Colour;
namespace key = platform::key;

// Each word ends in a space so that summerRuleText can append the weekday directly. The index is
// the stored ordinal, with 0 for the last such day of the month, which is also how ruleDay reads
// it.
constexpr std::array<std::string_view, 5> ordinalWords{"last ", "first ", "second ", "third ", "fourth "};
// These two are positions in ruleWeekdays: entry 0 marks a rule with a fixed date, entry 1 is the
// fallback for unknown text.
constexpr int fixedDateNumber = 0;
constexpr int sundayNumber = 1;

constexpr std::string_view panelFooter = " Press SPACE to make changes, D for original defaults, ESC to exit";
constexpr std::string_view currentSetting = "The current setting is ";

// ---- Writing ------------------------------------------------------------

// Text in a colour; white afterwards, the colour of labels and prompts.
void writeIn(State& state, int colour, std::string_view text) {
    // The reset to white means callers need not restore the colour, but a caller that wants a run
    // of lines in another colour must set it itself, as the grey lists in askSummerBoundary do.
    state.con.textColor(colour);
    state.con.write(text);
    state.con.textColor(Colour::White);
}

void writeValue(State& state, std::string_view text) { writeIn(state, Colour::Yellow, text); }

void writeLines(State& state, std::initializer_list<std::string_view> lines) {
    for (std::string_view line : lines) state.con.writeln(line);
}

// A label, its value in yellow and the value's unit in the label's colour,
// then the line end.
void writeRow(State& state, std::string_view label, std::string_view value, std::string_view unit = {},
              int labelColour = Colour::White) {
    // All three parts go through writeIn, so an empty label or unit prints nothing, yet the line
    // still ends. writeRuleRow uses this to finish a line it has already begun.
    writeIn(state, labelColour, label);
    writeValue(state, value);
    writeIn(state, labelColour, unit);
    state.con.writeln();
}

// ---- Panels -------------------------------------------------------------

// The framed black panel of the given box height on a cleared blue screen,
// with the heading on row 2 of its text window (on light green on a colour
// monitor); the cursor is left on row 3.
void drawPanel(State& state, int boxHeight, int headingColour, std::string_view heading) {
    platform::Console& con = state.con;
    // The full window comes first because clrScr and the box need screen coordinates. The panel's
    // smaller text window is set once the box is drawn, and from then on rows count from the box's
    // inside.
    con.window(1, 1, platform::Console::columns, platform::Console::rows);
    con.textBackground(Colour::Blue);
    con.textColor(Colour::White);
    con.clrScr();
    drawRaisedBox(state, 6, 3, 69, boxHeight, 'b');
    // The window ends one row above the bottom of the box. A height of 18 gives screen rows 4 to
    // 20, that is 17 text rows, and a height of 20 gives 19. The footer rows 17 and 19 passed by
    // the two panels are these last rows, so height and footer row must change together.
    con.window(7, 4, 78, 4 + boxHeight - 2);
    con.gotoXY(1, 2);
    // The green background is in force just for the heading, whose padding spaces turn it into a
    // coloured bar. Black is set again before the line end so that the rows below are written on
    // black.
    if (state.colourMonitor()) con.textBackground(Colour::LightGreen);
    writeIn(state, headingColour, heading);
    con.textBackground(Colour::Black);
    con.writeln();
}

// No line end follows the footer, since it stands on the last row of the panel's text window.
void writeFooter(State& state, int row) {
    state.con.gotoXY(1, row);
    writeIn(state, Colour::LightRed, panelFooter);
}

// SPACE, "D" or ESC; other keys are ignored.
char readPanelKey(State& state) {
    for (;;) {
        // The key is folded to upper case, so "d" works like "D".
        const char k = upperCase(static_cast<char>(readCharacterKey(state)));
        if (k == key::Space || k == 'D' || k == key::Esc) return k;
    }
}

// White on blue in the full-screen window, where the questions are asked.
void leavePanel(State& state) {
    // The panel leaves its small window and black background in force. Without this reset,
    // startQuestion would clear just the inside of the box and place its rows relative to it.
    state.con.textColor(Colour::White);
    state.con.textBackground(Colour::Blue);
    state.con.window(1, 1, platform::Console::columns, platform::Console::rows);
}

// Any value but 1 reads as local time, the same reading askTimeMode uses for the choice it offers.
std::string_view timeModeText(int timeMode) {
    return timeMode == 1 ? "Universal Time (UT)" : "Local Civil Time (LT)";
}

// Stored map types count from 0, while the question numbers them from 1. Value 0 and any value
// outside 1 and 2 read as the full-screen map.
std::string_view mapTypeText(int mapType) {
    if (mapType == 1) return "Split screen flat map showing criterion detail";
    if (mapType == 2) return "Split screen spherical map showing criterion detail";
    return "Full screen flat map";
}

// A summer-time rule, " of month " and the month, and the line's ending;
// the rule and the month in yellow.
void writeRuleRow(State& state, std::string_view label, std::string_view weekday, int ordinal, int month,
                  int labelColour = Colour::White, std::string_view ending = {}) {
    // The line is written in pieces because two separate values are yellow. For weekday "Sunday",
    // ordinal 0 and month 10 it reads "last Sunday of month 10" after the label, followed by the
    // ending in the label's colour.
    writeIn(state, labelColour, label);
    writeValue(state, summerRuleText(weekday, ordinal));
    writeIn(state, labelColour, " of month ");
    writeRow(state, "", std::to_string(month), ending, labelColour);
}

// Rows are placed by gotoXY so that the spacing does not depend on the text. The second
// summer-time row has no gotoXY of its own and follows on from the line end of the first.
void drawPreferencesPanel(State& state) {
    const Preferences& p = state.prefs;
    platform::Console& con = state.con;
    drawPanel(state, 18, Colour::White, "                      CURRENT DEFAULT SETTINGS                      ");
    con.gotoXY(1, 4);
    writeRow(state, " Default City: ", p.defaultCity);
    con.gotoXY(1, 6);
    writeRow(state, " Mode of time entry/display: ", timeModeText(p.timeMode));
    con.gotoXY(1, 8);
    writeRuleRow(state, " Summer Time, if present, begins on ", p.summerStartWeekday, p.summerStartOrdinal,
                 p.summerStartMonth);
    writeRuleRow(state, "                          ends on ", p.summerEndWeekday, p.summerEndOrdinal, p.summerEndMonth);
    con.gotoXY(1, 11);
    writeRow(state, " Monitor Type: ", p.monitorType == 'C' ? "Colour" : "Black & White");
    con.gotoXY(1, 13);
    writeRow(state, " Map Type: ", mapTypeText(p.mapType));
    writeFooter(state, 17);
}

std::string_view yallopMomentLine(YallopMoment moment) {
    switch (moment) {
    case YallopMoment::sunset: return "                        [applied at sunset]";
    case YallopMoment::bestTime: return "                        [applied at best time]";
    case YallopMoment::sunFiveDown: return "                        [applied when sun at -5 deg]";
    }
    // Reached when the stored moment is none of the three; the panel then shows an empty row in
    // its place.
    return {};
}

// Apart from the footer, the rows simply follow one another, so the criterion decides how far down
// the later settings stand. A new row must still leave the footer's row 19 free in the longest
// layout, the one with the two RGO limits.
void drawAdvancedPanel(State& state) {
    const Preferences& p = state.prefs;
    platform::Console& con = state.con;
    drawPanel(state, 20, Colour::Yellow, "                  ADVANCED SETTINGS FOR POWER USERS                 ");
    con.writeln("      ONLY MAKE CHANGES IF YOU KNOW EXACTLY WHAT YOU ARE DOING!     ");
    con.writeln();
    writeRow(state, " Visibility Criterion: ", criterionMenuLine(p.criterion));
    if (p.criterion == yallopCriterion) writeRow(state, "", yallopMomentLine(yallopMomentOf(p.yallopMoment)));
    // The else belongs to this test alone: a Yallop criterion writes its moment row above and then
    // the empty line as well.
    if (p.criterion == rgoCriterion) {
        writeRow(state, " Min moon altitude at apparent sunset for moon sighting: ", fixedText(p.rgoMinAltitude, 0, 1),
                     " deg", Colour::LightGrey);
        writeRow(state, " Max relative azimuth for earliest moon sighting: ", fixedText(p.rgoMaxRelAzimuth, 0, 3),
                     " deg", Colour::LightGrey);
    } else {
        con.writeln();
    }
    writeRow(state, " During scan, interval between longitudes:  ", std::to_string(p.scanLongitudeStep), " deg");
    writeRow(state, " During scan, interval between latitudes:   ", std::to_string(p.scanLatitudeStep), " deg");
    writeRow(state, " During scan, lower limit of latitude:     ", std::to_string(p.scanLatitudeMin), " deg");
    writeRow(state, " During scan, upper limit of latitude:      ", std::to_string(p.scanLatitudeMax), " deg");
    if (p.criterion != 8) con.writeln();
    writeRow(state, " [T]opocentric or [G]eocentric: ", p.topocentric == 1 ? "T" : "G");
    writeRow(state, " Correction for Refraction : ", p.refraction == 1 ? "Yes" : "No");
    // The stored letter for a geometric sunrise is 'T', as askScanAndCorrections writes it, while
    // the screen shows "G" for everything that is not 'A'.
    writeRow(state, " [A]pparent or [G]eometric sunrise/set: ", p.sunriseKind == 'A' ? "A" : "G");
    writeRow(state, " Atmospheric Temperature: ", std::to_string(p.temperature), " Celsius");
    writeRow(state, " Atmospheric Pressure: ", std::to_string(p.pressure), " millibars");
    writeFooter(state, 19);
}

// ---- Questions ----------------------------------------------------------

// A cleared screen with the cursor at column 1 of the question's first row.
void startQuestion(State& state, int row) {
    state.con.clrScr();
    state.con.gotoXY(1, row);
}

// "The current setting is " (or another label) and the value, then an empty line.
void writeSetting(State& state, std::string_view value, std::string_view label = currentSetting) {
    writeRow(state, label, value);
    state.con.writeln();
}

// A digit key 1..count, not echoed; ENTER gives the current choice. Nothing
// on ESC; other keys are ignored.
std::optional<int> readDigitKey(State& state, int count, int current) {
    for (;;) {
        const int k = readCharacterKey(state);
        if (k == key::Esc) return std::nullopt;
        if (k == key::Enter) return current;
        // The upper bound is exclusive: with a count of 3 the keys '1', '2' and '3' pass, since
        // '1' + 3 is '4'. ENTER returns the current choice without this test, so callers must pass
        // a value already within 1 to count.
        if (k >= '1' && k < '1' + count) return k - '0';
    }
}

// -- Preferences

bool askDefaultCity(State& state) {
    // ENTER on an empty entry keeps the default city, but the steps after it still run, so the
    // working site takes the default city's name either way. ESC returns before anything is
    // stored.
    platform::Console& con = state.con;
    Preferences& p = state.prefs;
    startQuestion(state, 6);
    writeRow(state, "The current default city is ", p.defaultCity);
    con.writeln();
    con.write("Press ENTER to accept or type in new place: ");
    const std::optional<std::string> typed = readName(state, "", 15);
    if (!typed) return false;
    // Stored in capitals, the form in which the atlas lookup below is made.
    if (!typed->empty()) p.defaultCity = upperCase(*typed);
    state.site.name = p.defaultCity;
    // A halting atlas ends the whole chain of questions, so the save dialog is not reached, though
    // the new city name is already in memory.
    if (loadAtlas(state) == AtlasStatus::Halting) return false;
    // A city the atlas lacks is still accepted as the default; the user is merely told. The delay
    // keeps the message readable, because the next question clears the screen.
    if (!townExists(state.atlas, upperCase(state.site.name))) {
        con.writeln();
        writeIn(state, Colour::Yellow, "INFORMATION: This city is not present in atlas database");
        state.machine.delay(4000);
    }
    return true;
}

// The key questions offer, and take on ENTER, what the panel shows: a
// damaged time mode as LT, a damaged map type as the full-screen map.
bool askTimeMode(State& state) {
    Preferences& p = state.prefs;
    // Menu choices 1 and 2 stand for the stored values 1 and 0. A stored 0 is offered as 2, and
    // ENTER then gives 2, which is stored as 0 again.
    const int current = p.timeMode == 1 ? 1 : 2;
    startQuestion(state, 6);
    writeLines(state, {"Which Mode of Time Entry/Display ? ", "", "     [1]  Universal Time (UT)",
                       "     [2]  Local Civil Time (LT)", ""});
    writeSetting(state, std::to_string(current), "     The current setting is ");
    state.con.write("Press ENTER to accept or type in new default (1 or 2): ");
    const std::optional<int> answer = readDigitKey(state, 2, current);
    if (!answer) return false;
    p.timeMode = *answer == 1 ? 1 : 0;
    return true;
}

// The texts and fields of one boundary of the summer-time rule.
struct SummerBoundary {
    // Pointers to members let askSummerBoundary serve both the start and the end of summer time;
    // the two constants below choose the fields.
    std::uint8_t Preferences::*month;
    std::uint8_t Preferences::*ordinal;
    std::string Preferences::*weekday;
    // All six texts have the same type, so a swapped pair in an initialiser still compiles. The
    // ordinalQuestionEnd text begins with a space because it is joined directly to the weekday
    // name.
    std::string_view currently, announcement, monthQuestion, dayQuestion, ordinalQuestionEnd, dateQuestion;
};

// The initialisers follow the field order of SummerBoundary: month, ordinal, weekday, then the
// texts.
constexpr SummerBoundary summerStart{
    &Preferences::summerStartMonth,
    &Preferences::summerStartOrdinal,
    &Preferences::summerStartWeekday,
    "Currently Summer Time, if present, BEGINS on ",
    "Answer the next 3 questions to set new START of Summer Time:",
    "1. In which MONTH do you want Summer Time to begin ?",
    "2. On which DAY do you want Summer Time to begin ? ",
    " of the month do you want Summer Time to begin ?",
    "3. On what DATE do you want Summer Time to begin ? ",
};

// Mirrors summerStart with the fields and wording of the end of the period.
constexpr SummerBoundary summerEnd{
    &Preferences::summerEndMonth,
    &Preferences::summerEndOrdinal,
    &Preferences::summerEndWeekday,
    "Currently Summer Time, if present, ENDS on ",
    "Answer the next 3 questions to set new END of Summer Time:",
    "1. In which MONTH do you want Summer Time to end ? ",
    "2. On which DAY do you want Summer Time to end ? ",
    " of the month do you want Summer Time to end ?",
    "3. On what DATE do you want Summer Time to end ? ",
};

// Rows 10 to 24 blanked for the next sub-question, the cursor at row 10.
void clearSubQuestion(State& state) {
    platform::Console& con = state.con;
    // The window limits clrScr to these rows, so the current rule and the announcement above them
    // stay visible. The full window must be back before gotoXY, or row 10 would be counted from
    // the top of the small window.
    con.window(1, 10, platform::Console::columns, 24);
    con.clrScr();
    con.window(1, 1, platform::Console::columns, platform::Console::rows);
    con.gotoXY(1, 10);
}

// Asks month, then day, then date or ordinal, because each step needs the one before: the month
// sets the length for a date, and the weekday appears in the ordinal question. The references
// point into state.prefs, so ESC at a later step keeps the earlier answers in memory and the rule
// must make sense after each store.
bool askSummerBoundary(State& state, const SummerBoundary& b) {
    platform::Console& con = state.con;
    Preferences& p = state.prefs;
    std::uint8_t& month = p.*b.month;
    std::uint8_t& ordinal = p.*b.ordinal;
    std::string& weekday = p.*b.weekday;

    startQuestion(state, 6);
    writeRuleRow(state, b.currently, weekday, ordinal, month, Colour::LightGrey, ".");
    writeIn(state, Colour::LightRed, b.announcement);

    con.gotoXY(1, 10);
    con.writeln(b.monthQuestion);
    con.writeln();
    writeSetting(state, std::to_string(month));
    con.write("Press ENTER to accept or type in new default (1 - 12): ");
    const std::optional<std::int16_t> newMonth = readInteger(state, 1, 12, month, 2);
    if (!newMonth) return false;
    month = static_cast<std::uint8_t>(*newMonth);

    clearSubQuestion(state);
    con.writeln(b.dayQuestion);
    con.writeln();
    con.textColor(Colour::LightGrey);
    writeLines(state, {"      [0]   Specific date", "      [1]   Sunday", "      [2]   Monday", "      [3]   Tuesday",
                       "      [4]   Wednesday", "      [5]   Thursday", "      [6]   Friday", "      [7]   Saturday"});
    con.textColor(Colour::White);
    con.writeln();
    // Weekday text that is not in the list comes back as 1, so the question offers Sunday for it.
    const int day = weekdayNumber(weekday);
    writeSetting(state, day == fixedDateNumber ? "Specific Date" : weekdayFieldText(day));
    con.write("Press ENTER to accept or type in new default (0 - 7): ");
    const std::optional<std::int16_t> newDay = readInteger(state, 0, 7, static_cast<std::int16_t>(day), 1);
    if (!newDay) return false;
    // Stored before the third question. From here until the ordinal is answered, the old ordinal
    // is paired with the new kind of rule, which is why both branches below first bring it into
    // range.
    weekday = weekdayFieldText(*newDay);

    clearSubQuestion(state);
    if (*newDay == fixedDateNumber) {
        // Uses the month just answered and the working year, so February allows 29 days when that
        // year is a leap year and 28 otherwise.
        const int length = daysInMonth(state, month);
        // Until the date is answered the rule names a real day of the month.
        if (ordinal < 1 || ordinal > length) ordinal = 1;
        con.writeln(b.dateQuestion);
        con.writeln();
        con.write("Enter a date  1-" + std::to_string(length) + ":  ");
        // The default handed over is day 1, not the stored date, and the prompt accordingly shows
        // no current setting.
        const std::optional<std::int16_t> date = readInteger(state, 1, static_cast<std::int16_t>(length), 1, 2);
        if (!date) return false;
        ordinal = static_cast<std::uint8_t>(*date);
        return true;
    }
    con.writeln("3. On which " + weekday + std::string(b.ordinalQuestionEnd));
    con.writeln();
    con.textColor(Colour::LightGrey);
    writeLines(state, {"      [0]   last", "      [1]   first", "      [2]   second", "      [3]   third",
                       "      [4]   fourth"});
    con.textColor(Colour::White);
    con.writeln();
    // The same field holds a day of the month for a fixed date and 0 to 4 for a weekday rule.
    // Going from "Day 15" to a weekday offers "last", while "Day 3" is in range and is offered as
    // "third". Left at 15 after an ESC, the ordinal would make ruleDay return 0.
    if (ordinal > 4) ordinal = 0;  // the day of a former fixed date
    writeSetting(state, ordinalWord(ordinal));
    con.write("Press ENTER to accept or type in new default  (0 - 4) : ");
    const std::optional<std::int16_t> newOrdinal = readInteger(state, 0, 4, ordinal, 1);
    if (!newOrdinal) return false;
    ordinal = static_cast<std::uint8_t>(*newOrdinal);
    return true;
}

bool askMonitorType(State& state) {
    startQuestion(state, 6);
    state.con.write("Colour or Black & White Monitor   C/B ? ");
    const std::optional<char> answer = readChoiceKey(state, 'C', 'B', state.prefs.monitorType);
    if (!answer) return false;
    // The keys are also the stored letters, so no mapping is needed.
    state.prefs.monitorType = *answer;
    return true;
}

bool askMapType(State& state) {
    Preferences& p = state.prefs;
    // The stored values 0 to 2 are offered as 1 to 3: a stored 2 is offered as 3 and goes back as
    // 2 below. A value outside that range is offered as 1, the full-screen map.
    const int current = p.mapType >= 0 && p.mapType <= 2 ? p.mapType + 1 : 1;
    startQuestion(state, 6);
    writeLines(state, {"For global scan, full screen or split screen display ? ", "", "     [1]  Full screen flat map",
                       "     [2]  Split screen flat map + criterion detail",
                       "     [3]  Split screen spherical map + criterion detail", ""});
    writeSetting(state, std::to_string(current));
    state.con.write("Press ENTER to accept or type in new default (1-3): ");
    const std::optional<int> answer = readDigitKey(state, 3, current);
    if (!answer) return false;
    p.mapType = static_cast<std::int16_t>(*answer - 1);
    return true;
}

// -- Advanced options

bool askCriterion(State& state) {
    platform::Console& con = state.con;
    Preferences& p = state.prefs;
    startQuestion(state, 6);
    con.writeln();
    con.writeln("WHICH NEW MOON VISIBILITY CRITERION DO YOU WANT TO USE ?");
    con.writeln();
    // The criteria offered are those with a line of the question, from 0.
    int last = 0;
    for (const CriterionEntry& c : criterionTable())
        if (!c.choiceLine.empty()) {
            con.writeln(c.choiceLine);
            // Holds the number of the last entry printed, which becomes the upper limit of the
            // answer. Every number from 0 to that limit is accepted, so the entries with a choice
            // line must be in ascending order and without gaps for each answer to match a printed
            // line.
            last = c.number;
        }
    con.writeln();
    writeRow(state, "The current choice is ", std::to_string(p.criterion));
    con.write("Press ENTER to accept or type in new default (0-" + std::to_string(last) + "): ");
    const std::optional<std::int16_t> answer =
        readInteger(state, 0, static_cast<std::int16_t>(last), p.criterion, 2);
    if (!answer) return false;
    p.criterion = static_cast<std::uint8_t>(*answer);
    return true;
}

// A criterion-9 limit: the question with its value, the prompt, the answer.
bool askRgoLimit(State& state, Real48 Preferences::*field, std::string_view question, int decimals,
                 std::string_view prompt, double min, double max, int maxChars) {
    // A reference into the preferences, so assigning the answer stores it. The value passes from
    // Real48 to double for the question and back on storing, and the limits must allow for that
    // rounding; see leastRelAzimuth in runAdvancedScreen.
    Real48& value = state.prefs.*field;
    startQuestion(state, 8);
    writeRow(state, question, fixedText(value, 0, decimals));
    state.con.writeln();
    state.con.write(prompt);
    const std::optional<double> answer = readReal(state, min, max, value, maxChars);
    if (!answer) return false;
    value = *answer;
    return true;
}

// The answers 1-3 of the Yallop question and the moments they store.
constexpr std::array<YallopMoment, 3> yallopMoments{YallopMoment::sunset, YallopMoment::bestTime,
                                                    YallopMoment::sunFiveDown};

bool askYallopMoment(State& state) {
    Preferences& p = state.prefs;
    startQuestion(state, 8);
    writeLines(state, {"When should Yallop's criterion be applied... ", "", "    [1] At apparent sunset",
                       "    [2] At \"best time\" i.e. sunset + (4/9) * moonset lag",
                       "    [3] When geocentric sun altitude is -5 degrees", ""});
    // A moment that is none of the three is offered as the factory one, sunset.
    const auto stored = std::find(yallopMoments.begin(), yallopMoments.end(), yallopMomentOf(p.yallopMoment));
    // Turns a position into a menu number: bestTime stands at index 1 and is offered as 2. The
    // answer is turned back by subtracting 1 before the lookup.
    const auto current = static_cast<std::int16_t>(stored == yallopMoments.end() ? 1 : stored - yallopMoments.begin() + 1);
    writeSetting(state, std::to_string(current));
    state.con.write("Press ENTER to accept or type in new default (1-3): ");
    const std::optional<std::int16_t> answer = readInteger(state, 1, 3, current, 1);
    if (!answer) return false;
    p.yallopMoment = storedYallopMoment(yallopMoments[static_cast<std::size_t>(*answer - 1)]);
    return true;
}

// A whole-number setting of the scan or the atmosphere.
struct NumberQuestion {
    // The list does not own its texts. It is valid here because each question is written inside
    // the call to askNumber and used up before that call ends; do not keep a copy of it for later.
    std::initializer_list<std::string_view> lines;
    std::string_view unit;
    bool speedAdvice;  // the three lines on grid steps and machine speed
    std::string_view prompt;
    std::int16_t min, max;
    int maxChars;
};

// A template because the fields differ in integer type. The type is taken from the member pointer,
// and the answer is read as a 16-bit number whatever the field is.
template <typename Field>
bool askNumber(State& state, Field Preferences::*field, const NumberQuestion& q) {
    platform::Console& con = state.con;
    Field& value = state.prefs.*field;
    startQuestion(state, 8);
    writeLines(state, q.lines);
    con.writeln();
    writeRow(state, currentSetting, std::to_string(value), q.unit);
    con.writeln();
    if (q.speedAdvice) {
        writeLines(state, {"Use low values such as 1 deg for fast machines eg Pentium",
                           "Use higher values eg 2-5 for slower machines", "Low values are slower but more accurate", ""});
    }
    con.write(q.prompt);
    const std::optional<std::int16_t> answer =
        readInteger(state, q.min, q.max, static_cast<std::int16_t>(value), q.maxChars);
    if (!answer) return false;
    // The cast does not check anything, so a question's min and max must fit the field: the
    // latitude limits need a signed type, and a pressure of 2000 needs more than 8 bits.
    value = static_cast<Field>(*answer);
    return true;
}

// A setting of two letters; nothing stored on ESC.
std::optional<char> askLetter(State& state, std::string_view question, std::string_view value,
                              std::string_view prompt, char first, char second, char current) {
    // Returns the letter instead of storing it, because each caller maps its letters to stored
    // values in its own way.
    startQuestion(state, 8);
    state.con.writeln(question);
    state.con.writeln();
    writeSetting(state, value, "The current setting is: ");
    state.con.write(prompt);
    return readChoiceKey(state, first, second, current);
}

// Every answer is stored before the next question, and the first ESC returns false, leaving the
// later settings as they were.
bool askScanAndCorrections(State& state) {
    Preferences& p = state.prefs;
    constexpr std::string_view scanning = "When scanning globe for first crescent sighting,";
    if (!askNumber(state, &Preferences::scanLongitudeStep,
                   {{scanning, "what should be the INTERVAL between successive LONGITUDES ?"}, " deg", true,
                    "Press ENTER to accept or type in new default (1-5): ", 1, 5, 2}))
        return false;
    if (!askNumber(state, &Preferences::scanLatitudeStep,
                   {{"When scanning globe for first crescent sighting",
                     "what should be the INTERVAL between successive LATITUDES ?"},
                    " deg", true, "Press ENTER to accept or type in new default (1-5): ", 1, 5, 2}))
        return false;
    // The lower limit is at most -30 and the upper limit at least 30, so the two answers cannot
    // cross and need no check against each other. Three characters leave room for the minus sign
    // in -90.
    if (!askNumber(state, &Preferences::scanLatitudeMin,
                   {{scanning, "what should be the LOWER limit of LATITUDE ?"}, " deg", false,
                    "Press ENTER to accept or type in new default (-90 to -30): ", -90, -30, 3}))
        return false;
    if (!askNumber(state, &Preferences::scanLatitudeMax,
                   {{scanning, "what should be the UPPER limit of LATITUDE ?"}, " deg", false,
                    "Press ENTER to accept or type in new default (30 to 90): ", 30, 90, 3}))
        return false;

    // Reduced to one of the two letters first, so that the value shown and the value ENTER accepts
    // agree even when the stored number is neither 0 nor 1.
    const char topocentric = p.topocentric == 1 ? 'T' : 'G';
    const auto frame = askLetter(state, "Topocentric or Geocentric coordinates ? (T/G) ", std::string(1, topocentric),
                                 "Press ENTER to accept or press T/G ", 'T', 'G', topocentric);
    if (!frame) return false;
    p.topocentric = *frame == 'T' ? 1 : 0;

    // Shown as Yes or No but answered with Y or N; anything stored other than 1 counts as No.
    const bool refraction = p.refraction == 1;
    const auto correct = askLetter(state, "Correction for Refraction? ", refraction ? "Yes" : "No",
                                   "Press ENTER to accept or press Y/N ", 'Y', 'N', refraction ? 'Y' : 'N');
    if (!correct) return false;
    p.refraction = *correct == 'Y' ? 1 : 0;

    const char sunrise = p.sunriseKind == 'A' ? 'A' : 'G';
    const auto kind = askLetter(state, "[A]pparent or [G]eometric sunrise/set ? (A/G) ", std::string(1, sunrise),
                                "Press ENTER to accept or press A/G ", 'A', 'G', sunrise);
    if (!kind) return false;
    // Geometric is answered with 'G' but stored as 'T'. Code that reads this field should compare
    // with 'A', as the panel does, and not with 'G'.
    p.sunriseKind = *kind == 'A' ? 'A' : 'T';

    if (!askNumber(state, &Preferences::temperature,
                   {{"Atmospheric Temperature in Celsius used for calculating refraction: "}, " C", false,
                    "Press ENTER to accept or type in new default (0 to 50): ", 0, 50, 2}))
        return false;
    // The last question, so its result is the result of the whole sequence.
    return askNumber(state, &Preferences::pressure,
                     {{"Atmospheric Pressure in millibars used for calculating refraction: "}, " millibars", false,
                      "Press ENTER to accept or type in new default (500 to 2000): ", 500, 2000, 4});
}

}  // namespace

std::string_view ordinalWord(int ordinal) {
    // The range test comes before the index, so a damaged ordinal gives empty text instead of a
    // read outside the array.
    return ordinal >= 0 && ordinal < static_cast<int>(ordinalWords.size()) ? ordinalWords[static_cast<std::size_t>(ordinal)]
                                                                           : std::string_view{};
}

int weekdayNumber(std::string_view weekday) {
    // The number is the position in ruleWeekdays, and the comparison is exact, including upper and
    // lower case: "sunday" is not found and gives 1 only through the fallback.
    const auto found = std::find(ruleWeekdays.begin(), ruleWeekdays.end(), weekday);
    return found == ruleWeekdays.end() ? sundayNumber : static_cast<int>(found - ruleWeekdays.begin());
}

std::string_view weekdayFieldText(int number) {
    // Number 0 gives the entry that marks a fixed date, not a weekday, so callers that want a
    // readable label test for it first.
    return number >= 0 && number < static_cast<int>(ruleWeekdays.size()) ? ruleWeekdays[static_cast<std::size_t>(number)]
                                                                          : ruleWeekdays[sundayNumber];
}

std::string summerRuleText(std::string_view weekday, int ordinal) {
    // For a fixed date the ordinal is the day itself, so it is printed as a number. Otherwise it
    // selects a word: "Friday" with 0 gives "last Friday". An ordinal above 4 adds no word,
    // leaving the bare weekday.
    if (weekday == ruleWeekdays[fixedDateNumber]) return "Day " + std::to_string(ordinal);
    return std::string(ordinalWord(ordinal)) + std::string(weekday);
}

void runPreferencesScreen(State& state) {
    drawPreferencesPanel(state);
    const char choice = readPanelKey(state);
    if (choice == 'D') {
        // Besides the preferences, this puts the working site back to the factory place. It takes
        // effect at once, and answering N in the save dialog does not undo it.
        applyFactoryDefaults(state);
        // The save dialog sets its own window and background but not the text colour, so white is
        // set here; leavePanel is not needed on this path.
        state.con.textColor(Colour::White);
        savePreferences(state);
        return;
    }
    leavePanel(state);
    if (choice == key::Esc) return;
    // The && chain fixes the order of the questions and stops at the first one that returns false.
    // The save dialog therefore appears only after all six have been answered.
    if (askDefaultCity(state) && askTimeMode(state) && askSummerBoundary(state, summerStart) &&
        askSummerBoundary(state, summerEnd) && askMonitorType(state) && askMapType(state))
        savePreferences(state);
}

void runAdvancedScreen(State& state) {
    drawAdvancedPanel(state);
    const char choice = readPanelKey(state);
    if (choice == 'D') {
        // Restores the advanced group alone, but the save that follows writes the whole record,
        // including changes made on the preferences screen and not yet saved.
        applyAdvancedDefaults(state);
        state.con.textColor(Colour::White);
        savePreferences(state);
        return;
    }
    leavePanel(state);
    if (choice == key::Esc) return;
    if (!askCriterion(state)) return;
    // A reference, not a copy, so the tests below see the criterion that has just been chosen and
    // ask for the parameters of that one.
    const Preferences& p = state.prefs;
    // Real48 holds 0.001 a shade off; the stored lower limit must pass again.
    const double leastRelAzimuth = std::min(0.001, roundToReal48(0.001));
    // Both limits are asked in turn, and ESC at either returns without the save dialog. With
    // another criterion the stored limits are left alone and are there again when this one is next
    // chosen.
    if (p.criterion == rgoCriterion &&
        !(askRgoLimit(state, &Preferences::rgoMinAltitude, "The current min moon altitude at sunset for moon sighting is ",
                      1, "Press ENTER to accept or type in new default (1-25): ", 1, 25, 10) &&
          askRgoLimit(state, &Preferences::rgoMaxRelAzimuth,
                      "The current max relative azimuth for earliest moon sighting is ", 3,
                      "Press ENTER to accept or type in new default (0.001-30): ", leastRelAzimuth, 30, 8)))
        return;
    if (p.criterion == yallopCriterion && !askYallopMoment(state)) return;
    if (!askScanAndCorrections(state)) return;
    startQuestion(state, 6);
    savePreferences(state);
}

}  // namespace lunovis
