/*
 * Lets the user enter the working date and time, steps that moment by single keys and derives the
 * times of the instant from it. state.working holds the calendar fields and state.times the day
 * number, the entered hours and the time scales; a step changes both together.
 * prepareWorkingInstant asks for the place before the date and time, then derives the instant,
 * because the place's zone and longitude enter the conversion through timeSettings. Wherever the
 * month may have changed, updateSummerTime has to run before timeSettings copies the summer hour.
 */
#include "settings/datetime_entry.h"

#include <optional>
#include <string>
#include <string_view>

#include "program/state.h"
#include "settings/place_entry.h"
#include "settings/preferences.h"
#include "base/calendar.h"
#include "ui/dialogs.h"
#include "ui/format.h"
#include "ui/prompts.h"

namespace lunovis {

namespace {

namespace key = platform::key;

// One prompt of the date and time dialog with its info box.
struct Field {
    // An owned string, since the date prompt is put together at run time from the length of the
    // month; the two lines below are views of literals.
    std::string prompt;
    std::string_view currentLine;
    std::string_view enterLine;
    std::int16_t min, max;
    int chars;
};

// Writes the prompt (before the info box, or after it when promptAfterBox),
// the info box with the value, and reads the answer into value; false when
// ESC ended it, value left as it was.
bool askField(State& state, const Field& field, bool promptAfterBox, std::int16_t& value) {
    platform::Console& con = state.con;
    if (!promptAfterBox) con.write(field.prompt);
    // If the prompt is already written, this is where the answer goes; with promptAfterBox it is
    // where the prompt itself will start. It is saved now because drawing the box moves the
    // cursor.
    const int column = con.whereX();
    const int row = con.whereY();
    drawBox(state, 1, 1, 52, 3, 'c');
    con.gotoXY(2, 2);
    con.writeln(std::string(field.currentLine) + std::to_string(value));
    con.gotoXY(2, 3);
    con.writeln(field.enterLine);
    con.gotoXY(column, row);
    con.textBackground(platform::Blue);
    if (promptAfterBox) con.write(field.prompt);
    // The present value is passed along as the one that ENTER alone accepts.
    const std::optional<std::int16_t> answer = readInteger(state, field.min, field.max, value, field.chars);
    if (!answer) return false;
    value = *answer;
    return true;
}

// Moves the working date by whole days and recomputes year, month and day.
void moveDate(State& state, double days) {
    WorkingDateTime& w = state.working;
    // Counting in day numbers carries the month and year without special cases: 31 December plus 1
    // day becomes 1 January of the next year.
    state.times.dayNumber += days;
    const CalendarDate date = dayNumberToDate(state.times.dayNumber);
    w.year = static_cast<std::int16_t>(RoundEven(date.year));
    w.month = static_cast<std::int16_t>(RoundEven(date.month));
    w.day = date.day;
}

// The hours beyond 29 whole days in one mean lunation of 29.530589 days.
constexpr double lunationExtraHours = 12.73413888;

}  // namespace

// Returns a snapshot, so a later change of summer time, place or year needs a new call.
TimeSettings timeSettings(const State& state) {
    const ObservingOptions options = observingOptionsOf(state.prefs);
    return {options.timeMode, options.summerTimeActive, state.site.timeZone, state.site.longitude, state.working.year};
}

bool enterDateTime(State& state, bool dateOnly) {
    WorkingDateTime& w = state.working;
    const auto ask = [&](const Field& field, std::int16_t& value, bool promptAfterBox = false) {
        return askField(state, field, promptAfterBox, value);
    };

    if (!ask({"ENTER THE YEAR IN FULL (500-2100):   ", "Current Year = ", "Press ENTER to accept or type in new year",
              500, 2100, 4},
             w.year))
        return false;
    if (!ask({"ENTER THE MONTH (1-12):   ", "Current Month = ", "Press ENTER to accept or type in new month", 1, 12, 2},
             w.month))
        return false;
    // The day's prompt depends on the month, so it follows the info box.
    const auto length = static_cast<std::int16_t>(daysInMonth(state, w.month));
    // A day left from a longer month is cut before it is offered, so ENTER cannot accept one that
    // is out of range: 31 becomes 30 once April is chosen.
    if (w.day > length) w.day = length;
    if (!ask({"ENTER THE DATE (1-" + std::to_string(length) + "):    ", "Current Date = ",
              "Press ENTER to accept or type in new date", 1, length, 2},
             w.day, true))
        return false;
    if (dateOnly) return true;

    if (!ask({"ENTER THE HOUR (0-24):    ", "Current Hour = ", "Press ENTER to accept or type in new hour", 0, 24, 2},
             w.hour))
        return false;
    // Hour 24 stands for the end of the day alone, so minute and second become 0 without being
    // asked and 24:30 cannot be entered.
    if (w.hour == 24) {
        w.minute = 0;
        w.second = 0;
        return true;
    }
    if (!ask({"ENTER THE MINUTE (0-59):  ", "Current Minute = ", "Press ENTER to accept or type in new minute", 0, 59, 2},
             w.minute))
        return false;
    return ask({"ENTER THE SECOND (0-59):  ", "Current Second = ", "Press ENTER to accept or type in new second", 0,
                59, 2},
               w.second);
}

void splitHours(WorkingDateTime& working, double hours) {
    // One correction is enough from -24 up to just under 48: 25.5 becomes 1:30:00 and -0.5 becomes
    // 23:30:00.
    if (hours >= 24)
        hours -= 24;
    else if (hours < 0)
        hours += 24;
    const SplitValue parts = splitDMS(hours);
    working.hour = static_cast<std::int16_t>(parts.whole);
    working.minute = static_cast<std::int16_t>(parts.middle);
    working.second = static_cast<std::int16_t>(parts.last);
}

void stepWorkingTime(State& state, int stepKey) {
    double days = 0;
    double hours = 0;
    // The switch only collects the step. An unknown key returns from it before the date, the time
    // or lastStepKey has been touched.
    switch (stepKey) {
        case key::Del: days = 1; break;
        case key::Ins: days = -1; break;
        case key::End: hours = 1; break;
        case key::Home: hours = -1; break;
        case key::PgDn: hours = 1.0 / 60; break;
        case key::PgUp: hours = -1.0 / 60; break;
        // From 15:00 the extra hours give about 27.73, so the carry below adds a 30th day and
        // leaves about 3:44.
        case '+': days = 29; hours = lunationExtraHours; break;
        case '-': days = -29; hours = -lunationExtraHours; break;
        default: return;
    }
    WorkingDateTime& w = state.working;
    InstantTimes& t = state.times;
    if (days != 0) moveDate(state, days);
    // The month may have changed with the day, so this follows moveDate; it runs again below in
    // case the hours carry into another month.
    updateSummerTime(state, w.month);
    // A day step leaves the time of day as it is.
    if (hours != 0) {
        // The step is added to the running hours rather than to the split hour, minute and second,
        // so repeated steps of 1/60 hour do not pick up the rounding to whole seconds.
        t.enteredHours = t.enteredHours + hours;
        // A step is shorter than 24 hours, so one carry suffices: 23.5 plus 1 gives 24.5, which
        // moves the date on by a day and leaves 0.5.
        if (t.enteredHours >= 24) {
            moveDate(state, 1);
            t.enteredHours = t.enteredHours - 24;
        } else if (t.enteredHours < 0) {
            moveDate(state, -1);
            t.enteredHours = t.enteredHours + 24;
        }
        splitHours(w, t.enteredHours);
        updateSummerTime(state, w.month);
        // Comes last because it needs the carried hours, and settings taken after the year and the
        // summer hour are up to date.
        deriveUniversalAndZoneTime(t, timeSettings(state));
    }
    w.lastStepKey = 'C';
}

void refreshTimeScales(State& state) {
    WorkingDateTime& w = state.working;
    // Taken from the calendar fields, so a caller that has changed the date need not set the day
    // number itself.
    state.times.dayNumber = dateToDayNumber(w.year, w.month, w.day);
    updateSummerTime(state, w.month);
    // One copy of the settings serves both conversions, so zone time and displayed time rest on
    // the same summer hour. localDisplayTime reads the times derived just before it.
    const TimeSettings settings = timeSettings(state);
    deriveUniversalAndZoneTime(state.times, settings);
    localDisplayTime(w, state.times, settings);
    state.times.deltaTHours = deltaT(w.year, w.month, w.day);
}

void deriveWorkingInstant(State& state) {
    updateSummerTime(state, state.working.month);
    // Turns the typed hour, minute and second into enteredHours, which refreshTimeScales works
    // from. The summer hour must be known by then, as it is taken off here.
    deriveInstantTimes(state.working, state.times, timeSettings(state));
    refreshTimeScales(state);
}

bool prepareWorkingInstant(State& state) {
    platform::Console& con = state.con;
    con.clrScr();
    con.gotoXY(1, 8);
    if (!enterPlace(state)) return false;

    // Comes before the dialog because enterDateTime offers whatever state.working holds. ESC at
    // the place has already returned, with the working moment untouched.
    returnToOfferedMoment(state.working);
    // ESC here keeps the moment as far as it was entered.
    static_cast<void>(enterDateTime(state, false));
    deriveWorkingInstant(state);
    return true;
}

void showAmbiguousConversion(State& state) {
    platform::Console& con = state.con;
    // The window is one row high, so row 1 inside it is row 24 of the screen. It stays set on
    // return, and later output lands in it until another window is chosen.
    con.window(2, 24, 78, 24);
    con.gotoXY(con.whereX(), 1);
    con.textColor(platform::LightRed);
    con.write("***********************  Ambiguous Conversion!  ********************");
    con.textColor(platform::White);
}

}  // namespace lunovis
