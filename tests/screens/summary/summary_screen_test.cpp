// The summary tables end to end: through the place and date dialogs to the
// header and its four pages, the keys that turn pages and step the moment,
// and the values shown held to the astronomical functions and to the
// independent reference ephemeris.
#include "summary/summary_screen.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "program/state.h"
#include "astro/coordinates.h"
#include "astro/moon.h"
#include "astro/phases.h"
#include "astro/riseset.h"
#include "base/calendar.h"
#include "ui/format.h"
#include "app/mainmenu.h"
#include "screens/summary/summary_rig.h"
#include "support/reference_fixture.h"
#include "visibility/sighting.h"

namespace lunovis {
namespace {

using test::SummaryMoment;
using test::SummaryPlace;
using test::SummaryRig;

constexpr double degreesPerRadian = 1 / radiansPerDegree;
const SummaryPlace london{51.5, -0.1, 0};
const SummaryPlace mecca{21.4225, 39.8262, 3};

const std::string shade = "\xE2\x96\x91";  // the frame's light shade, as UTF-8

// A screen row as Rig::row gives it, from an ASCII picture of the summary:
// the frame's cell at each end.
std::string framed(const std::string& inside) { return shade + inside + shade; }
// A row of the summary's 77 columns: the text and blanks after it.
std::string padded(const std::string& text) { return framed(text + std::string(77 - text.size(), ' ')); }

TEST(SummaryScreen, RunsFromMenuEntryOneWithAPlaceEnteredByHand) {
    test::ScratchDirectory dir;
    test::Rig rig("{SPACE}1" + test::summaryKeys(london, {2000, 1, 6, 18, 0, 0}));
    try {
        runProgram(rig.state);
        FAIL() << "the summary should be waiting for a key";
    } catch (const platform::EndOfInput&) {
    }
    const std::vector<std::string> expected = {
        "",
        framed(" Xanadu 51:30N 0:06W TZ:0.0 Ht:0m JD:2451549.5              Topo   Refrac ON "),
        framed(" Mag Dec:  MAGMODEL.DAT file not found             Date:    Thu 6 Jan  2000  "),
        framed(" Delta T (TD-UT):     0h   01m 06s approx          Time:    18h  00m 00s LT  "),
        framed(" Apparent Sunrise:    8h   05m 06s LT   Apparent Sunset:    16h  07m 06s LT  "),
    };
    for (int row = 2; row <= 5; ++row) EXPECT_EQ(rig.row(row), expected[static_cast<std::size_t>(row - 1)]);
    EXPECT_EQ(rig.row(19), framed(" New Moon:            6  Jan  2000      JDE: 2451550.2602   18h  14m 45s TD  "));
    EXPECT_EQ(rig.row(24),
              framed("ENTER:More [H]elp +/-:\xC2\xB1Month DEL/INS:\xC2\xB1" "Day END/HOME:\xC2\xB1Hr DN/UP:\xC2\xB1Min SPACE:Menu "));
}

TEST(SummaryScreen, HeaderAndPagesAreLaidOutColumnForColumn) {
    SummaryRig s(london, {2000, 1, 8, 12, 0, 0});
    ASSERT_TRUE(s.run());
    const std::vector<std::string> screen = {
        "",
        " Xanadu 51:30N 0:06W TZ:0.0 Ht:0m JD:2451551.5              Topo   Refrac ON ",
        " Mag Dec:  MAGMODEL.DAT file not found             Date:    Sat 8 Jan  2000  ",
        " Delta T (TD-UT):     0h   01m 06s approx          Time:    12h  00m 00s LT  ",
        " Apparent Sunrise:    8h   04m 19s LT   Apparent Sunset:    16h  09m 40s LT  ",
    };
    for (int row = 2; row <= 5; ++row) EXPECT_EQ(s.rig.row(row), framed(screen[static_cast<std::size_t>(row - 1)]));
    // Separators, the page label written into the first, and the key bar.
    for (int row : {6, 14, 18, 23}) EXPECT_EQ(s.at(1, row, 1), "\xC4") << row;
    EXPECT_EQ(s.at(38, 6, 6), "1 of 4");
    EXPECT_EQ(s.attr(38, 6), platform::Green);
    EXPECT_EQ(s.at(1, 7, 10), " Moon Alt:");
    EXPECT_EQ(s.at(40, 7, 10), " Moon Azi:");
    EXPECT_EQ(s.at(1, 8, 10), " Moon Dec:");
    EXPECT_EQ(s.at(40, 8, 9), " Moon RA:");
    EXPECT_EQ(s.at(1, 12, 12), " Elongation:");
    EXPECT_EQ(s.at(40, 12, 10), " Moon Age:");
    EXPECT_EQ(s.at(1, 13, 7), " Phase:");
    EXPECT_EQ(s.at(40, 13, 11), " Semi-Diam:");
    // The header's "Time:" marks page 1's instant.
    EXPECT_EQ(s.attr(52, 4), platform::LightRed);
    EXPECT_EQ(s.attr(50, 5), platform::White);
    // Labels white, values light grey, sexagesimal values yellow.
    EXPECT_EQ(s.attr(2, 7), platform::White);
    EXPECT_EQ(s.attr(17, 7), platform::LightGrey);
    EXPECT_EQ(s.attr(24, 7), platform::Yellow);
    EXPECT_EQ(s.at(1, 15, 12), " Moon Rise: ");
    EXPECT_EQ(s.at(40, 15, 9), " Azimuth:");
    EXPECT_EQ(s.at(1, 17, 18), " Sunrise-Moonrise:");
    EXPECT_EQ(s.at(40, 17, 16), " Sunset-Moonset:");
    EXPECT_EQ(s.at(1, 20, 11), " Full Moon:");
    EXPECT_EQ(s.at(1, 21, 9), " Perigee:");
    EXPECT_EQ(s.at(1, 22, 8), " Apogee:");
    EXPECT_EQ(s.rig.machine.console.cursorColumn(), 78);
    EXPECT_EQ(s.rig.machine.console.cursorRow(), 24);
}

// The Moon and the Sun from the functions themselves, for the moment the
// summary shows.
struct Expected {
    explicit Expected(const State& state)
        : place(placeOf(state.site)), position(positionSettingsOf(positionModelOf(state.prefs), state.working.year)) {
        const InstantTimes& t = state.times;
        const MoonPosition moon = moonPosition(t.dayNumber, t.universalTime);
        const EquatorialPosition p = moonEquatorial(dateFrame(t.dayNumber), place, position, moon, t.universalTime);
        moonDeclination = p.declination * degreesPerRadian;
        moonRightAscension = p.rightAscension * degreesPerRadian / 15;
        const HorizontalPosition h = equatorialToHorizontal(place, position, t.dayNumber, moonDeclination,
                                                            moonRightAscension * 15, t.zoneTime, 0);
        moonAltitude = h.altitude;
        moonAzimuth = h.azimuth;
        distance = moon.distanceKm;
    }
    Place place;
    PositionSettings position;
    double moonDeclination, moonRightAscension, moonAltitude, moonAzimuth, distance;
};

TEST(SummaryScreen, PageValuesAreThoseOfTheFunctions) {
    SummaryRig s(mecca, {2000, 1, 8, 20, 15, 30}, "{ENTER}{ENTER}");
    ASSERT_TRUE(s.run());
    // Back on page 1 after the run: the moment's values.
    SummaryRig first(mecca, {2000, 1, 8, 20, 15, 30});
    ASSERT_TRUE(first.run());
    const Expected e(first.rig.state);
    EXPECT_EQ(first.at(13, 7, 8), fixedText(e.moonAltitude, 8, 3));
    EXPECT_EQ(first.at(51, 7, 8), fixedText(e.moonAzimuth, 8, 3));
    EXPECT_EQ(first.at(13, 8, 8), fixedText(e.moonDeclination, 8, 3));
    EXPECT_EQ(first.at(51, 8, 8), fixedText(e.moonRightAscension, 8, 3));
    EXPECT_NE(first.rig.row(13).find("Distance:" + fixedText(e.distance, 0, 2) + "km"), std::string::npos);

    // Page 2: the evening data at sunset.
    SummaryRig second(mecca, {2000, 1, 8, 20, 15, 30}, "{ENTER}");
    ASSERT_TRUE(second.run());
    const State& at = second.rig.state;
    const EveningContext evening =
        eveningContextOf(at.site, observingOptionsOf(at.prefs), at.times, 2000,
                         lunarPhases(phaseDecimalYear(2000, 1, 8), LunationMode::current, at.times.dayNumber, 15)
                             .newMoon.dayNumber);
    const EveningSummary sunset = computeEveningSummary(evening, sunRiseSet(evening.sky, 2));
    EXPECT_EQ(second.at(13, 9, 8), fixedText(sunset.moonAltitude, 8, 3));
    EXPECT_EQ(second.at(51, 9, 8), fixedText(sunset.moonAzimuth, 8, 3));
    EXPECT_EQ(second.at(13, 10, 8), fixedText(sunset.sunAltitude, 8, 3));
    EXPECT_EQ(second.at(51, 11, 8), fixedText(sunset.moonAzimuth - sunset.sunAzimuth, 8, 3));
    EXPECT_EQ(second.at(13, 12, 8), fixedText(sunset.atSunset.elongation * degreesPerRadian, 8, 3));
    EXPECT_NE(second.rig.row(12).find(fixedText(sunset.atSunset.moonAge * 24, 0, 2) + "h"), std::string::npos);

    // Page 3 (ENTER twice): the instant of the Sun 5 degrees down.
    const State& state = s.rig.state;
    RiseSetContext sky{state.times.dayNumber, e.place, e.position, TimeMode::local, 0, SunsetKind::apparent};
    const SunDepression fiveDown = sunDepressionTime(sky, 2);
    ASSERT_EQ(fiveDown.status, risesAndSets);
    EXPECT_EQ(s.at(38, 6, 6), "3 of 4");
    EXPECT_NEAR(s.timeAt(61, 7), fiveDown.zoneTime, 1 / 3600.0);
    EXPECT_EQ(s.at(74, 7, 2), "LT");
    // The header's sunrise and sunset, apparent, in local time.
    const SunRiseSet sun = sunRiseSet(sky, 2);
    EXPECT_NEAR(s.timeAt(23, 5), sun.sunriseZoneTime, 1 / 3600.0);
    EXPECT_NEAR(s.timeAt(61, 5), sun.sunsetZoneTime, 1 / 3600.0);
}

// Hours of a program time against a reference UT, wrapped to the day, in
// minutes.
double minutesBetween(double programUt, double referenceUt) {
    return test::wrapped(programUt, referenceUt, 24) * 60;
}

TEST(SummaryScreen, RiseAndSetAgreeWithTheReferenceEphemeris) {
    constexpr double tolerance = 2.0;  // minutes
    constexpr double midnightMargin = 1.5;
    int compared = 0;
    const test::Rows& rows = test::referenceRows("RISE");
    for (std::size_t i = 0; i < rows.size(); i += 9) {
        const auto& row = rows[i];
        if (row[1] == "Tromso") continue;  // polar summer and winter have their own tests
        SCOPED_TRACE(test::joined(row));
        const int zone = std::stoi(row[4]);
        SummaryRig s({test::number(row[2]), test::number(row[3]), zone},
                     {std::stoi(row[5]), std::stoi(row[6]), std::stoi(row[7]), 12, 0, 0});
        ASSERT_TRUE(s.run());
        const auto check = [&](const std::string& field, double shownLocal, bool moon) {
            if (field == "none" || field == "two") return;
            const double reference = test::number(field);
            if (moon && (reference + zone < midnightMargin || reference + zone > 24 - midnightMargin)) return;
            EXPECT_NEAR(minutesBetween(shownLocal - zone, reference), 0, tolerance);
            ++compared;
        };
        check(row[9], s.timeAt(23, 5), false);
        check(row[10], s.timeAt(61, 5), false);
        if (row[11] != "0") continue;
        check(row[12], s.timeAt(23, 15), true);
        check(row[13], s.timeAt(23, 16), true);
    }
    EXPECT_GT(compared, 150);
}

TEST(SummaryScreen, NewAndFullMoonAgreeWithTheReferenceEphemeris) {
    constexpr double tolerance = 1.0;  // minutes
    const test::Rows& rows = test::referenceRows("PHASE");
    const auto jde = [](const std::vector<std::string>& row) { return test::number(row[2]); };
    int compared = 0;
    for (std::size_t i = 0; i < rows.size(); i += 3) {
        if (rows[i][1] != "new") continue;
        // The full moon of the same lunation, when the reference has it.
        const std::vector<std::string>* full = nullptr;
        for (const auto& row : rows)
            if (row[1] == "full" && jde(row) > jde(rows[i]) && jde(row) < jde(rows[i]) + 16) full = &row;
        if (!full) continue;
        SCOPED_TRACE(test::joined(rows[i]));
        // Three days after the new moon, at Greenwich.
        const CalendarDate date = dayNumberToDate(jde(rows[i]) - 2415020 + 3);
        SummaryRig s({51.4769, 0, 0}, {static_cast<int>(date.year), static_cast<int>(date.month), date.day, 12, 0, 0});
        ASSERT_TRUE(s.run());
        for (const auto& [row, phase] : {std::pair{19, &rows[i]}, std::pair{20, full}}) {
            const double shownJde = std::stod(s.at(46, row, 12));
            EXPECT_NEAR((shownJde - jde(*phase)) * 1440, 0, tolerance) << row;
            const double shownTime = s.timeAt(61, row);
            const double reference = std::fmod(jde(*phase) + 0.5, 1.0) * 24;
            EXPECT_NEAR(minutesBetween(shownTime, reference), 0, tolerance) << row;
        }
        ++compared;
    }
    EXPECT_GT(compared, 10);
}

// The age and the phases shown are those of the lunation the date lies in:
// a waxing Moon counts from the new moon before it, a waning one towards the
// new moon after it.
TEST(SummaryScreen, TheMoonsAgeCountsFromTheNearestNewMoon) {
    struct Case {
        SummaryMoment moment;
        std::string age, newMoon, fullMoon;
    };
    const Case cases[] = {
        {{2024, 3, 19, 12, 0, 0}, " Moon Age:  219.00h  9D   03H 00M", " New Moon:            10 Mar  2024      JDE: 2460379.8761   9h   01m 32s TD  ",
         " Full Moon:           25 Mar  2024"},
        {{2024, 4, 5, 12, 0, 0}, " Moon Age:  -78.35h -3D   06H 21M", " New Moon:            8  Apr  2024", " Full Moon:           23 Apr  2024"},
        // Full moon at midnight: the new moon before is nearer to the moment
        // than the next, though not to the evening.
        {{2000, 1, 21, 0, 0, 0}, " Moon Age:  341.77h  14D  05H 46M", " New Moon:            6  Jan  2000", " Full Moon:           21 Jan  2000"},
    };
    for (const Case& c : cases) {
        SummaryRig s(london, c.moment);
        ASSERT_TRUE(s.run());
        EXPECT_TRUE(s.shows(40, 12, c.age)) << s.rig.row(12);
        EXPECT_TRUE(s.shows(1, 19, c.newMoon)) << s.rig.row(19);
        EXPECT_TRUE(s.shows(1, 20, c.fullMoon)) << s.rig.row(20);
    }
}

TEST(SummaryScreen, EnterTurnsThePagesAndComesBackToTheFirst) {
    const std::vector<std::string> labels = {"1 of 4", "2 of 4", "3 of 4", "4 of 4", "1 of 4"};
    std::string keys;
    for (const std::string& label : labels) {
        SummaryRig s(london, {2000, 1, 8, 12, 0, 0}, keys);
        ASSERT_TRUE(s.run());
        EXPECT_EQ(s.at(38, 6, 6), label) << keys;
        keys += "{ENTER}";
    }
}

TEST(SummaryScreen, EachPageHasItsTitleAndMarksItsInstant) {
    struct Case {
        std::string keys;
        std::string title;
        platform::Colour time, sunset;
    };
    const std::vector<Case> cases = {
        {"{ENTER}", " AT APPARENT SUNSET> ", platform::White, platform::LightRed},
        {"{ENTER}{ENTER}", " WHEN SUN IS ~5\xC2\xB0 BELOW HORIZON>  ", platform::White, platform::White},
        {"{ENTER}{ENTER}{ENTER}", " HIJRI CALENDAR DATA>", platform::White, platform::White},
    };
    for (const Case& c : cases) {
        SummaryRig s(london, {2000, 1, 8, 12, 0, 0}, c.keys);
        ASSERT_TRUE(s.run());
        EXPECT_EQ(s.rig.row(7).substr(shade.size(), c.title.size()), c.title);
        EXPECT_EQ(s.attr(1, 7), platform::LightGreen);
        EXPECT_EQ(s.attr(52, 4), c.time) << c.keys;
        EXPECT_EQ(s.attr(50, 5), c.sunset) << c.keys;
    }
}

TEST(SummaryScreen, PageTwoGivesTheVerdictOfTheCriterion) {
    SummaryRig s(london, {2000, 1, 8, 12, 0, 0}, "{ENTER}");
    ASSERT_TRUE(s.run());
    EXPECT_EQ(s.rig.row(8), framed(" New Moon Visibility (Ilyas_C)          Should be visible                    "));
    EXPECT_EQ(s.attr(22, 8), platform::LightGrey);
    EXPECT_EQ(s.attr(41, 8), platform::LightRed);

    // Criterion 9 names its altitude.  Before the conjunction the Moon is
    // not new; the evening after, the crescent is too low.
    for (const auto& [day, text] : {std::pair{6, "Moon not new"}, std::pair{7, "Not visible "}}) {
        SummaryRig rgo(london, {2000, 1, day, 12, 0, 0}, "{ENTER}");
        rgo.rig.state.prefs.criterion = rgoCriterion;
        ASSERT_TRUE(rgo.run());
        EXPECT_EQ(rgo.at(1, 8, 38), " New Moon Visibility (RGO67:Alt>10.0) ");
        EXPECT_EQ(rgo.at(41, 8, 12), text);
        EXPECT_EQ(rgo.attr(41, 8), platform::Cyan);
    }

    // Yallop completes its label with q.
    SummaryRig yallop(london, {2000, 1, 8, 12, 0, 0}, "{ENTER}");
    yallop.rig.state.prefs.criterion = yallopCriterion;
    ASSERT_TRUE(yallop.run());
    const State& state = yallop.rig.state;
    const NewMoonVerdict verdict = newMoonVerdict(
        yallopCriterion,
        eveningContextOf(state.site, observingOptionsOf(state.prefs), state.times, 2000,
                         state.summary.phases.newMoon.dayNumber),
        state.summary.evening.atSunset.moonAge);
    ASSERT_FALSE(verdict.labelCompletion.empty());
    EXPECT_EQ(yallop.at(1, 8, 31 + verdict.labelCompletion.size()),
              " New Moon Visibility (Yallop/SS" + verdict.labelCompletion);
    EXPECT_EQ(yallop.at(41, 8, verdict.text.size()), verdict.text);
}

TEST(SummaryScreen, PlusStepsOneLunationAndRecomputesEverything) {
    SummaryRig s(london, {2000, 1, 6, 18, 0, 0}, "+");
    ASSERT_TRUE(s.run());
    EXPECT_TRUE(s.shows(50, 3, "  Date:    Sat 5 Feb  2000"));
    EXPECT_TRUE(s.shows(52, 4, "Time:    6h   44m 03s LT"));
    EXPECT_TRUE(s.shows(1, 19, " New Moon:            5  Feb  2000"));
    EXPECT_EQ(s.rig.state.times.dayNumber, dateToDayNumber(2000, 2, 5));
    // "=" is "+", "-" goes back.
    SummaryRig back(london, {2000, 1, 6, 18, 0, 0}, "=-");
    ASSERT_TRUE(back.run());
    EXPECT_TRUE(back.shows(50, 3, "  Date:    Thu 6 Jan  2000"));
    EXPECT_TRUE(back.shows(52, 4, "Time:    18h  00m 00s LT"));
}

TEST(SummaryScreen, TheCursorKeysStepTheMoment) {
    struct Case {
        std::string keys;
        std::string date;
        std::string time;
    };
    const std::vector<Case> cases = {
        {"{HOME}", "Wed 5 Jan  2000", "23h  30m 00s"},
        {"{END}", "Thu 6 Jan  2000", "1h   30m 00s"},
        {"{PGUP}", "Thu 6 Jan  2000", "0h   29m 00s"},
        {"{PGDN}{PGDN}", "Thu 6 Jan  2000", "0h   32m 00s"},
        {"{DEL}", "Fri 7 Jan  2000", "0h   30m 00s"},
        {"{INS}{INS}", "Tue 4 Jan  2000", "0h   30m 00s"},
        {"x{F2}", "Thu 6 Jan  2000", "0h   30m 00s"},
    };
    for (const Case& c : cases) {
        SummaryRig s(london, {2000, 1, 6, 0, 30, 0}, c.keys);
        ASSERT_TRUE(s.run());
        EXPECT_EQ(s.at(61, 3, 15), c.date) << c.keys;
        EXPECT_EQ(s.at(61, 4, 12), c.time) << c.keys;
    }
}

TEST(SummaryScreen, EscOrSpaceLeaveAndTheMomentBecomesTheDefault) {
    for (const char* key : {"{ESC}", "{SPACE}"}) {
        SummaryRig s(london, {2000, 1, 6, 0, 30, 0}, std::string("{HOME}") + key);
        EXPECT_FALSE(s.run()) << key;
        const WorkingDateTime& w = s.rig.state.working;
        EXPECT_EQ(w.defaultDay, 5);
        EXPECT_EQ(w.defaultHour, 23);
        EXPECT_EQ(w.defaultMinute, 30);
    }
    // ESC at the place prompt returns before anything is computed.
    test::ScratchDirectory dir;
    test::Rig rig("{ESC}");
    applyFactoryDefaults(rig.state);
    runSummary(rig.state);
    EXPECT_EQ(rig.state.summary.phases.newMoon.dayNumber, 0);  // nothing computed
}

TEST(SummaryScreen, EscInTheDateDialogGoesOnWithTheMomentSoFar) {
    test::ScratchDirectory dir;
    test::Rig rig("Xanadu{ENTER}" + test::placeDataKeys(london) + "2000{ENTER}{ESC}");
    applyFactoryDefaults(rig.state);
    rig.state.working.defaultMonth = 3;
    rig.state.working.defaultDay = 6;
    test::prepareDialogScreen(rig.state);
    EXPECT_THROW(runSummary(rig.state), platform::EndOfInput);
    EXPECT_EQ(test::textAt(rig.machine.console, 62, 3, 15), "Mon 6 Mar  2000");
}

TEST(SummaryScreen, UniversalTimeModeMarksEveryTimeUt) {
    SummaryRig s(mecca, {2000, 1, 8, 12, 0, 0}, "{ENTER}{ENTER}");
    s.rig.state.prefs.timeMode = 1;
    ASSERT_TRUE(s.run());
    EXPECT_EQ(s.at(73, 4, 3), " UT");
    EXPECT_EQ(s.at(35, 5, 3), " UT");
    EXPECT_EQ(s.at(73, 5, 3), " UT");
    EXPECT_EQ(s.at(35, 15, 3), " UT");
    EXPECT_EQ(s.at(73, 7, 3), " UT");
    EXPECT_EQ(s.at(73, 8, 3), " UT");
    // The Sun 5 degrees down and the best time in UT.
    const State& state = s.rig.state;
    EXPECT_NEAR(s.timeAt(61, 7), state.summary.evening.sunFiveDown.zoneTime - 3, 1 / 3600.0);
    EXPECT_NEAR(s.timeAt(61, 8), *state.summary.bestTime, 1 / 3600.0);
    EXPECT_NEAR(*state.summary.bestTime,
                state.summary.apparentSunRiseSet.sunsetUt + 4.0 / 9 * *state.summary.sunsetMoonsetLag, 1e-9);
}

TEST(SummaryScreen, SummerTimeMarksEveryLocalTime) {
    SummaryRig s({51.5, -0.1, 0, true}, {2000, 7, 4, 12, 0, 0}, "{ENTER}{ENTER}");
    ASSERT_TRUE(s.run());
    ASSERT_EQ(s.rig.state.prefs.summerTimeActive, 1);
    EXPECT_EQ(s.at(61, 4, 15), "12h  00m 00s*LT");
    for (const auto& [column, row] : {std::pair{35, 5}, {73, 5}, {73, 7}}) EXPECT_EQ(s.at(column, row, 3), "*LT");
}

TEST(SummaryScreen, DeltaTIsNotedFrom1999) {
    struct Case {
        int year;
        std::string note;
    };
    for (const Case& c : {Case{1998, "       "}, Case{1999, " approx"}, Case{2010, " approx"}, Case{2011, " guess!"}}) {
        SummaryRig s(london, {c.year, 1, 8, 12, 0, 0});
        ASSERT_TRUE(s.run());
        EXPECT_EQ(s.at(35, 4, 7), c.note) << c.year;
    }
}

TEST(SummaryScreen, MagneticDeclinationFromTheModelFile) {
    struct Case {
        int year;
        std::string text;
    };
    for (const Case& c : {Case{2000, "model not valid   "}, Case{2025, ""}, Case{2031, ""}}) {
        SummaryRig s(london, {c.year, 1, 8, 12, 0, 0});
        s.rig.state.dataDirectory = LUNOVIS_DATA_DIR;
        ASSERT_TRUE(s.run());
        const MagneticModel& m = s.rig.state.summary.magnetic;
        if (!c.text.empty()) {
            EXPECT_EQ(s.at(12, 3, c.text.size()), c.text) << c.year;
            continue;
        }
        EXPECT_EQ(s.at(13, 3, 8), fixedText(m.declinationDegrees, 8, 3)) << c.year;
        EXPECT_GT(m.declinationDegrees, 0) << c.year;  // London's compass points east of north now
        EXPECT_EQ(s.at(35, 3, 7), c.year == 2031 ? " approx" : "       ") << c.year;
    }
}

TEST(SummaryScreen, APolarDayHasNoSunsetAndNoEveningData) {
    SummaryRig s({69.65, 18.96, 1}, {2000, 6, 21, 12, 0, 0}, "{ENTER}");
    ASSERT_TRUE(s.run());
    EXPECT_TRUE(s.shows(20, 5, "    never sets!"));
    EXPECT_EQ(s.at(61, 5, 12), "never sets! ");
    EXPECT_EQ(s.at(1, 17, 22), " Sunrise-Moonrise:    ");
    EXPECT_EQ(s.at(1, 8, 20), std::string(20, ' '));
    EXPECT_EQ(s.at(25, 10, 17), " No sunset today!");

    SummaryRig three({69.65, 18.96, 1}, {2000, 6, 21, 12, 0, 0}, "{ENTER}{ENTER}");
    ASSERT_TRUE(three.run());
    EXPECT_EQ(three.at(20, 10, 33), " Sun does not reach -5 deg today!");
    // Sunset, but not 5 degrees down: a white night.
    SummaryRig white({65.5, 18.96, 1}, {2000, 6, 21, 12, 0, 0}, "{ENTER}{ENTER}");
    ASSERT_TRUE(white.run());
    EXPECT_EQ(white.rig.state.summary.sunRiseSet.sunStatus, risesAndSets);
    EXPECT_EQ(white.at(20, 10, 33), " Sun does not reach -5 deg today!");
}

TEST(SummaryScreen, AMoonThatNeverSetsOrNeverRisesLeavesItsRowsAndTheLagsEmpty) {
    const std::string emptyLags = " Sunrise-Moonrise:" + std::string(21, ' ') + " Sunset-Moonset:";
    const SummaryPlace tromso{69.6492, 18.9553, 1};
    SummaryRig up(tromso, {1970, 11, 15, 12, 0, 0}, "{ENTER}{ENTER}");
    ASSERT_TRUE(up.run());
    ASSERT_EQ(up.rig.state.summary.moonRiseSet.moonStatus, neverSets);
    EXPECT_EQ(up.rig.row(15), padded(" Moon Rise:"));
    EXPECT_EQ(up.rig.row(16), padded(" Moon Set:            never sets!"));
    EXPECT_EQ(up.rig.row(17), padded(emptyLags));
    EXPECT_TRUE(up.shows(1, 8, std::string(76, ' ')));  // page 3 has no "Best" time

    SummaryRig down(tromso, {2000, 2, 29, 12, 0, 0});
    ASSERT_TRUE(down.run());
    ASSERT_EQ(down.rig.state.summary.moonRiseSet.moonStatus, neverRises);
    EXPECT_EQ(down.rig.row(15), padded(" Moon Rise:           never rises!"));
    EXPECT_EQ(down.rig.row(16), padded(" Moon Set:"));
    EXPECT_EQ(down.rig.row(17), padded(emptyLags));
}

// The header redrawn from values made up for the case.
struct HeaderCase : SummaryRig {
    HeaderCase() : SummaryRig(london, {2000, 1, 8, 12, 0, 0}) { EXPECT_TRUE(run()); }
    void redraw(int page = 1) { EXPECT_THROW(drawSummaryHeader(rig.state, page), platform::EndOfInput); }
    SummaryValues& values() { return rig.state.summary; }
};

TEST(SummaryScreen, MoonEventsOnTheNextDayShowNoTimeAndNoLag) {
    HeaderCase h;
    h.values().moonRiseSet.risesNextDay = 1;
    h.values().moonRiseSet.setsNextDay = 1;
    h.values().sunriseMoonriseLag.reset();
    h.values().sunsetMoonsetLag.reset();
    h.redraw();
    EXPECT_EQ(h.rig.row(15), padded(" Moon Rise:           rises next day"));
    EXPECT_EQ(h.rig.row(16), padded(" Moon Set:            sets next day"));
    EXPECT_EQ(h.rig.row(17), padded(" Sunrise-Moonrise:    ??                Sunset-Moonset:          ??       "));
}

// No field overwrites another: a long name gives way to the digits of the
// others, and page 2's verdict keeps a blank after the longest label.
TEST(SummaryScreen, NoFieldOverwritesAnother) {
    HeaderCase h;
    Site& site = h.rig.state.site;
    site.name = "ABCDEFGHIJKLMNO";
    site.latitude = -(51 + 30 / 60.0);
    site.longitude = -(165 + 42 / 60.0);
    site.timeZone = -180;
    site.height = 9999;
    h.redraw();
    EXPECT_EQ(h.rig.row(2), framed(" ABCDEFGHIJKL 51:30S 165:42W TZ:-12.0 Ht:9999m JD:2451551.5 Topo   Refrac ON "));
    site.timeZone = 180;
    h.redraw();
    EXPECT_EQ(h.rig.row(2), framed(" ABCDEFGHIJKL 51:30S 165:42W TZ:+12.0 Ht:9999m JD:2451551.5 Topo   Refrac ON "));
    // A name that fits is written whole.
    site.name = "ABCDEFGHIJKLMNO";
    site.longitude = -(1 + 42 / 60.0);
    site.timeZone = 0;
    site.height = 0;
    h.redraw();
    EXPECT_EQ(h.rig.row(2), framed(" ABCDEFGHIJKLMNO 51:30S 1:42W TZ:0.0 Ht:0m JD:2451551.5     Topo   Refrac ON "));

    h.rig.state.prefs.criterion = yallopCriterion;
    for (const auto& [completion, text] :
         {std::pair{",q-0.753)", "Not visible"}, std::pair{",q0.753)", "A: Easily visible"}}) {
        h.values().verdict.labelCompletion = completion;
        h.values().verdict.text = text;
        h.redraw(2);
        const std::string label = std::string(" New Moon Visibility (Yallop/SS") + completion;
        EXPECT_TRUE(h.shows(1, 8, label + std::string(std::max<std::size_t>(1, 40 - label.size()), ' ') + text))
            << h.rig.row(8);
    }
}

// Days whose Moon events lie near the edge of the day: the day's own event,
// or "next day" when it has none (the reference ephemeris agrees).
TEST(SummaryScreen, MoonEventsAreThoseOfTheWorkingDate) {
    struct Case {
        SummaryPlace place;
        SummaryMoment moment;
        std::string rise, set;
    };
    const Case cases[] = {
        {{0.777, -165.697, -11}, {1991, 11, 14, 12, 0, 0}, " Moon Rise:           12h  18m", " Moon Set:            sets next day"},
        {{29, -81, -5}, {2019, 12, 13, 12, 0, 0}, " Moon Rise:           19h  00m 56s", " Moon Set:            8h   24m"},
        {{-61, 103, 7}, {1944, 4, 9, 12, 0, 0}, " Moon Rise:           18h  05m", " Moon Set:            6h   57m"},
    };
    for (const Case& c : cases) {
        SummaryRig s(c.place, c.moment);
        ASSERT_TRUE(s.run());
        EXPECT_TRUE(s.shows(1, 15, c.rise)) << s.rig.row(15);
        EXPECT_TRUE(s.shows(1, 16, c.set)) << s.rig.row(16);
    }
}

TEST(SummaryScreen, AMoonriseJustAfterMidnightInSummerTimeIsMarkedNextDay) {
    HeaderCase h;
    h.rig.state.prefs.summerTimeActive = 1;
    h.values().moonRiseSet.moonriseTime = 0.5;
    h.values().moonRiseSet.moonsetTime = 1.0;
    h.redraw();
    EXPECT_TRUE(h.shows(1, 15, " Moon Rise:\"next\" day 0h   30m 00s*LT"));
    EXPECT_TRUE(h.shows(1, 16, " Moon Set:            1h   00m 00s*LT"));
}

// The Hijri page for the conjunction of 2000 March 6 (05h TD) at London.
TEST(HijriPage, TheConjunctionDayWithTheCrescentSeenStartsTheMonthAtSunset) {
    SummaryRig s(london, {2000, 3, 6, 12, 0, 0}, "{ENTER}{ENTER}{ENTER}");
    s.rig.state.prefs.criterion = rgoCriterion;
    s.rig.state.prefs.rgoMinAltitude = 1;
    ASSERT_TRUE(s.run());
    EXPECT_EQ(s.rig.row(9), framed(" 1 Zul-Hijja 1420 AH            starts at sunset on:        6  Mar  2000     "));
    EXPECT_EQ(s.rig.row(10), framed("                                & ends at sunset on:        7  Mar  2000     "));
    EXPECT_EQ(s.rig.row(11), framed(" Hijri Day Number:    503172                                                 "));
    EXPECT_EQ(s.rig.row(12), framed(" Islamic Lunation No: 17040             Astronomical Lunation No: 955        "));
    EXPECT_EQ(s.rig.row(13), framed(" Crescent first seen: 6  Mar  2000      Criterion: RGO 67                    "));
    EXPECT_EQ(s.attr(2, 9), platform::LightRed);
    EXPECT_EQ(s.attr(41, 13), platform::LightGrey);
}

TEST(HijriPage, TheDayBeforeTheConjunctionIsTheLastOfThePreviousMonth) {
    SummaryRig s(london, {2000, 3, 5, 12, 0, 0}, "{ENTER}{ENTER}{ENTER}");
    ASSERT_TRUE(s.run());
    const std::string date = s.at(1, 9, 20);
    EXPECT_TRUE(date == " 29 Zul-Qida 1420 AH" || date == " 30 Zul-Qida 1420 AH") << date;
}

TEST(HijriPage, NoSightingInFourEveningsIsApproximate) {
    SummaryRig s(london, {2000, 3, 12, 12, 0, 0}, "{ENTER}{ENTER}{ENTER}");
    s.rig.state.prefs.criterion = schaeferCriterion;
    ASSERT_TRUE(s.run());
    EXPECT_EQ(s.at(1, 9, 20), " 4 Zul-Hijja 1420 AH");
    EXPECT_EQ(s.rig.row(13), framed(" Crescent first seen: Not seen in first 3 days- date approximate!            "));
    EXPECT_EQ(s.attr(23, 13), platform::LightRed);

    // Yallop names its classes.
    SummaryRig yallop(london, {2000, 3, 12, 12, 0, 0}, "{ENTER}{ENTER}{ENTER}");
    yallop.rig.state.prefs.criterion = yallopCriterion;
    ASSERT_TRUE(yallop.run());
    EXPECT_EQ(yallop.at(41, 13, 29), "Criterion: Yallop/SS [A or B]");
}

}  // namespace
}  // namespace lunovis
