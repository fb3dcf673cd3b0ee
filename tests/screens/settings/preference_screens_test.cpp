/*
 * Checks the preferences and the advanced settings screens, first inside the test process and at
 * the end through the built program. A PrefsRig loads known settings, writes a small atlas and
 * feeds scripted keys to a screen function, which shows a panel, walks through its questions after
 * SPACE and asks at the end whether to save. Answers go into state.prefs as they are given, while
 * the preferences file appears only after a final Y, so the tests look at both. A script that
 * stops early ends in EndOfInput and leaves the current question on the screen to be read.
 */
#include "settings/preference_screens.h"

#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <vector>

#include <gtest/gtest.h>

#include "program/state.h"
#include "platform/files.h"
#include "settings/atlas.h"
#include "settings/preferences.h"
#include "support/atlas_file.h"
#include "support/rig.h"

namespace lunovis {
namespace {

using Bytes = std::vector<std::uint8_t>;
using platform::EndOfInput;
using test::textAt;

// Passed to encodePreferences as well, because the year is part of the saved record and a byte
// comparison would fail without it.
constexpr std::int16_t clockYear = 2026;

// A missing file reads as no bytes, so a comparison with a full record fails plainly instead of
// stopping the test.
Bytes fileBytes() { return platform::readWholeFile(preferencesFileName).value_or(Bytes{}); }
Bytes asBytes(const PreferencesRecord& record) { return {record.begin(), record.end()}; }

std::string repeat(std::string_view keys, int n) {
    std::string result;
    for (int i = 0; i < n; ++i) result += keys;
    return result;
}

// The factory settings, the clock's year, an atlas of Greenwich and
// Birmingham, and a blue screen as the main menu leaves it.
struct PrefsRig : test::Rig {
    explicit PrefsRig(std::string_view script) : Rig(script) {
        // The defaults overwrite the preferences, so a test that wants other values must set them
        // after the rig is built.
        applyFactoryDefaults(state);
        applyAdvancedDefaults(state);
        state.working.clockYear = clockYear;
        test::writeAtlasFile({{"GREENWICH", "ENGLAND", 1, 51.5f, 0, 0, 110},
                              {"BIRMINGHAM", "ENGLAND", 1, 52.5f, -1.9f, 0, 236}});
        test::prepareDialogScreen(state);
    }
    // A row inside the panel's frame (text-window row), without trailing blanks.
    std::string panelRow(int row) const {
        // The frame stands in columns 6 and 75, which leaves the 68 columns 7-74. The text window
        // starts lower than the screen: panelRow(2) reads screen row 5, while attr() and row()
        // take screen rows directly.
        std::string text = textAt(machine.console, 7, row + 3, 68);
        while (!text.empty() && text.back() == ' ') text.pop_back();
        return text;
    }
    std::uint8_t attr(int column, int row) const { return machine.console.cell(column, row).attr; }
    bool shows(std::string_view text) const { return machine.console.screenText().find(text) != std::string::npos; }

    test::ScratchDirectory dir;  // made before the constructor writes the atlas
};

// ---- Rule texts -------------------------------------------------------------

TEST(SummerRuleTexts, OrdinalsWeekdaysAndRules) {
    const char* ordinals[] = {"last ", "first ", "second ", "third ", "fourth "};
    // The words carry their own blank at the end because a weekday follows directly; a number
    // outside 0-4 gives an empty text.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(ordinalWord(i), ordinals[i]);
    EXPECT_EQ(ordinalWord(5), "");
    EXPECT_EQ(ordinalWord(-1), "");

    const char* fields[] = {"Day", "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    for (int i = 0; i < 8; ++i) {
        // Number and text must be inverse to each other over 0-7, since the day question shows one
        // and stores the other. Zero is the fixed date, "Day".
        EXPECT_EQ(weekdayNumber(fields[i]), i);
        EXPECT_EQ(weekdayFieldText(i), fields[i]);
    }
    // A damaged field is offered as the factory Sunday.
    EXPECT_EQ(weekdayNumber("Someday"), 1);
    EXPECT_EQ(weekdayNumber(""), 1);
    EXPECT_EQ(weekdayFieldText(8), "Sunday");

    EXPECT_EQ(summerRuleText("Sunday", 4), "fourth Sunday");
    EXPECT_EQ(summerRuleText("Friday", 0), "last Friday");
    // With "Day" the number is a date and is printed as it is; with a weekday it selects an
    // ordinal word.
    EXPECT_EQ(summerRuleText("Day", 15), "Day 15");
}

// ---- Panels -----------------------------------------------------------------

TEST(PreferencesPanel, FactorySettings) {
    PrefsRig rig("");
    // No key is given, so the panel is complete and waiting when the exception comes.
    EXPECT_THROW(runPreferencesScreen(rig.state), EndOfInput);
    EXPECT_EQ(rig.panelRow(2), "                      CURRENT DEFAULT SETTINGS");
    EXPECT_EQ(rig.panelRow(4), " Default City: BIRMINGHAM");
    EXPECT_EQ(rig.panelRow(6), " Mode of time entry/display: Local Civil Time (LT)");
    EXPECT_EQ(rig.panelRow(8), " Summer Time, if present, begins on fourth Sunday of month 3");
    EXPECT_EQ(rig.panelRow(9), "                          ends on fourth Sunday of month 10");
    EXPECT_EQ(rig.panelRow(11), " Monitor Type: Colour");
    EXPECT_EQ(rig.panelRow(13), " Map Type: Full screen flat map");
    EXPECT_EQ(rig.panelRow(17), " Press SPACE to make changes, D for original defaults, ESC to exit");
    // The rows between the settings are checked too, so that stray text from the main menu's
    // screen or a shifted line would show.
    for (int row : {3, 5, 7, 10, 12, 14, 15, 16}) EXPECT_EQ(rig.panelRow(row), "") << row;

    // The frame, its shadow, the colours.
    EXPECT_EQ(textAt(rig.machine.console, 6, 3, 1), "\xB0");
    EXPECT_EQ(textAt(rig.machine.console, 75, 21, 1), "\xB0");
    // The shadow reaches column 77 and row 22, two columns and one row beyond the frame; column 78
    // is background again.
    EXPECT_EQ(rig.attr(77, 22) >> 4, platform::Black);
    EXPECT_EQ(rig.attr(78, 22) >> 4, platform::Blue);
    EXPECT_EQ(rig.attr(7, 5), 0xAF);    // the heading, white on light green
    EXPECT_EQ(rig.attr(7, 7), 0x0F);    // a label, white on black
    // " Default City: " fills columns 7-21, so the value begins at 22.
    EXPECT_EQ(rig.attr(22, 7), 0x0E);   // its value in yellow
    // The label of this row ends at column 42 and "fourth Sunday" covers 43-55, which puts " of
    // month " at 56-65 and the month at 66.
    EXPECT_EQ(rig.attr(56, 11), 0x0F);  // " of month " in white
    EXPECT_EQ(rig.attr(66, 11), 0x0E);  // the month in yellow
    EXPECT_EQ(rig.attr(8, 20), 0x0C);   // the keys in light red
}

TEST(PreferencesPanel, OtherValues) {
    PrefsRig rig("");
    Preferences& p = rig.state.prefs;
    // Mode 1 is Universal Time and 0 Local Civil Time, the reverse of the order in which the walk
    // lists them.
    p.timeMode = 1;
    p.summerStartWeekday = "Day";
    p.summerStartOrdinal = 15;
    p.summerEndOrdinal = 0;
    p.summerEndWeekday = "Saturday";
    p.monitorType = 'B';
    p.mapType = 2;
    EXPECT_THROW(runPreferencesScreen(rig.state), EndOfInput);
    EXPECT_EQ(rig.panelRow(6), " Mode of time entry/display: Universal Time (UT)");
    EXPECT_EQ(rig.panelRow(8), " Summer Time, if present, begins on Day 15 of month 3");
    EXPECT_EQ(rig.panelRow(9), "                          ends on last Saturday of month 10");
    EXPECT_EQ(rig.panelRow(11), " Monitor Type: Black & White");
    EXPECT_EQ(rig.panelRow(13), " Map Type: Split screen spherical map showing criterion detail");
    EXPECT_EQ(rig.attr(7, 5) >> 4, platform::Black);  // no coloured heading in black and white

    p.mapType = 1;
    // The state survives the exception, so the same rig can show the panel again with one value
    // changed.
    EXPECT_THROW(runPreferencesScreen(rig.state), EndOfInput);
    EXPECT_EQ(rig.panelRow(13), " Map Type: Split screen flat map showing criterion detail");
}

TEST(AdvancedPanel, RowsFollowTheCriterion) {
    const std::vector<std::string> scan = {
        " During scan, interval between longitudes:  2 deg", " During scan, interval between latitudes:   2 deg",
        " During scan, lower limit of latitude:     -60 deg", " During scan, upper limit of latitude:      60 deg"};
    const std::vector<std::string> corrections = {
        " [T]opocentric or [G]eocentric: T", " Correction for Refraction : Yes", " [A]pparent or [G]eometric sunrise/set: A",
        " Atmospheric Temperature: 25 Celsius", " Atmospheric Pressure: 1010 millibars"};
    // Builds the expected rows from the part that depends on the criterion and the two fixed
    // blocks. Criterion 8 has no empty row after the scan values: 2 + 4 + 5 = 11 rows, against 3 +
    // 4 + 1 + 5 = 13 for criteria 9 and 12.
    const auto rows = [&](std::vector<std::string> head, bool emptyAfterScan) {
        head.insert(head.end(), scan.begin(), scan.end());
        if (emptyAfterScan) head.emplace_back();
        head.insert(head.end(), corrections.begin(), corrections.end());
        return head;
    };
    struct Case {
        int criterion, moment;
        std::vector<std::string> rows;  // from text-window row 5
    };
    const Case cases[] = {
        {8, 0, rows({" Visibility Criterion:  8 (Ilyas_C...........[Alt, Rel Azi])", ""}, false)},
        {3, 0, rows({" Visibility Criterion:  3 (Maunder...........[Alt, Rel Azi])", ""}, true)},
        {9, 0,
         rows({" Visibility Criterion:  9 (RGO 67............[Alt, (Rel Azi)])",
               " Min moon altitude at apparent sunset for moon sighting: 10.0 deg",
               " Max relative azimuth for earliest moon sighting: 0.200 deg"},
              true)},
        {12, 0, rows({" Visibility Criterion:  12 (Yallop...........[Alt, Crescent width])",
                      "                        [applied at sunset]", ""}, true)},
        {12, 1, rows({" Visibility Criterion:  12 (Yallop...........[Alt, Crescent width])",
                      "                        [applied at best time]", ""}, true)},
        {12, 5, rows({" Visibility Criterion:  12 (Yallop...........[Alt, Crescent width])",
                      "                        [applied when sun at -5 deg]", ""}, true)},
    };
    for (const Case& c : cases) {
        // One number names the case in a failure message: criterion 12 with moment 5 gives 125.
        SCOPED_TRACE(c.criterion * 10 + c.moment);
        PrefsRig rig("");
        rig.state.prefs.criterion = static_cast<std::uint8_t>(c.criterion);
        rig.state.prefs.yallopMoment = static_cast<std::uint8_t>(c.moment);
        EXPECT_THROW(runAdvancedScreen(rig.state), EndOfInput);
        EXPECT_EQ(rig.panelRow(2), "                  ADVANCED SETTINGS FOR POWER USERS");
        EXPECT_EQ(rig.panelRow(3), "      ONLY MAKE CHANGES IF YOU KNOW EXACTLY WHAT YOU ARE DOING!");
        EXPECT_EQ(rig.panelRow(4), "");
        for (std::size_t i = 0; i < c.rows.size(); ++i) EXPECT_EQ(rig.panelRow(5 + static_cast<int>(i)), c.rows[i]) << i;
        // Rows after the expected ones must be empty up to 18, as the key hint has its fixed place
        // on row 19 however many rows the criterion needs.
        for (int row = 5 + static_cast<int>(c.rows.size()); row < 19; ++row) EXPECT_EQ(rig.panelRow(row), "") << row;
        EXPECT_EQ(rig.panelRow(19), " Press SPACE to make changes, D for original defaults, ESC to exit");
        // This panel is two rows taller than the preferences panel, so its corner and shadow lie
        // on rows 23 and 24.
        EXPECT_EQ(textAt(rig.machine.console, 75, 23, 1), "\xB0");
        EXPECT_EQ(rig.attr(77, 24) >> 4, platform::Black);
        EXPECT_EQ(rig.attr(7, 5), 0xAE);  // the heading, yellow on light green
        EXPECT_EQ(rig.attr(7, 6), 0x0F);
        if (c.criterion == 9) {
            // Screen row 9 is text-window row 6, the first of the two limits that only criterion 9
            // has.
            EXPECT_EQ(rig.attr(8, 9), 0x07);  // the criterion-9 labels in grey
        }
    }
}

TEST(PreferenceScreens, EscOnThePanelLeavesEverything) {
    for (auto screen : {runPreferencesScreen, runAdvancedScreen}) {
        // The panel ignores x, q and F1 and waits on; only then does ESC end the screen.
        PrefsRig rig("xq{F1}{ESC}");
        screen(rig.state);
        EXPECT_EQ(rig.frontend.keysLeft(), 0u);
        EXPECT_EQ(rig.state.prefs.defaultCity, factoryPreferences().defaultCity);
        EXPECT_FALSE(std::filesystem::exists(preferencesFileName));
        // The panel draws in a smaller text window, and the caller must get the full 80 by 25
        // screen back.
        EXPECT_EQ(rig.state.con.currentWindow(), (platform::TextWindow{1, 1, 80, 25}));
    }
}

TEST(PreferenceScreens, DRestoresTheScreensOwnGroup) {
    struct Case {
        void (*screen)(State&);
        const char* answer;
    };
    for (const Case& c : {Case{runPreferencesScreen, "N"}, Case{runPreferencesScreen, "Y"},
                          Case{runAdvancedScreen, "N"}, Case{runAdvancedScreen, "Y"}}) {
        SCOPED_TRACE(c.answer);
        PrefsRig rig(std::string("d") + c.answer);
        Preferences& p = rig.state.prefs;
        // Two values of each group are moved away from the defaults, so the test sees both that
        // the screen's own group is restored and that the other one is left alone.
        p.defaultCity = "MECCA";
        p.mapType = 2;
        p.criterion = 3;
        p.pressure = 900;
        rig.state.site.name = "MECCA";
        c.screen(rig.state);
        const bool preferences = c.screen == runPreferencesScreen;
        EXPECT_EQ(p.defaultCity, preferences ? "BIRMINGHAM" : "MECCA");
        EXPECT_EQ(p.mapType, preferences ? 0 : 2);
        // The current place follows the default city, but only when the preferences screen
        // restores it.
        EXPECT_EQ(rig.state.site.name, preferences ? "BIRMINGHAM" : "MECCA");
        EXPECT_EQ(p.criterion, preferences ? 3 : 8);
        EXPECT_EQ(p.pressure, preferences ? 900 : 1010);
        EXPECT_EQ(rig.frontend.keysLeft(), 0u);
        // The answer decides about the file alone: after N the restored values still stand in
        // memory.
        if (std::string(c.answer) == "Y")
            EXPECT_EQ(fileBytes(), asBytes(encodePreferences(p, clockYear)));
        else
            EXPECT_FALSE(std::filesystem::exists(preferencesFileName));
    }
}

// ---- The preferences walk -------------------------------------------------

// ENTER at the city and the time mode, and at the three questions of each
// summer-time boundary (the factory rule asks month, weekday and ordinal).
const std::string toMonitor = "{SPACE}" + repeat("{ENTER}", 8);

TEST(PreferencesWalk, EveryAnswerIsStoredAndSaved) {
    // The time mode, monitor and map questions take a single key without ENTER, so the 1 is used
    // up before 4 begins the month. The literals are split to show this. Then follow date 15,
    // month 9 with its second Saturday, b for the monitor, 3 for map type 2 and Y to save.
    PrefsRig rig("{SPACE}mecca{ENTER}1" "4{ENTER}0{ENTER}15{ENTER}" "9{ENTER}7{ENTER}2{ENTER}" "b3Y");
    rig.state.site.name = "GREENWICH";
    runPreferencesScreen(rig.state);
    EXPECT_EQ(rig.frontend.keysLeft(), 0u);

    // Starting from the factory values means that the byte comparison also catches a setting the
    // walk should have left alone.
    Preferences expected = factoryPreferences();
    expected.defaultCity = "MECCA";
    expected.timeMode = 1;
    expected.summerStartMonth = 4;
    expected.summerStartWeekday = "Day";
    expected.summerStartOrdinal = 15;
    expected.summerEndMonth = 9;
    expected.summerEndWeekday = "Saturday";
    expected.summerEndOrdinal = 2;
    expected.monitorType = 'B';
    expected.mapType = 2;
    EXPECT_EQ(fileBytes(), asBytes(encodePreferences(expected, clockYear)));
    EXPECT_EQ(rig.state.site.name, "MECCA");
}

TEST(PreferencesWalk, TheCityQuestion) {
    struct Case {
        const char* typed;
        const char* city;
        bool inAtlas;
    };
    const Case cases[] = {
        {"{ENTER}", "BIRMINGHAM", true},
        {"greenwich{ENTER}", "GREENWICH", true},
        {"Xanadu{ENTER}", "XANADU", false},
        {"two  blanks{ENTER}{ENTER}", "BIRMINGHAM", true},  // refused, then ENTER keeps the city
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        PrefsRig rig(std::string("{SPACE}") + c.typed);
        // A third name shows that the answer is copied to the current place even when ENTER only
        // keeps the default city.
        rig.state.site.name = "ROME";
        EXPECT_THROW(runPreferencesScreen(rig.state), EndOfInput);  // at the time mode
        EXPECT_EQ(rig.state.prefs.defaultCity, c.city);
        EXPECT_EQ(rig.state.site.name, c.city);
        // A city outside the atlas is accepted, but after a notice that stays for one timed wait.
        // A refused name leads to no such wait.
        ASSERT_EQ(rig.frontend.waits.size(), c.inAtlas ? 0u : 1u);
        if (!c.inAtlas) {
            // The wait keeps a copy of the screen as it was then, which is needed because the walk
            // has since gone on to the next question.
            const test::Wait& wait = rig.frontend.waits[0];
            EXPECT_EQ(wait.milliseconds, 4000);
            EXPECT_EQ(textAt(wait.screen, 1, 6, 38), "The current default city is BIRMINGHAM");
            // The line still shows the name as typed; the capitals appear in the stored city.
            EXPECT_EQ(textAt(wait.screen, 1, 8, 50), "Press ENTER to accept or type in new place: Xanadu");
            EXPECT_EQ(textAt(wait.screen, 1, 10, 55), "INFORMATION: This city is not present in atlas database");
            // Cells are counted from 0 along the rows of 80, so 9 * 80 is column 1 of row 10.
            EXPECT_EQ(wait.screen.cells[9 * 80].attr & 0x0F, platform::Yellow);
        }
    }
}

TEST(PreferencesWalk, KeyQuestionsTakeTheirDigitsOnly) {
    struct Case {
        const char* timeKeys;
        const char* mapKeys;
        int timeMode, mapType;
    };
    // The time mode starts at 0 (LT), the map type at 1.
    const Case cases[] = {
        {"1", "{ENTER}", 1, 1},   {"2", "{ENTER}", 0, 1}, {"{ENTER}", "3", 0, 2},
        {"3a1", "01", 1, 0},      {"x{F1}2", "9042", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.timeKeys) + " " + c.mapKeys);
        // The seven ENTER keys in the middle pass the six summer-time questions and the monitor,
        // and N declines the saving.
        PrefsRig rig(std::string("{SPACE}{ENTER}") + c.timeKeys + repeat("{ENTER}", 7) + c.mapKeys + "N");
        rig.state.prefs.mapType = 1;
        runPreferencesScreen(rig.state);
        EXPECT_EQ(rig.frontend.keysLeft(), 0u);
        // Key 1 stores time mode 1 and key 2 stores 0, while a map key stores its digit less one.
        // In "9042" the keys 9, 0 and 4 are passed over and 2 gives map type 1.
        EXPECT_EQ(rig.state.prefs.timeMode, c.timeMode);
        EXPECT_EQ(rig.state.prefs.mapType, c.mapType);
    }
}

TEST(PreferencesWalk, DamagedSettingsAreOfferedAsThePanelShowsThem) {
    // Only a damaged file could hold these; ENTER takes what is offered.
    PrefsRig rig("{SPACE}{ENTER}{ENTER}" + repeat("{ENTER}", 7) + "{ENTER}N");
    Preferences& p = rig.state.prefs;
    p.timeMode = 3;
    p.mapType = 7;
    p.summerStartWeekday = "Someday";
    runPreferencesScreen(rig.state);
    EXPECT_EQ(rig.frontend.keysLeft(), 0u);
    // ENTER stores the value that was offered, not the one that was there, so a walk through the
    // questions repairs out-of-range settings.
    EXPECT_EQ(p.timeMode, 0);
    EXPECT_EQ(p.mapType, 0);
    EXPECT_EQ(p.summerStartWeekday, "Sunday");

    PrefsRig panel("");
    panel.state.prefs.timeMode = 3;
    panel.state.prefs.mapType = 7;
    EXPECT_THROW(runPreferencesScreen(panel.state), EndOfInput);
    EXPECT_EQ(panel.panelRow(6), " Mode of time entry/display: Local Civil Time (LT)");
    EXPECT_EQ(panel.panelRow(13), " Map Type: Full screen flat map");

    PrefsRig shown("{SPACE}{ENTER}");
    shown.state.prefs.mapType = 7;
    shown.state.prefs.timeMode = 3;
    EXPECT_THROW(runPreferencesScreen(shown.state), EndOfInput);
    // An unknown time mode counts as Local Civil Time, which is choice 2 on this screen.
    EXPECT_EQ(shown.row(11), "     The current setting is 2");
}

TEST(PreferencesWalk, KeyQuestionLayouts) {
    PrefsRig rig("{SPACE}{ENTER}");
    EXPECT_THROW(runPreferencesScreen(rig.state), EndOfInput);
    const char* mode[] = {"Which Mode of Time Entry/Display ?", "", "     [1]  Universal Time (UT)",
                          "     [2]  Local Civil Time (LT)", "", "     The current setting is 2", "",
                          "Press ENTER to accept or type in new default (1 or 2):"};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(rig.row(6 + i), mode[i]) << i;
    // Five blanks and the 23 characters of "The current setting is " put the digit in column 29.
    EXPECT_EQ(rig.attr(29, 11), 0x1E);  // the setting in yellow on blue

    PrefsRig map(toMonitor + "{ENTER}");
    EXPECT_THROW(runPreferencesScreen(map.state), EndOfInput);
    const char* maps[] = {"For global scan, full screen or split screen display ?", "",
                          "     [1]  Full screen flat map", "     [2]  Split screen flat map + criterion detail",
                          "     [3]  Split screen spherical map + criterion detail", "", "The current setting is 1", "",
                          "Press ENTER to accept or type in new default (1-3):"};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(map.row(6 + i), maps[i]) << i;

    // The x is neither taken nor echoed: the question still ends in its question mark and keeps
    // waiting.
    PrefsRig monitor(toMonitor + "x");
    EXPECT_THROW(runPreferencesScreen(monitor.state), EndOfInput);
    EXPECT_EQ(monitor.row(6), "Colour or Black & White Monitor   C/B ?");
    EXPECT_EQ(monitor.row(7), "");
}

TEST(PreferencesWalk, SummerTimeQuestionLayouts) {
    PrefsRig rig("{SPACE}{ENTER}{ENTER}");
    EXPECT_THROW(runPreferencesScreen(rig.state), EndOfInput);
    EXPECT_EQ(rig.row(6), "Currently Summer Time, if present, BEGINS on fourth Sunday of month 3.");
    EXPECT_EQ(rig.attr(1, 6), 0x17);   // grey
    // The words up to "BEGINS on " fill 45 columns, so the rule starts at 46.
    EXPECT_EQ(rig.attr(46, 6), 0x1E);  // the rule in yellow
    EXPECT_EQ(rig.row(7), "Answer the next 3 questions to set new START of Summer Time:");
    EXPECT_EQ(rig.attr(1, 7), 0x1C);
    EXPECT_EQ(rig.row(10), "1. In which MONTH do you want Summer Time to begin ?");
    EXPECT_EQ(rig.row(12), "The current setting is 3");
    EXPECT_EQ(rig.row(14), "Press ENTER to accept or type in new default (1 - 12):");

    PrefsRig day("{SPACE}{ENTER}{ENTER}{ENTER}");
    EXPECT_THROW(runPreferencesScreen(day.state), EndOfInput);
    // The heading with the old rule stays above all three questions; only the part from row 10
    // down changes.
    EXPECT_EQ(day.row(6), "Currently Summer Time, if present, BEGINS on fourth Sunday of month 3.");
    const char* days[] = {"2. On which DAY do you want Summer Time to begin ?", "", "      [0]   Specific date",
                          "      [1]   Sunday", "      [2]   Monday", "      [3]   Tuesday", "      [4]   Wednesday",
                          "      [5]   Thursday", "      [6]   Friday", "      [7]   Saturday", "",
                          "The current setting is Sunday", "", "Press ENTER to accept or type in new default (0 - 7):"};
    for (int i = 0; i < 14; ++i) EXPECT_EQ(day.row(10 + i), days[i]) << i;
    EXPECT_EQ(day.attr(7, 13), 0x17);  // the list in grey

    PrefsRig ordinal("{SPACE}{ENTER}{ENTER}{ENTER}{ENTER}");
    EXPECT_THROW(runPreferencesScreen(ordinal.state), EndOfInput);
    const char* ordinals[] = {"3. On which Sunday of the month do you want Summer Time to begin ?", "",
                              "      [0]   last", "      [1]   first", "      [2]   second", "      [3]   third",
                              "      [4]   fourth", "", "The current setting is fourth", "",
                              "Press ENTER to accept or type in new default  (0 - 4) :"};
    for (int i = 0; i < 11; ++i) EXPECT_EQ(ordinal.row(10 + i), ordinals[i]) << i;
    // The weekday question reached down to row 23 and this one ends on row 20, so the rest of the
    // longer text must have been wiped.
    for (int row = 21; row <= 24; ++row) EXPECT_EQ(ordinal.row(row), "") << row;  // the day list is gone

    // Five ENTER keys pass the city, the time mode and the three questions about the start, which
    // leads to the same questions for the end.
    PrefsRig end("{SPACE}" + repeat("{ENTER}", 5));
    EXPECT_THROW(runPreferencesScreen(end.state), EndOfInput);
    EXPECT_EQ(end.row(6), "Currently Summer Time, if present, ENDS on fourth Sunday of month 10.");
    EXPECT_EQ(end.row(7), "Answer the next 3 questions to set new END of Summer Time:");
    EXPECT_EQ(end.row(10), "1. In which MONTH do you want Summer Time to end ?");
}

TEST(PreferencesWalk, AFixedDateOffersTheDaysOfItsMonthFromOne) {
    struct Case {
        int year;
        const char* month;
        int days;
    };
    // The month lengths come from working.year, not from the clock's year: February has 29 days in
    // 2024 but 28 in 2100, as a century year not divisible by 400 is no leap year.
    const Case cases[] = {{1999, "2", 28}, {2024, "2", 29}, {2100, "2", 28}, {1999, "4", 30}, {1999, "1", 31}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.year) + "-" + c.month);
        const std::string toDate = std::string("{SPACE}{ENTER}{ENTER}") + c.month + "{ENTER}0{ENTER}";
        PrefsRig asked(toDate);
        asked.state.working.year = static_cast<std::int16_t>(c.year);
        EXPECT_THROW(runPreferencesScreen(asked.state), EndOfInput);
        EXPECT_EQ(asked.row(10), "3. On what DATE do you want Summer Time to begin ?");
        EXPECT_EQ(asked.row(12), "Enter a date  1-" + std::to_string(c.days) + ":");

        // One day more than the month has is refused, for example 29 in February 1999. The default
        // is then 1, not the 4 of the factory's fourth Sunday, since an ordinal means nothing as a
        // date.
        PrefsRig answered(toDate + std::to_string(c.days + 1) + "{ENTER}{ENTER}");  // refused, then the default
        answered.state.working.year = static_cast<std::int16_t>(c.year);
        EXPECT_THROW(runPreferencesScreen(answered.state), EndOfInput);  // at the end rule
        EXPECT_EQ(answered.state.prefs.summerStartWeekday, "Day");
        EXPECT_EQ(answered.state.prefs.summerStartOrdinal, 1);
    }
}

TEST(PreferencesWalk, ADayRuleChangedToAWeekdayOffersLast) {
    PrefsRig rig("{SPACE}{ENTER}{ENTER}{ENTER}1{ENTER}");
    rig.state.prefs.summerStartWeekday = "Day";
    rig.state.prefs.summerStartOrdinal = 15;
    // Date 15 is no ordinal between 0 and 4, so it is replaced by 0 as soon as the weekday is
    // chosen, before the third question is answered.
    EXPECT_THROW(runPreferencesScreen(rig.state), EndOfInput);
    EXPECT_EQ(rig.row(18), "The current setting is last");
    EXPECT_EQ(rig.state.prefs.summerStartWeekday, "Sunday");
    EXPECT_EQ(rig.state.prefs.summerStartOrdinal, 0);

    // A fixed date of the day question offers "Specific Date".
    PrefsRig shown("{SPACE}{ENTER}{ENTER}{ENTER}");
    shown.state.prefs.summerStartWeekday = "Day";
    shown.state.prefs.summerStartOrdinal = 15;
    EXPECT_THROW(runPreferencesScreen(shown.state), EndOfInput);
    // The offered day is worded "Specific Date" here, whereas the stored rule in the heading reads
    // "Day 15".
    EXPECT_EQ(shown.row(21), "The current setting is Specific Date");
    EXPECT_EQ(shown.row(6), "Currently Summer Time, if present, BEGINS on Day 15 of month 3.");
}

TEST(PreferencesWalk, EscKeepsTheAnswersSoFarAndWritesNothing) {
    // The script answers the city, the time mode and the three start questions, then leaves at the
    // month of the end rule. The end rule therefore keeps its factory values, and the question
    // about saving is not reached.
    PrefsRig rig("{SPACE}Mecca{ENTER}1" "4{ENTER}7{ENTER}2{ENTER}" "{ESC}");
    runPreferencesScreen(rig.state);
    EXPECT_EQ(rig.frontend.keysLeft(), 0u);
    const Preferences& p = rig.state.prefs;
    EXPECT_EQ(p.defaultCity, "MECCA");
    EXPECT_EQ(rig.state.site.name, "MECCA");
    EXPECT_EQ(p.timeMode, 1);
    EXPECT_EQ(p.summerStartMonth, 4);
    EXPECT_EQ(p.summerStartWeekday, "Saturday");
    EXPECT_EQ(p.summerStartOrdinal, 2);
    EXPECT_EQ(p.summerEndMonth, 10);
    EXPECT_EQ(p.summerEndWeekday, "Sunday");
    EXPECT_EQ(p.summerEndOrdinal, 4);
    EXPECT_FALSE(std::filesystem::exists(preferencesFileName));
}

TEST(PreferencesWalk, EscAtTheDateLeavesARealDay) {
    // The weekday becomes "Day" at once; its ordinal must then name a day.
    PrefsRig rig("{SPACE}{ENTER}{ENTER}{ENTER}0{ENTER}{ESC}");
    // Zero is a valid ordinal but no date, so it would be left behind if the walk changed only the
    // weekday before asking for the date.
    rig.state.prefs.summerStartOrdinal = 0;  // last Sunday
    runPreferencesScreen(rig.state);
    EXPECT_EQ(rig.state.prefs.summerStartWeekday, "Day");
    EXPECT_EQ(rig.state.prefs.summerStartOrdinal, 1);
}

// ---- The advanced walk ----------------------------------------------------

// ENTER at every question after the criterion one of a criterion without
// questions of its own: four scan values, three letters, the atmosphere.
const std::string restEntered = repeat("{ENTER}", 9);

TEST(AdvancedWalk, EveryAnswerIsStoredAndSaved) {
    // Choice 3 stores moment 5. The letters g, n and g need no ENTER: geocentric, no refraction,
    // geometric sunrise. The 0 after them already belongs to the temperature.
    PrefsRig rig("{SPACE}12{ENTER}3{ENTER}5{ENTER}1{ENTER}-90{ENTER}45{ENTER}gng0{ENTER}2000{ENTER}Y");
    runAdvancedScreen(rig.state);
    EXPECT_EQ(rig.frontend.keysLeft(), 0u);
    Preferences expected = factoryPreferences();
    expected.criterion = 12;
    expected.yallopMoment = 5;
    expected.scanLongitudeStep = 5;
    expected.scanLatitudeStep = 1;
    expected.scanLatitudeMin = -90;
    expected.scanLatitudeMax = 45;
    expected.topocentric = 0;
    // The choice G is kept as the letter 'T', so the key and the stored value differ here.
    expected.sunriseKind = 'T';
    expected.refraction = 0;
    expected.temperature = 0;
    expected.pressure = 2000;
    EXPECT_EQ(fileBytes(), asBytes(encodePreferences(expected, clockYear)));

    // The panel then shows them.
    EXPECT_THROW(runAdvancedScreen(rig.state), EndOfInput);
    EXPECT_EQ(rig.panelRow(6), "                        [applied when sun at -5 deg]");
    EXPECT_EQ(rig.panelRow(13), " [T]opocentric or [G]eocentric: G");
    EXPECT_EQ(rig.panelRow(14), " Correction for Refraction : No");
    EXPECT_EQ(rig.panelRow(15), " [A]pparent or [G]eometric sunrise/set: G");
}

TEST(AdvancedWalk, TheCriterionDecidesTheQuestionsThatFollow) {
    struct Case {
        const char* criterion;
        const char* next;  // row 8 of the next question
    };
    const Case cases[] = {
        {"9", "The current min moon altitude at sunset for moon sighting is 10.0"},
        {"12", "When should Yallop's criterion be applied..."},
        {"11", "When scanning globe for first crescent sighting,"},
        {"0", "When scanning globe for first crescent sighting,"},
        {"", "When scanning globe for first crescent sighting,"},  // ENTER keeps 8
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.criterion);
        // An empty criterion leaves just ENTER, which keeps 8. Criteria 9 and 12 put their own
        // questions in before the scan values; the others go straight on.
        PrefsRig rig(std::string("{SPACE}") + c.criterion + "{ENTER}");
        EXPECT_THROW(runAdvancedScreen(rig.state), EndOfInput);
        EXPECT_EQ(rig.row(8), c.next);
    }
}

TEST(AdvancedWalk, CriterionNineLimits) {
    PrefsRig rig("{SPACE}9{ENTER}12.5{ENTER}0.001{ENTER}" + restEntered + "N");
    runAdvancedScreen(rig.state);
    EXPECT_EQ(rig.frontend.keysLeft(), 0u);
    EXPECT_EQ(rig.state.prefs.criterion, 9);
    EXPECT_EQ(rig.state.prefs.rgoMinAltitude, 12.5);
    // Saved reals have 48 bits and 0.001 has no exact binary form, so the expected value needs the
    // same rounding. 12.5 is exact and needs none.
    EXPECT_EQ(rig.state.prefs.rgoMaxRelAzimuth, roundToReal48(0.001));

    // The stored lower limit is accepted again with ENTER; out-of-range
    // values are refused.
    PrefsRig again("{SPACE}{ENTER}0.5{ENTER}26{ENTER}{ENTER}0{ENTER}31{ENTER}{ENTER}" + restEntered + "N");
    again.state.prefs.criterion = 9;
    again.state.prefs.rgoMaxRelAzimuth = 0.001;
    runAdvancedScreen(again.state);
    EXPECT_EQ(again.frontend.keysLeft(), 0u);
    EXPECT_EQ(again.state.prefs.rgoMinAltitude, 10.0);
    EXPECT_EQ(again.state.prefs.rgoMaxRelAzimuth, roundToReal48(0.001));

    PrefsRig shown("{SPACE}9{ENTER}{ENTER}");
    EXPECT_THROW(runAdvancedScreen(shown.state), EndOfInput);
    EXPECT_EQ(shown.row(8), "The current max relative azimuth for earliest moon sighting is 0.200");
    EXPECT_EQ(shown.row(10), "Press ENTER to accept or type in new default (0.001-30):");
}

TEST(AdvancedWalk, YallopMoment) {
    struct Case {
        int stored;
        const char* answer;
        int moment;
        const char* offered;
    };
    // The choices 1, 2 and 3 stand for the stored moments 0, 1 and 5. An answer of 4 is refused,
    // and the 1 after it stores 0.
    const Case cases[] = {
        {0, "{ENTER}", 0, "1"}, {1, "{ENTER}", 1, "2"}, {5, "{ENTER}", 5, "3"},
        {0, "2{ENTER}", 1, "1"}, {0, "3{ENTER}", 5, "1"}, {1, "4{ENTER}1{ENTER}", 0, "2"},
        {7, "{ENTER}", 0, "1"},  // a damaged moment is offered as sunset
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.stored) + c.answer);
        PrefsRig rig(std::string("{SPACE}12{ENTER}") + c.answer + restEntered + "N");
        rig.state.prefs.yallopMoment = static_cast<std::uint8_t>(c.stored);
        runAdvancedScreen(rig.state);
        EXPECT_EQ(rig.frontend.keysLeft(), 0u);
        EXPECT_EQ(rig.state.prefs.yallopMoment, c.moment);

        // A second rig stops at the question itself, because the first one has run through the
        // walk and no longer shows what was offered.
        PrefsRig shown("{SPACE}12{ENTER}");
        shown.state.prefs.yallopMoment = static_cast<std::uint8_t>(c.stored);
        EXPECT_THROW(runAdvancedScreen(shown.state), EndOfInput);
        EXPECT_EQ(shown.row(14), std::string("The current setting is ") + c.offered);
    }
}

TEST(AdvancedWalk, QuestionLayouts) {
    PrefsRig rig("{SPACE}");
    EXPECT_THROW(runAdvancedScreen(rig.state), EndOfInput);
    EXPECT_EQ(rig.row(6), "");
    EXPECT_EQ(rig.row(7), "WHICH NEW MOON VISIBILITY CRITERION DO YOU WANT TO USE ?");
    EXPECT_EQ(rig.row(9), " 0. Babylonian....................Age>24 hrs & Lag>48 mins");
    // Criterion n is listed on row 9 + n, so 7 is on row 16 and 12 on row 21.
    EXPECT_EQ(rig.row(16), " 7. Ilyas_B.......................[Lag, Latitude]");
    EXPECT_EQ(rig.row(21), "12. Yallop 1997-8.................[Alt, Crescent Width]");
    EXPECT_EQ(rig.row(22), "");
    EXPECT_EQ(rig.row(23), "The current choice is 8");
    EXPECT_EQ(rig.row(24), "Press ENTER to accept or type in new default (0-12):");

    PrefsRig step("{SPACE}{ENTER}");
    EXPECT_THROW(runAdvancedScreen(step.state), EndOfInput);
    const char* steps[] = {"When scanning globe for first crescent sighting,",
                           "what should be the INTERVAL between successive LONGITUDES ?", "",
                           "The current setting is 2 deg", "",
                           "Use low values such as 1 deg for fast machines eg Pentium",
                           "Use higher values eg 2-5 for slower machines", "Low values are slower but more accurate", "",
                           "Press ENTER to accept or type in new default (1-5):"};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(step.row(8 + i), steps[i]) << i;
    // The list of criteria began on row 7, which must be blank now that this question starts on
    // row 8.
    for (int row = 1; row <= 7; ++row) EXPECT_EQ(step.row(row), "") << row;

    // The three ENTER keys pass the criterion and the two intervals.
    PrefsRig latitude("{SPACE}{ENTER}{ENTER}{ENTER}");
    EXPECT_THROW(runAdvancedScreen(latitude.state), EndOfInput);
    const char* limits[] = {"When scanning globe for first crescent sighting,",
                            "what should be the LOWER limit of LATITUDE ?", "", "The current setting is -60 deg", "",
                            "Press ENTER to accept or type in new default (-90 to -30):"};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(latitude.row(8 + i), limits[i]) << i;

    // Six ENTER keys pass the criterion, the four scan values and the topocentric question.
    PrefsRig letter("{SPACE}" + repeat("{ENTER}", 6));
    EXPECT_THROW(runAdvancedScreen(letter.state), EndOfInput);
    const char* refraction[] = {"Correction for Refraction?", "", "The current setting is: Yes", "",
                                "Press ENTER to accept or press Y/N"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(letter.row(8 + i), refraction[i]) << i;

    PrefsRig yallop("{SPACE}12{ENTER}");
    EXPECT_THROW(runAdvancedScreen(yallop.state), EndOfInput);
    EXPECT_EQ(yallop.row(11), "    [2] At \"best time\" i.e. sunset + (4/9) * moonset lag");

    // Nine ENTER keys lead to the last question: the criterion, four scan values, three letters
    // and the temperature come before it.
    PrefsRig pressure("{SPACE}" + repeat("{ENTER}", 9));
    EXPECT_THROW(runAdvancedScreen(pressure.state), EndOfInput);
    EXPECT_EQ(pressure.row(8), "Atmospheric Pressure in millibars used for calculating refraction:");
    EXPECT_EQ(pressure.row(10), "The current setting is 1010 millibars");
    EXPECT_EQ(pressure.row(12), "Press ENTER to accept or type in new default (500 to 2000):");
}

TEST(AdvancedWalk, OutOfRangeAnswersAreAskedAgain) {
    PrefsRig warned("{SPACE}{ENTER}7{ENTER}");
    EXPECT_THROW(runAdvancedScreen(warned.state), EndOfInput);
    EXPECT_TRUE(warned.shows("Number is outside the range, try again"));

    // Limits are tried from both sides. The longitude step refuses 0 and 6 and takes 3; the lower
    // latitude refuses -91 and -29 and takes -30; the upper one refuses 29 and 91, and ENTER keeps
    // 60. After the letters, where x is ignored, 51 is refused and 50 taken, then 499 and 2001 are
    // refused and 500 taken.
    PrefsRig rig("{SPACE}13{ENTER}{ENTER}0{ENTER}6{ENTER}3{ENTER}{ENTER}-91{ENTER}-29{ENTER}-30{ENTER}29{ENTER}91{ENTER}"
                 "{ENTER}xTYA51{ENTER}50{ENTER}499{ENTER}2001{ENTER}500{ENTER}N");
    runAdvancedScreen(rig.state);
    EXPECT_EQ(rig.frontend.keysLeft(), 0u);
    const Preferences& p = rig.state.prefs;
    EXPECT_EQ(p.criterion, 8);
    EXPECT_EQ(p.scanLongitudeStep, 3);
    EXPECT_EQ(p.scanLatitudeStep, 2);
    EXPECT_EQ(p.scanLatitudeMin, -30);
    EXPECT_EQ(p.scanLatitudeMax, 60);
    EXPECT_EQ(p.temperature, 50);
    EXPECT_EQ(p.pressure, 500);
    EXPECT_FALSE(std::filesystem::exists(preferencesFileName));
}

TEST(AdvancedWalk, EscEndsTheWalkAndWritesNothing) {
    // ESC comes at the latitude interval, so the criterion and the longitude interval are new
    // while this one keeps its 2.
    PrefsRig rig("{SPACE}3{ENTER}4{ENTER}{ESC}");
    runAdvancedScreen(rig.state);
    EXPECT_EQ(rig.frontend.keysLeft(), 0u);
    EXPECT_EQ(rig.state.prefs.criterion, 3);
    EXPECT_EQ(rig.state.prefs.scanLongitudeStep, 4);
    EXPECT_EQ(rig.state.prefs.scanLatitudeStep, 2);
    EXPECT_FALSE(std::filesystem::exists(preferencesFileName));
}

// ---- The program ------------------------------------------------------------

int runLunovis(const std::string& keys, const std::string& screen) {
    // The keys stand between single quotes for the shell and so must not contain one themselves.
    // The fixed clock gives the year 2026 that the saved bytes are checked for, and the output
    // files land in the current directory.
    const std::string command = std::string(LUNOVIS_BINARY) +
                                " --frontend=headless --clock=2026-12-22T10:11:12 --keys='" + keys +
                                "' --screen=" + screen + " </dev/null >out.txt 2>err.txt";
    const int status = std::system(command.c_str());
    // A run that did not end normally gives -1, which cannot be mistaken for an exit code.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The text between the panel's frame characters on a screen row.
std::string panelText(const std::vector<std::string>& screen, int row) {
    const std::string& line = screen.at(static_cast<std::size_t>(row - 1));
    // The screen file is UTF-8, where the frame character takes three bytes, unlike the single
    // byte 0xB0 in a console cell. Positions are therefore found by searching and not by counting
    // columns.
    const std::string shade = "\u2591";
    const std::size_t left = line.find(shade);
    const std::size_t right = line.rfind(shade);
    // A row without a frame, or with just one frame character, has no inside and gives an empty
    // text.
    if (left == std::string::npos || right <= left) return {};
    std::string text = line.substr(left + shade.size(), right - left - shade.size());
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

TEST(PreferenceScreensProgram, ChangesEverySettingAndShowsThemAfterARestart) {
    test::ScratchDirectory dir;
    const std::string preferences = "8{SPACE}Mecca{ENTER}1" "4{ENTER}0{ENTER}15{ENTER}" "9{ENTER}7{ENTER}2{ENTER}" "b3Y";
    const std::string advanced = "9{SPACE}12{ENTER}3{ENTER}5{ENTER}1{ENTER}-90{ENTER}45{ENTER}gng0{ENTER}2000{ENTER}Y";
    // One run changes both groups: 8 and 9 open the two screens, and X ends the program.
    ASSERT_EQ(runLunovis("{SPACE}" + preferences + advanced + "X", "end.txt"), 0);

    const Bytes bytes = fileBytes();
    ASSERT_EQ(bytes.size(), 80u);
    // Texts are stored with their length in front, here 5 for "MECCA".
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 6), (Bytes{5, 'M', 'E', 'C', 'C', 'A'}));
    // The shift binds tighter than the bitwise or, so the low byte comes first: 0xEA and 0x07 give
    // 2026.
    EXPECT_EQ(bytes[16] | bytes[17] << 8, 2026);
    // Both months come first and then both ordinals: start month 4, end month 9, date 15 and the
    // second Saturday.
    EXPECT_EQ(Bytes(bytes.begin() + 18, bytes.begin() + 22), (Bytes{4, 9, 15, 2}));
    EXPECT_EQ(Bytes(bytes.begin() + 22, bytes.begin() + 26), (Bytes{3, 'D', 'a', 'y'}));
    EXPECT_EQ(Bytes(bytes.begin() + 32, bytes.begin() + 41), (Bytes{8, 'S', 'a', 't', 'u', 'r', 'd', 'a', 'y'}));
    EXPECT_EQ(bytes[42], 1);    // UT
    EXPECT_EQ(bytes[43], 'B');
    EXPECT_EQ(Bytes(bytes.begin() + 64, bytes.begin() + 67), (Bytes{12, 5, 1}));
    // The limits are signed 16-bit numbers with the low byte first, so -90 is 0xFFA6 and is stored
    // as A6 FF.
    EXPECT_EQ(Bytes(bytes.begin() + 67, bytes.begin() + 71), (Bytes{0xA6, 0xFF, 45, 0}));  // -90, 45
    // After the two correction switches come map type 2, the sunrise letter, temperature 0 and
    // pressure 2000, which is 0x07D0, both in two bytes, and last the moment 5.
    EXPECT_EQ(Bytes(bytes.begin() + 71, bytes.begin() + 80), (Bytes{0, 0, 2, 'T', 0, 0, 0xD0, 0x07, 5}));

    // A new process in the same directory has nothing but the saved file to take these settings
    // from. The keys end at the panel, and the run must still finish with 0.
    ASSERT_EQ(runLunovis("{SPACE}8", "prefs.txt"), 0);
    const auto prefs = test::fileLines("prefs.txt");
    ASSERT_EQ(prefs.size(), 25u);
    // These are screen rows, three more than the row numbers of panelRow.
    EXPECT_EQ(panelText(prefs, 7), " Default City: MECCA");
    EXPECT_EQ(panelText(prefs, 9), " Mode of time entry/display: Universal Time (UT)");
    EXPECT_EQ(panelText(prefs, 11), " Summer Time, if present, begins on Day 15 of month 4");
    EXPECT_EQ(panelText(prefs, 12), "                          ends on second Saturday of month 9");
    EXPECT_EQ(panelText(prefs, 14), " Monitor Type: Black & White");
    EXPECT_EQ(panelText(prefs, 16), " Map Type: Split screen spherical map showing criterion detail");

    ASSERT_EQ(runLunovis("{SPACE}9", "advanced.txt"), 0);
    const auto adv = test::fileLines("advanced.txt");
    ASSERT_EQ(adv.size(), 25u);
    const char* rows[] = {" Visibility Criterion:  12 (Yallop...........[Alt, Crescent width])",
                          "                        [applied when sun at -5 deg]",
                          "",
                          " During scan, interval between longitudes:  5 deg",
                          " During scan, interval between latitudes:   1 deg",
                          " During scan, lower limit of latitude:     -90 deg",
                          " During scan, upper limit of latitude:      45 deg",
                          "",
                          " [T]opocentric or [G]eocentric: G",
                          " Correction for Refraction : No",
                          " [A]pparent or [G]eometric sunrise/set: G",
                          " Atmospheric Temperature: 0 Celsius",
                          " Atmospheric Pressure: 2000 millibars"};
    // The rows begin at screen row 8, which is text-window row 5, and the thirteen of them include
    // the empty one between the scan values and the corrections.
    for (int i = 0; i < 13; ++i) EXPECT_EQ(panelText(adv, 8 + i), rows[i]) << i;
}

}  // namespace
}  // namespace lunovis
