/*
 * Checks the dialog that asks for a date and time, the keys that step the working moment, and the
 * preparation that turns an entered moment into day number, universal time and zone time. The
 * state carries a working moment and a default moment: preparation starts from the default, takes
 * summer time off the working hour and stores the moment as entered as the next default. Steps
 * move the working moment, and refreshTimeScales then writes the shown time to the defaults. A
 * script that runs out throws EndOfInput, which several tests use to stop at a chosen question and
 * read the screen.
 */
#include "settings/datetime_entry.h"

#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "program/state.h"
#include "settings/atlas.h"
#include "settings/preferences.h"
#include "base/calendar.h"
#include "support/atlas_file.h"
#include "support/rig.h"

namespace lunovis {
namespace {

using platform::EndOfInput;
namespace key = platform::key;

using Moment = platform::DateTime;

// Compares the moment used for computing. After preparation its hour is without summer time, so it
// can differ from the default moment by an hour.
void expectWorking(const WorkingDateTime& w, const Moment& m) {
    EXPECT_EQ(w.year, m.year);
    EXPECT_EQ(w.month, m.month);
    EXPECT_EQ(w.day, m.day);
    EXPECT_EQ(w.hour, m.hour);
    EXPECT_EQ(w.minute, m.minute);
    EXPECT_EQ(w.second, m.second);
}

// Compares the moment offered at the next entry, which includes the summer hour when summer time
// is in force.
void expectDefaults(const WorkingDateTime& w, const Moment& m) {
    EXPECT_EQ(w.defaultYear, m.year);
    EXPECT_EQ(w.defaultMonth, m.month);
    EXPECT_EQ(w.defaultDay, m.day);
    EXPECT_EQ(w.defaultHour, m.hour);
    EXPECT_EQ(w.defaultMinute, m.minute);
    EXPECT_EQ(w.defaultSecond, m.second);
}

// The factory preferences (summer time from the fourth Sunday of March to
// the fourth Sunday of October, local-time mode) on a cleared blue screen
// with the cursor at column 1, row 8.
struct EntryRig : test::Rig {
    // The moment is set after the factory preferences, so the one passed in is what the dialog
    // starts from. The script is played by the base rig.
    explicit EntryRig(std::string_view script, const Moment& working = {2026, 12, 22, 12, 30, 45}) : Rig(script) {
        applyFactoryDefaults(state);
        setWorkingMoment(state.working, working);
        test::prepareDialogScreen(state);
    }
    // The code page 437 characters of a row from a column on.
    std::string text(int column, int row, int length) const {
        return test::textAt(machine.console, column, row, static_cast<std::size_t>(length));
    }
};

const std::string numberMessage = "       Number is outside the range, try again";

TEST(EnterDateTime, AsksEveryFieldInTurn) {
    // The day limit of 29 on row 10 follows from the two answers before it, since 2000 is a leap
    // year.
    EntryRig rig("2000{ENTER}2{ENTER}29{ENTER}13{ENTER}5{ENTER}7{ENTER}");
    EXPECT_TRUE(enterDateTime(rig.state, false));
    expectWorking(rig.state.working, {2000, 2, 29, 13, 5, 7});
    EXPECT_EQ(rig.row(8), "ENTER THE YEAR IN FULL (500-2100):   2000");
    EXPECT_EQ(rig.row(9), "ENTER THE MONTH (1-12):   2");
    EXPECT_EQ(rig.row(10), "ENTER THE DATE (1-29):    29");
    EXPECT_EQ(rig.row(11), "ENTER THE HOUR (0-24):    13");
    EXPECT_EQ(rig.row(12), "ENTER THE MINUTE (0-59):  5");
    EXPECT_EQ(rig.row(13), "ENTER THE SECOND (0-59):  7");
}

TEST(EnterDateTime, EnterKeepsEveryValue) {
    // The moment offered is the rig's standard one, and the accepted values are still written
    // behind their prompts.
    EntryRig rig("{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}");
    EXPECT_TRUE(enterDateTime(rig.state, false));
    expectWorking(rig.state.working, {2026, 12, 22, 12, 30, 45});
    EXPECT_EQ(rig.row(8), "ENTER THE YEAR IN FULL (500-2100):   2026");
    EXPECT_EQ(rig.row(13), "ENTER THE SECOND (0-59):  45");
}

TEST(EnterDateTime, EachFieldShowsItsInfoBox) {
    struct Case {
        const char* script;  // answers before the field asked
        const char* current;
        const char* enter;
    };
    // Each script stops short of the field under test, so the box for that field is still on the
    // screen when EndOfInput arrives.
    const Case cases[] = {
        {"", "Current Year = 2026", "Press ENTER to accept or type in new year"},
        {"{ENTER}", "Current Month = 12", "Press ENTER to accept or type in new month"},
        {"{ENTER}{ENTER}", "Current Date = 22", "Press ENTER to accept or type in new date"},
        {"{ENTER}{ENTER}{ENTER}", "Current Hour = 12", "Press ENTER to accept or type in new hour"},
        {"{ENTER}{ENTER}{ENTER}{ENTER}", "Current Minute = 30", "Press ENTER to accept or type in new minute"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.current);
        EntryRig rig(c.script);
        EXPECT_THROW(static_cast<void>(enterDateTime(rig.state, false)), EndOfInput);
        const std::string current = c.current;
        const std::string enter = c.enter;
        EXPECT_EQ(rig.text(2, 2, static_cast<int>(current.size())), current);
        EXPECT_EQ(rig.text(2, 3, static_cast<int>(enter.size())), enter);
        EXPECT_EQ(rig.machine.console.cell(30, 2).attr >> 4, platform::Cyan);
        // The answer is read on blue after the prompt.
        EXPECT_EQ(rig.state.con.textAttr() >> 4, platform::Blue);
    }
}

TEST(EnterDateTime, YearsOutsideTheRangeAreRefused) {
    // A refused year is not stored and the same question is asked again. That request finds the
    // script empty and throws, with the message still in the box.
    for (const char* script : {"499{ENTER}", "2101{ENTER}"}) {
        SCOPED_TRACE(script);
        EntryRig rig(script);
        EXPECT_THROW(static_cast<void>(enterDateTime(rig.state, false)), EndOfInput);
        EXPECT_EQ(rig.text(2, 3, static_cast<int>(numberMessage.size())), numberMessage);
        EXPECT_EQ(rig.state.working.year, 2026);
        EXPECT_EQ(rig.row(9), "");  // still at the year
    }
    // The limits 500 and 2100 themselves are accepted. ESC then leaves at the month, so the result
    // is false although the year is kept.
    for (const char* script : {"500{ENTER}", "2100{ENTER}"}) {
        SCOPED_TRACE(script);
        EntryRig rig(std::string(script) + "{ESC}");
        EXPECT_FALSE(enterDateTime(rig.state, false));
        // stoi stops at the first character that is not a digit, so the script "500{ENTER}" yields
        // 500.
        EXPECT_EQ(rig.state.working.year, std::stoi(script));
    }
}

TEST(EnterDateTime, TheDayPromptFollowsTheMonth) {
    struct Case {
        int year, month, defaultDay;
        const char* prompt;
        int dayOnEnter;
    };
    // The day offered is the smaller of the old day and the length of the month just chosen: 31
    // becomes 29 for February 2000, 28 would be the limit in 1900, and 22 stays 22.
    const Case cases[] = {
        {2000, 2, 22, "ENTER THE DATE (1-29):    ", 22},
        {2000, 2, 31, "ENTER THE DATE (1-29):    ", 29},
        {1900, 2, 29, "ENTER THE DATE (1-28):    ", 28},
        {2001, 2, 10, "ENTER THE DATE (1-28):    ", 10},
        {2026, 4, 31, "ENTER THE DATE (1-30):    ", 30},
        {2026, 11, 30, "ENTER THE DATE (1-30):    ", 30},
        {2026, 7, 31, "ENTER THE DATE (1-31):    ", 31},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.year << "-" << c.month << " default " << c.defaultDay);
        // The starting month is January, which has 31 days, so each default day is valid before
        // the new month lowers it.
        EntryRig rig(std::to_string(c.year) + "{ENTER}" + std::to_string(c.month) + "{ENTER}{ENTER}",
                     {2026, 1, c.defaultDay, 12, 0, 0});
        EXPECT_TRUE(enterDateTime(rig.state, true));
        EXPECT_EQ(rig.row(10), c.prompt + std::to_string(c.dayOnEnter));
        EXPECT_EQ(rig.state.working.day, c.dayOnEnter);
    }
}

TEST(EnterDateTime, DaysBeyondTheMonthAreRefused) {
    struct Case {
        const char* script;
        bool accepted;
    };
    // The same day 29 passes in February 2000 and fails in February 1900, because a century year
    // is a leap year only when 400 divides it. Day 0 tests the lower end.
    const Case cases[] = {
        {"2000{ENTER}2{ENTER}29{ENTER}", true},
        {"2000{ENTER}2{ENTER}30{ENTER}", false},
        {"1900{ENTER}2{ENTER}29{ENTER}", false},
        {"2026{ENTER}9{ENTER}31{ENTER}", false},
        {"2026{ENTER}9{ENTER}0{ENTER}", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        EntryRig rig(c.script);
        if (c.accepted) {
            EXPECT_TRUE(enterDateTime(rig.state, true));
            EXPECT_EQ(rig.state.working.day, 29);
        } else {
            // A refused day leads to another request for it, which ends the script with an
            // exception instead of a false result.
            EXPECT_THROW(static_cast<void>(enterDateTime(rig.state, true)), EndOfInput);
            EXPECT_EQ(rig.text(2, 3, static_cast<int>(numberMessage.size())), numberMessage);
        }
    }
}

TEST(EnterDateTime, DateOnlyStopsAfterTheDay) {
    EntryRig rig("{ENTER}{ENTER}{ENTER}");
    // The second argument limits the dialog to the date. The hour row stays empty and the time
    // keeps its 12:30:45.
    EXPECT_TRUE(enterDateTime(rig.state, true));
    EXPECT_EQ(rig.row(11), "");
    expectWorking(rig.state.working, {2026, 12, 22, 12, 30, 45});
}

TEST(EnterDateTime, HourTwentyFourEndsTheDialogAtMidnight) {
    EntryRig rig("{ENTER}{ENTER}{ENTER}24{ENTER}");
    EXPECT_TRUE(enterDateTime(rig.state, false));  // the script holds nothing for minute and second
    // Minute and second drop from 30 and 45 to 0 without being asked. The hour stays 24 on the
    // same date and does not become hour 0 of the next day.
    expectWorking(rig.state.working, {2026, 12, 22, 24, 0, 0});
    EXPECT_EQ(rig.row(11), "ENTER THE HOUR (0-24):    24");
    EXPECT_EQ(rig.row(12), "");
}

TEST(EnterDateTime, EscapeKeepsTheFieldsAlreadyAnswered) {
    struct Case {
        const char* script;
        Moment result;
        int lastRow;  // the last prompt shown
    };
    // The result mixes answered fields with the starting moment: after 2001 and 5, ESC at the day
    // leaves 22 and 12:30:45. The row after the last prompt must be blank, so no later question
    // was shown.
    const Case cases[] = {
        {"{ESC}", {2026, 12, 22, 12, 30, 45}, 8},
        {"2001{ENTER}5{ENTER}{ESC}", {2001, 5, 22, 12, 30, 45}, 10},
        {"2001{ENTER}2{ENTER}3{ENTER}4{ENTER}{ESC}", {2001, 2, 3, 4, 30, 45}, 12},
        {"2001{ENTER}2{ENTER}3{ENTER}4{ENTER}5{ENTER}{ESC}", {2001, 2, 3, 4, 5, 45}, 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        EntryRig rig(c.script);
        EXPECT_FALSE(enterDateTime(rig.state, false));
        expectWorking(rig.state.working, c.result);
        EXPECT_NE(rig.row(c.lastRow), "");
        EXPECT_EQ(rig.row(c.lastRow + 1), "");
    }
}

TEST(EnterDateTime, EscapeAtTheDayKeepsTheLoweredDefault) {
    EntryRig rig("2026{ENTER}4{ENTER}{ESC}", {2026, 1, 31, 12, 0, 0});
    EXPECT_FALSE(enterDateTime(rig.state, false));
    // The day was lowered from 31 to 30 when April was chosen, before the question appeared. ESC
    // does not undo that, so the date left behind exists.
    EXPECT_EQ(rig.state.working.day, 30);
}

TEST(SplitHours, SetsHourMinuteSecondWithCarries) {
    struct Case {
        double hours;
        Moment time;  // hour, minute, second used
    };
    // Seconds are rounded: 12.73413888 hours is 12:44 and 2.9 seconds, giving 3. In 5:59:59.6 the
    // second rounds to 60, which raises the minute to 60 and then the hour to 6.
    const Case cases[] = {
        {23.5, {0, 0, 0, 23, 30, 0}},
        {12.73413888, {0, 0, 0, 12, 44, 3}},
        {24.25, {0, 0, 0, 0, 15, 0}},              // reduced once
        {-0.5, {0, 0, 0, 23, 30, 0}},              // raised once
        {1.9999999, {0, 0, 0, 2, 0, 0}},           // the second and then the minute carry
        {5 + 59.0 / 60 + 59.6 / 3600, {0, 0, 0, 6, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hours);
        WorkingDateTime w;
        splitHours(w, c.hours);
        EXPECT_EQ(w.hour, c.time.hour);
        EXPECT_EQ(w.minute, c.time.minute);
        EXPECT_EQ(w.second, c.time.second);
    }
}

// A working moment in local-time mode at a place two hours east of
// Greenwich, derived as the preparation derives it.
struct StepRig : EntryRig {
    // A zone of 30 degrees is two hours at 15 degrees each. Summer time is settled before the
    // times are derived, because timeSettings reads the state at the moment of that call. The
    // empty script suffices, as a step asks nothing.
    explicit StepRig(const Moment& m, std::uint8_t summer = 0) : EntryRig("", m) {
        state.site.timeZone = 30.0;
        state.site.observesSummerTime = summer;
        updateSummerTime(state, state.working.month);
        deriveInstantTimes(state.working, state.times, timeSettings(state));
    }
};

TEST(StepWorkingTime, StepsByDayHourMinuteAndLunation) {
    struct Case {
        int key;
        Moment from, to;
    };
    // A lunation step is 29 days 12:44:03 to the second. From January 6, 18:00, the days lead to
    // February 4, 18:00, and the rest crosses midnight to February 5, 06:44:03. Starting at 06:00
    // the same step stays within February 4.
    const Case cases[] = {
        {key::Home, {2000, 3, 1, 0, 30, 0}, {2000, 2, 29, 23, 30, 0}},
        {key::Home, {2000, 3, 1, 14, 30, 0}, {2000, 3, 1, 13, 30, 0}},
        {key::End, {1999, 12, 31, 23, 30, 0}, {2000, 1, 1, 0, 30, 0}},
        {key::PgDn, {2000, 1, 1, 23, 59, 30}, {2000, 1, 2, 0, 0, 30}},
        {key::PgDn, {2000, 1, 1, 12, 0, 0}, {2000, 1, 1, 12, 1, 0}},
        {key::PgUp, {2000, 1, 1, 12, 0, 0}, {2000, 1, 1, 11, 59, 0}},
        {key::PgUp, {2000, 1, 1, 0, 0, 30}, {1999, 12, 31, 23, 59, 30}},
        {key::Del, {2000, 2, 28, 10, 0, 0}, {2000, 2, 29, 10, 0, 0}},
        {key::Del, {2000, 12, 31, 10, 0, 0}, {2001, 1, 1, 10, 0, 0}},
        {key::Ins, {2000, 3, 1, 10, 0, 0}, {2000, 2, 29, 10, 0, 0}},
        {key::Ins, {1582, 10, 15, 10, 0, 0}, {1582, 10, 4, 10, 0, 0}},  // into the Julian calendar
        {'+', {2000, 1, 6, 18, 0, 0}, {2000, 2, 5, 6, 44, 3}},
        {'-', {2000, 2, 5, 6, 44, 3}, {2000, 1, 6, 18, 0, 0}},
        {'+', {2000, 1, 6, 6, 0, 0}, {2000, 2, 4, 18, 44, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << c.key << " from " << c.from.year << "-" << c.from.month << "-"
                                        << c.from.day << " " << c.from.hour << ":" << c.from.minute);
        StepRig rig(c.from);
        stepWorkingTime(rig.state, c.key);
        const InstantTimes& t = rig.state.times;
        expectWorking(rig.state.working, c.to);
        // A completed step leaves 'C' here whichever key was used, while an ignored key leaves the
        // field as it was.
        EXPECT_EQ(rig.state.working.lastStepKey, 'C');
        EXPECT_EQ(t.dayNumber, dateToDayNumber(c.to.year, c.to.month, c.to.day));
        // The working fields hold whole seconds but enteredHours keeps the fraction after a
        // lunation step, so half a second of difference is allowed.
        EXPECT_NEAR(t.enteredHours, c.to.hour + c.to.minute / 60.0 + c.to.second / 3600.0, 0.5 / 3600);
        EXPECT_GE(t.enteredHours, 0);
        EXPECT_LT(t.enteredHours, 24);
        // Universal time is not brought back into 0 to 24: a local time of 0:30 gives -1.5. It
        // counts from midnight of the local date held in dayNumber.
        EXPECT_NEAR(t.universalTime, t.enteredHours - 2, 1e-9);
        EXPECT_NEAR(t.zoneTime, t.enteredHours, 1e-9);
    }
}

TEST(StepWorkingTime, OtherKeysChangeNothing) {
    // The list mixes codes that look close to step keys, such as '=' and '*', with cursor keys and
    // ENTER. None of them may move the date or mark a step.
    const int others[] = {0, 'X', '=', '*', key::Up, key::Down, key::Left, key::Right, key::F1, key::Enter};
    for (int other : others) {
        SCOPED_TRACE(other);
        StepRig rig({2000, 1, 6, 18, 0, 0});
        const InstantTimes before = rig.state.times;
        stepWorkingTime(rig.state, other);
        expectWorking(rig.state.working, {2000, 1, 6, 18, 0, 0});
        EXPECT_EQ(rig.state.working.lastStepKey, ' ');
        EXPECT_EQ(rig.state.times.dayNumber, before.dayNumber);
        EXPECT_EQ(rig.state.times.enteredHours, before.enteredHours);
    }
}

TEST(StepWorkingTime, SummerTimeFollowsTheNewDate) {
    // Summer time begins on 2000 March 26, the fourth Sunday.
    struct Case {
        int key;
        Moment from;
        int summer;
        Moment shown;
    };
    // Steps work on time without the summer hour. Noon on March 25 plus a day is noon on March 26,
    // shown as 13:00. Backwards, a shown 12:00 counts as 11:00, so the day before shows 11:00.
    const Case cases[] = {
        {key::Del, {2000, 3, 25, 12, 0, 0}, 1, {2000, 3, 26, 13, 0, 0}},
        {key::End, {2000, 3, 25, 23, 30, 0}, 1, {2000, 3, 26, 1, 30, 0}},
        {key::Ins, {2000, 3, 26, 12, 0, 0}, 0, {2000, 3, 25, 11, 0, 0}},  // 24 hours back
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        StepRig rig(c.from, 1);
        stepWorkingTime(rig.state, c.key);
        EXPECT_EQ(rig.state.prefs.summerTimeActive, c.summer);
        // The step changes the working moment and the summer flag; the defaults and displayHours
        // checked next come from this call, so it has to follow the step.
        refreshTimeScales(rig.state);
        expectDefaults(rig.state.working, c.shown);
        EXPECT_NEAR(rig.state.times.displayHours, c.shown.hour + c.shown.minute / 60.0, 1e-9);
    }
}

// TOWNS.DAT with one town an hour east of Greenwich that keeps summer time.
void writeOneTownAtlas() {
    // The zone of 15 degrees makes the hour, although the longitude is 10; the summer flag 1 lets
    // the June and July tests see the extra hour.
    const TownRecord town{"ZONE ONE", "LAND", 1, 50.0f, 10.0f, 15.0f, 100};
    test::writeAtlasFile({town});
}

// A computing screen's preparation at "ZONE ONE" with the default moment
// 2010 January 5, 08:09:10, and an older working moment.
struct PreparationRig : EntryRig {
    // The older working moment shows up in a result if preparation fails to start from the
    // defaults. The scratch directory is a member, so it is built before this body runs and the
    // atlas file is written inside it.
    explicit PreparationRig(std::string_view script) : EntryRig(script, {1999, 1, 1, 0, 0, 0}) {
        writeOneTownAtlas();
        state.site.name = "ZONE ONE";
        WorkingDateTime& w = state.working;
        w.defaultYear = 2010;
        w.defaultMonth = 1;
        w.defaultDay = 5;
        w.defaultHour = 8;
        w.defaultMinute = 9;
        w.defaultSecond = 10;
    }
    test::ScratchDirectory dir;
};

// One ENTER for each of the six questions from year to second.
const std::string acceptAll = "{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}";

TEST(PrepareWorkingInstant, SummerTimeIsTakenOffTheEnteredHour) {
    PreparationRig rig("{ENTER}2000{ENTER}6{ENTER}15{ENTER}12{ENTER}0{ENTER}0{ENTER}");
    prepareWorkingInstant(rig.state);
    const InstantTimes& t = rig.state.times;
    EXPECT_EQ(rig.state.site.timeZone, 15.0);
    EXPECT_EQ(rig.state.prefs.summerTimeActive, 1);
    // Of the entered 12:00, one hour is summer time, leaving 11:00 in the zone. The zone of 15
    // degrees takes off another hour, so universal time is 10:00.
    expectWorking(rig.state.working, {2000, 6, 15, 11, 0, 0});
    EXPECT_EQ(t.dayNumber, dateToDayNumber(2000, 6, 15));
    EXPECT_EQ(t.enteredHours, 11.0);
    EXPECT_EQ(t.universalTime, 10.0);
    EXPECT_EQ(t.zoneTime, 11.0);
    // The stored difference is in hours; times 3600 it can be compared in seconds.
    EXPECT_NEAR(t.deltaTHours * 3600, 65.53, 1e-6);
    // The moment as entered becomes the next default.
    expectDefaults(rig.state.working, {2000, 6, 15, 12, 0, 0});
    EXPECT_EQ(t.displayHours, 12.0);
}

TEST(PrepareWorkingInstant, StartsFromTheDefaultMoment) {
    PreparationRig rig("{ENTER}" + acceptAll);
    prepareWorkingInstant(rig.state);
    EXPECT_EQ(rig.state.prefs.summerTimeActive, 0);  // January
    expectWorking(rig.state.working, {2010, 1, 5, 8, 9, 10});
    EXPECT_NEAR(rig.state.times.universalTime, 7 + 9 / 60.0 + 10 / 3600.0, 1e-9);
    expectDefaults(rig.state.working, {2010, 1, 5, 8, 9, 10});
    EXPECT_NEAR(rig.state.times.deltaTHours * 3600, 75, 1e-6);
    // Preparation sets up its own screen: the place is asked on row 6 and the date from row 7, not
    // from the row 8 where the rig left the cursor.
    EXPECT_EQ(rig.row(6), "NAME OF PLACE ?   ZONE ONE");
    EXPECT_EQ(rig.row(7), "ENTER THE YEAR IN FULL (500-2100):   2010");
}

TEST(PrepareWorkingInstant, UniversalTimeModeHasNoSummerHour) {
    PreparationRig rig("{ENTER}2000{ENTER}6{ENTER}15{ENTER}12{ENTER}0{ENTER}0{ENTER}");
    // In this mode the entered hour already is universal time. No summer hour comes off, even in
    // June, and zone time is found by adding the zone's hour: 12 + 1 = 13.
    rig.state.prefs.timeMode = 1;
    prepareWorkingInstant(rig.state);
    const InstantTimes& t = rig.state.times;
    EXPECT_EQ(rig.state.prefs.summerTimeActive, 0);
    EXPECT_EQ(rig.state.working.hour, 12);
    EXPECT_EQ(t.universalTime, 12.0);
    EXPECT_EQ(t.zoneTime, 13.0);
    EXPECT_EQ(t.displayHours, 12.0);
}

TEST(PrepareWorkingInstant, EscapeAtThePlaceStopsBeforeTheDate) {
    PreparationRig rig("{ESC}");
    EXPECT_FALSE(prepareWorkingInstant(rig.state));
    // The default moment is copied to the working one after the place is accepted, so ESC at the
    // place leaves the old 1999 moment in force.
    expectWorking(rig.state.working, {1999, 1, 1, 0, 0, 0});
    expectDefaults(rig.state.working, {2010, 1, 5, 8, 9, 10});
}

TEST(PrepareWorkingInstant, EscapeInTheDialogGoesOnWithTheMomentSoFar) {
    PreparationRig rig("{ENTER}2000{ENTER}7{ENTER}{ESC}");
    // ESC inside the date dialog still counts as success here, unlike ESC at the place. Year and
    // month come from the answers; 08:09:10 less the summer hour gives 07:09:10, and less the zone
    // hour 06:09:10.
    EXPECT_TRUE(prepareWorkingInstant(rig.state));
    // Day and time from the default moment; summer time is in force in July.
    expectWorking(rig.state.working, {2000, 7, 5, 7, 9, 10});
    EXPECT_EQ(rig.state.times.dayNumber, dateToDayNumber(2000, 7, 5));
    EXPECT_NEAR(rig.state.times.universalTime, 6 + 9 / 60.0 + 10 / 3600.0, 1e-9);
    expectDefaults(rig.state.working, {2000, 7, 5, 8, 9, 10});
}

TEST(ShowAmbiguousConversion, WritesTheWarningOnRow24) {
    EntryRig rig("");
    // The cursor starts far from row 24, so the warning has to find its own position.
    rig.state.con.gotoXY(40, 12);
    showAmbiguousConversion(rig.state);
    const std::string warning = "***********************  Ambiguous Conversion!  ********************";
    EXPECT_EQ(rig.text(2, 24, static_cast<int>(warning.size())), warning);
    EXPECT_EQ(rig.machine.console.cell(2, 24).attr & 0x0F, platform::LightRed);
    // The low four bits are the text colour. It must be white again afterwards, or later output
    // would come out in the warning's red.
    EXPECT_EQ(rig.state.con.textAttr() & 0x0F, platform::White);
}

}  // namespace
}  // namespace lunovis
