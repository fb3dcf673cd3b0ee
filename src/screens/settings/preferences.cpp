#include "settings/preferences.h"

#include <algorithm>
#include <string_view>

#include "program/state.h"
#include "platform/files.h"
#include "base/calendar.h"
#include "settings/datetime_entry.h"
#include "ui/dialogs.h"
#include "ui/prompts.h"

namespace lunovis {

namespace {

using platform::Colour;

// The red warning box at the top left of the screen; leaves the full-screen
// window in force.
void showWarningBox(State& state, int messageColumn, std::string_view message) {
    drawBox(state, 1, 1, 46, 3, 'r');
    state.con.gotoXY(20, 2);
    state.con.write("WARNING !");
    state.con.gotoXY(messageColumn, 3);
    state.con.write(message);
}

// The warning of a write that failed: its reason when there is one in
// words, else "Unable to write to disk".
void showWriteFailure(State& state, platform::WriteError error) {
    const std::string reason = platform::writeErrorText(error, preferencesFileName);
    // The short standard text starts at column 12, near the middle of the box, while a reason in
    // words starts at column 3 to have more room.
    showWarningBox(state, reason.empty() ? 12 : 3, reason.empty() ? "Unable to write to disk" : reason);
}

}  // namespace

// The year a new preferences file records as its year of writing.  It is
// only written: the working year stays the clock's, so that every screen
// offers the year of today, not that of the factory.
constexpr int factoryFileYear = 1999;

void applyFactoryDefaults(State& state) {
    setFactoryGroup(state.prefs);
    setSessionStart(state.prefs);
    state.site.name = "BIRMINGHAM";
    state.site.latitude = 52.5;
    state.site.longitude = -1.9166666667;
    state.site.timeZone = 0.0;
    state.site.height = 236;
    state.site.observesSummerTime = true;
}

void applyAdvancedDefaults(State& state) { setAdvancedGroup(state.prefs); }

void loadPreferences(State& state) {
    platform::Console& con = state.con;
    con.window(1, 1, 80, 25);
    con.textBackground(Colour::Blue);
    con.clrScr();
    con.textColor(Colour::White);

    // The clock's moment is the working one and the one the entry offers.
    setWorkingMoment(state.working, state.machine.now());
    offerWorkingMoment(state.working);

    applyFactoryDefaults(state);
    applyAdvancedDefaults(state);
    con.writeln(preferencesFileName);

    platform::removeStaleTemporaries(preferencesFileName);
    const platform::FileContents contents = platform::readFile(preferencesFileName, preferencesRecordSize);
    if (contents.status == platform::FileStatus::Missing) {
        con.clrScr();
        con.writeln(std::string("The file called ") + preferencesFileName + " is not present in the same directory...");
        state.machine.delay(2000);
        con.writeln("Creating a new file...");
        const PreferencesRecord record = encodePreferences(state.prefs, factoryFileYear);
        if (const platform::WriteResult written = createPreferencesFile(record)) {
            state.storedPreferences.assign(record.begin(), record.end());
            con.writeln(std::string("New ") + preferencesFileName + " has been created");
        } else {
            con.clrScr();
            showWriteFailure(state, written.error);
            con.textBackground(Colour::Blue);
        }
        state.machine.delay(3000);
        con.clrScr();
        return;
    }
    // A file that cannot be read, or a damaged one, is left as it is until
    // the user saves (a save does not replace one that cannot be read); the
    // factory values stand in for what could not be taken.
    const auto warn = [&](int column, std::string_view problem) {
        con.clrScr();
        showWarningBox(state, column, std::string(preferencesFileName) + std::string(problem));
        con.textBackground(Colour::Blue);
        state.machine.delay(3000);
        con.clrScr();
    };
    if (contents.status == platform::FileStatus::Unreadable) return warn(11, " cannot be read");
    if (contents.bytes.size() < preferencesRecordSize) return warn(13, " is damaged");
    state.storedPreferences = contents.bytes;
    const bool withinRanges = decodePreferences(
        std::span<const std::uint8_t, preferencesRecordSize>(contents.bytes.data(), preferencesRecordSize), state.prefs);
    state.site.name = state.prefs.defaultCity;
    if (!withinRanges) warn(13, " is damaged");
}

void savePreferences(State& state) {
    platform::Console& con = state.con;
    con.window(1, 1, 80, 25);
    con.textBackground(Colour::Blue);
    con.clrScr();
    drawRaisedBox(state, 20, 3, 42, 4, 'm');
    con.window(22, 5, 60, 6);
    con.write("SAVE THESE DEFAULTS TO DISK (Y/N) ? ");
    if (readYesNo(state, 2) != 'Y') return;

    const PreferencesRecord record = encodePreferences(state.prefs, state.working.clockYear);
    const platform::WriteResult written = writePreferencesFile(record, state.storedPreferences);
    if (written) {
        state.storedPreferences.assign(record.begin(), record.end());
        return;
    }
    showWriteFailure(state, written.error);
    state.machine.delay(3000);
    con.textBackground(Colour::Blue);
}

// Month 2 follows the working year, so its length changes when the user works in another year. A
// month outside 1 to 12 gets 31.
int daysInMonth(const State& state, int month) {
    switch (month) {
        case 4: case 6: case 9: case 11: return 30;
        case 2: return isLeapYear(state.working.year) ? 29 : 28;
        default: return 31;
    }
}

int ruleDay(const State& state, const std::string& weekday, int ordinal, int month) {
    if (weekday == ruleWeekdays[0]) return ordinal;
    const int year = state.working.year;
    const auto matches = [&](int day) { return weekdayName(day, month, year) == weekday; };
    if (ordinal == 0) {
        const int last = daysInMonth(state, month);
        for (int day = last - 6; day <= last; ++day)
            if (matches(day)) return day;
        return 0;
    }
    if (ordinal < 1 || ordinal > 4) return 0;
    int count = 0;
    for (int day = 1; day <= 7 * ordinal; ++day)
        if (matches(day) && ++count == ordinal) return day;
    return 0;
}

void updateSummerTime(State& state, int month) {
    Preferences& p = state.prefs;
    p.summerTimeActive = 0;
    if (timeModeOf(p) == TimeMode::universal || !state.site.observesSummerTime) return;
    p.summerStartDay = static_cast<std::uint8_t>(ruleDay(state, p.summerStartWeekday, p.summerStartOrdinal, p.summerStartMonth));
    p.summerEndDay = static_cast<std::uint8_t>(ruleDay(state, p.summerEndWeekday, p.summerEndOrdinal, p.summerEndMonth));

    bool active = false;
    if (p.summerStartMonth <= p.summerEndMonth)
        active = p.summerStartMonth < month && month < p.summerEndMonth;
    else
        active = (p.summerStartMonth < month && month < 13) || (0 < month && month < p.summerEndMonth);
    const int day = state.working.day;
    if (month == p.summerStartMonth) active = day >= p.summerStartDay;
    if (month == p.summerEndMonth) active = day < p.summerEndDay;
    p.summerTimeActive = active ? 1 : 0;
}

}  // namespace lunovis
