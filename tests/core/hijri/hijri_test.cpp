#include "hijri/hijri.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "astro/phases.h"
#include "settings/datetime_entry.h"
#include "settings/preferences.h"
#include "base/calendar.h"
#include "support/rig.h"

namespace lunovis {
namespace {

TEST(HijriMonthName, LunationsCountMonthsAndYearsFromMuharram1) {
    struct Case {
        double lunation;
        std::string name;
        int year;
    };
    const std::vector<Case> cases = {
        {1, "Muharram", 1},      {12, "Zul-Hijja", 1},     {13, "Muharram", 2},  {2.4, "Safar", 1},
        {9, "Ramadhan", 1},      {11.6, "Zul-Hijja", 1},   {17038, "Shawwal", 1420},
        {0, "Zul-Hijja", 0},     {-11, "Muharram", -1},
    };
    for (const Case& c : cases) {
        const HijriMonth month = hijriMonthName(c.lunation);
        EXPECT_EQ(month.name, c.name) << c.lunation;
        EXPECT_EQ(month.year, c.year) << c.lunation;
    }
}

TEST(HijriDayNumber, CountsFromTheFifteenthOfJuly622) {
    EXPECT_EQ(hijriDayNumber(dateToDayNumber(622, 7, 15)), 1);
    EXPECT_EQ(hijriDayNumber(dateToDayNumber(622, 7, 16)), 2);
    EXPECT_EQ(hijriDayNumber(dateToDayNumber(2000, 1, 8)), 503114);
    EXPECT_EQ(astronomicalLunation(16086), 1);
}

// The search against evenings judged by a script, for the lunation of
// 2000 March 6 (conjunction 05h TD).
struct ScriptedSearch {
    double decimalYear = phaseDecimalYear(2000, 3, 10);
    double conjunction = dateToDayNumber(2000, 3, 6);
    std::vector<double> tested;

    // The evening of `seenAfter` days after a conjunction date gets `visibility`.
    HijriEveningJudge judge(int seenAfter, VisibilityClass visibility = 1) {
        return [this, seenAfter, visibility](double date, double newMoon) -> VisibilityClass {
            tested.push_back(date);
            const CalendarDate d = dayNumberToDate(newMoon);
            const double conjunctionDate = dateToDayNumber(static_cast<int>(RoundEven(d.year)),
                                                           static_cast<int>(RoundEven(d.month)), d.day);
            return date == conjunctionDate + seenAfter ? visibility : 0;
        };
    }
    HijriMonthStart find(double workingDay, const HijriEveningJudge& j) {
        return findHijriMonthStart(workingDay, decimalYear, 18, j);
    }
};

TEST(FindHijriMonthStart, TheEveningOfTheSightingStartsTheMonth) {
    ScriptedSearch s;
    const HijriMonthStart sameEvening = s.find(s.conjunction, s.judge(0));
    EXPECT_EQ(sameEvening.monthStart, s.conjunction);
    EXPECT_EQ(sameEvening.dayOfMonth, 1);
    EXPECT_EQ(sameEvening.lastClass, 1);
    EXPECT_EQ(s.tested, std::vector<double>{s.conjunction});
    EXPECT_EQ(hijriMonthName(sameEvening.lunation).name, "Zul-Hijja");
    EXPECT_EQ(hijriMonthName(sameEvening.lunation).year, 1420);

    ScriptedSearch later;
    const HijriMonthStart nextEvening = later.find(later.conjunction + 10, later.judge(1, 2));
    EXPECT_EQ(nextEvening.monthStart, later.conjunction + 1);
    EXPECT_EQ(nextEvening.dayOfMonth, 10);
    EXPECT_EQ(later.tested.size(), 2u);
}

TEST(FindHijriMonthStart, WithoutASightingTheFourthEveningStartsTheMonth) {
    for (const VisibilityClass notSeen : {VisibilityClass{0}, VisibilityClass{3}, VisibilityClass{4}}) {
        ScriptedSearch s;
        const HijriMonthStart start = s.find(s.conjunction + 5, s.judge(2, notSeen));
        EXPECT_EQ(s.tested.size(), 4u);
        EXPECT_EQ(start.monthStart, s.conjunction + 3);
        EXPECT_EQ(start.dayOfMonth, 3);
        EXPECT_EQ(start.lastClass, 0);
    }
    // A sighting on the fourth evening is a sighting.
    ScriptedSearch s;
    const HijriMonthStart start = s.find(s.conjunction + 5, s.judge(3));
    EXPECT_EQ(start.monthStart, s.conjunction + 3);
    EXPECT_EQ(start.lastClass, 1);
}

TEST(FindHijriMonthStart, ADateBeforeTheMonthStartBelongsToThePreviousMonth) {
    ScriptedSearch s;
    // The day before the conjunction date, and the conjunction date itself
    // when the crescent is seen only the evening after.
    for (const auto& [workingDay, seenAfter] : {std::pair{s.conjunction - 1, 0}, std::pair{s.conjunction, 1}}) {
        const HijriMonthStart start = s.find(workingDay, s.judge(seenAfter));
        const double previousConjunction = dateToDayNumber(2000, 2, 5);
        EXPECT_EQ(start.monthStart, previousConjunction + seenAfter);
        EXPECT_EQ(start.dayOfMonth, workingDay - start.monthStart + 1);
        EXPECT_GE(start.dayOfMonth, 29);
        EXPECT_LE(start.dayOfMonth, 30);
        EXPECT_EQ(hijriMonthName(start.lunation).name, "Zul-Qida");
    }
}

// The judge at a real place: Greenwich with the factory preferences.
struct PlaceRig : test::Rig {
    PlaceRig(int year, int month, int day) {
        applyFactoryDefaults(state);
        state.site.name = "GREENWICH";
        state.site.latitude = 51.4769;
        state.site.longitude = 0;
        state.site.timeZone = 0;
        state.site.observesSummerTime = 0;
        state.working.year = static_cast<std::int16_t>(year);
        state.working.month = static_cast<std::int16_t>(month);
        state.working.day = static_cast<std::int16_t>(day);
        state.times.enteredHours = 12;
        refreshTimeScales(state);
    }
    HijriMonthStart find() {
        const WorkingDateTime& w = state.working;
        return findHijriMonthStart(state.times.dayNumber, phaseDecimalYear(w.year, w.month, w.day), 18,
                                   hijriEveningJudge(state.site, observingOptionsOf(state.prefs), state.times,
                                                     state.working.year));
    }
};

TEST(HijriEveningJudge, JudgesEachEveningByThePreferredCriterion) {
    // 2000 March 6: conjunction at 05h, the Moon 2 degrees up at sunset;
    // the altitude rule of RGO 67 (1 degree) sees it.  Babylonian (age above
    // a day) cannot, so that date is still in the month before.
    PlaceRig rgo(2000, 3, 6);
    rgo.state.prefs.criterion = rgoCriterion;
    rgo.state.prefs.rgoMinAltitude = 1;
    const HijriMonthStart seen = rgo.find();
    EXPECT_EQ(seen.monthStart, rgo.state.times.dayNumber);
    EXPECT_EQ(seen.dayOfMonth, 1);
    EXPECT_EQ(seen.lastClass, 1);

    PlaceRig babylonian(2000, 3, 6);
    babylonian.state.prefs.criterion = babylonianCriterion;
    const HijriMonthStart later = babylonian.find();
    EXPECT_EQ(later.monthStart, dateToDayNumber(2000, 2, 6));
    EXPECT_EQ(later.dayOfMonth, 30);

    PlaceRig never(2000, 3, 12);
    never.state.prefs.criterion = schaeferCriterion;
    const HijriMonthStart notSeen = never.find();
    EXPECT_EQ(notSeen.monthStart, dateToDayNumber(2000, 3, 9));
    EXPECT_EQ(notSeen.lastClass, 0);
    EXPECT_EQ(notSeen.dayOfMonth, 4);
}

}  // namespace
}  // namespace lunovis
