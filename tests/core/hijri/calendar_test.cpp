#include "hijri/calendar.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "astro/phases.h"
#include "base/calendar.h"
#include "hijri/hijri.h"
#include "scan/parallel_scan.h"

namespace lunovis {
namespace {

double date(int year, int month, int day) { return dateToDayNumber(year, month, day); }

std::string isoDate(double dayNumber) {
    const CalendarDate d = dayNumberToDate(dayNumber);
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", static_cast<int>(d.year), static_cast<int>(d.month), d.day);
    return text;
}

ObservingOptions optionsOf(Criterion criterion) {
    ObservingOptions options;
    options.criterion = criterion;
    return options;
}

const Place mecca{21.4225, 39.8262, 3 * 15, 0};

const CalendarMonth& monthOf(const std::vector<CalendarMonth>& months, int year, int month) {
    const auto found = std::find_if(months.begin(), months.end(),
                                    [&](const CalendarMonth& m) { return m.year == year && m.month == month; });
    EXPECT_NE(found, months.end()) << year << "/" << month;
    return *found;
}

// The count: each month is decided on its 29th, begins the day after a
// evening the rule holds, else after the 30th; numbers and names in order.
TEST(HijriCalendar, MonthsFollowTheCountOfTheRule) {
    const std::vector<CalendarMonth> months = hijriCalendar(1444, 1446, placeRule(optionsOf(ummAlQuraCriterion), mecca));
    ASSERT_EQ(months.size(), 36u);
    for (std::size_t i = 0; i < months.size(); ++i) {
        const CalendarMonth& m = months[i];
        SCOPED_TRACE(std::to_string(m.year) + "/" + std::to_string(m.month));
        EXPECT_EQ(m.year, 1444 + static_cast<int>(i / 12));
        EXPECT_EQ(m.month, static_cast<int>(i % 12) + 1);
        EXPECT_EQ(m.name, hijriMonthName((m.year - 1) * 12 + m.month).name);
        EXPECT_EQ(m.firstDay - m.decisionEvening, m.verdict.begins ? 1 : 2);
        if (i > 0) {
            EXPECT_EQ(m.decisionEvening, months[i - 1].firstDay + 28);
        }
        // The month begins after its conjunction, within two days of it.
        EXPECT_GT(m.firstDay, m.conjunctionUt - 1);
        EXPECT_LT(m.firstDay, m.conjunctionUt + 3);
        EXPECT_LT(m.conjunctionUt, m.conjunction);  // TD runs ahead of UT
    }
    EXPECT_EQ(monthOf(months, 1445, 9).name, "Ramadhan");
    EXPECT_EQ(isoDate(monthOf(months, 1445, 9).firstDay), "2024-03-11");
    EXPECT_EQ(isoDate(monthOf(months, 1445, 10).decisionEvening), "2024-04-08");
    EXPECT_FALSE(monthOf(months, 1445, 10).verdict.begins);
    EXPECT_EQ(isoDate(monthOf(months, 1445, 10).firstDay), "2024-04-10");
}

// The count settles within its anchor months: a run from years before
// gives the same months.
TEST(HijriCalendar, TheAnchorSettlesTheCount) {
    const CalendarRule rule = placeRule(optionsOf(yallopCriterion), mecca);
    const std::vector<CalendarMonth> later = hijriCalendar(1445, 1445, rule);
    const std::vector<CalendarMonth> longer = hijriCalendar(1440, 1445, rule);
    for (const CalendarMonth& m : later) EXPECT_EQ(m.firstDay, monthOf(longer, m.year, m.month).firstDay) << m.month;
}

// Where the crescent goes unseen for months (a rule that never holds, and
// Yallop's at 80 degrees north) the count keeps to the Moon: a month begins
// at the latest a week after its conjunction's date, and has 29 or 30 days.
TEST(HijriCalendar, AnUnseenCrescentDoesNotDriftTheCount) {
    const CalendarRule never = [](double, double) { return CalendarVerdict{}; };
    const CalendarRule polar = placeRule(optionsOf(yallopCriterion), Place{80, 0, 0, 0});
    for (const CalendarRule& rule : {never, polar}) {
        const std::vector<CalendarMonth> months = hijriCalendar(1400, 1446, rule);
        for (std::size_t i = 0; i < months.size(); ++i) {
            const CalendarMonth& m = months[i];
            SCOPED_TRACE(std::to_string(m.year) + "/" + std::to_string(m.month));
            EXPECT_LE(m.firstDay, std::floor(m.conjunctionUt - 0.5) + 0.5 + 7);
            if (i > 0) {
                const double length = m.firstDay - months[i - 1].firstDay;
                EXPECT_TRUE(length == 29 || length == 30) << length;
            }
        }
    }
}

// The months are the same whatever order and threads judge the evenings.
TEST(HijriCalendar, TheSameOnAnyNumberOfThreads) {
    const CalendarRule rule = placeRule(optionsOf(odehCriterion), mecca);
    const std::vector<CalendarMonth> serial = hijriCalendar(1440, 1442, rule);
    WorkerPool pool(4);
    const std::vector<CalendarMonth> parallel =
        hijriCalendar(1440, 1442, rule, [&](std::size_t n, const std::function<void(std::size_t)>& task) { pool.run(n, task); });
    const std::vector<CalendarMonth> reversed =
        hijriCalendar(1440, 1442, rule, [](std::size_t n, const std::function<void(std::size_t)>& task) {
            for (std::size_t i = n; i-- > 0;) task(i);
        });
    ASSERT_EQ(parallel.size(), serial.size());
    for (std::size_t i = 0; i < serial.size(); ++i) {
        EXPECT_EQ(parallel[i].firstDay, serial[i].firstDay);
        EXPECT_EQ(reversed[i].firstDay, serial[i].firstDay);
        EXPECT_EQ(parallel[i].verdict.begins, serial[i].verdict.begins);
    }
}

// A local criterion's calendar at a place is the summary's Hijri search:
// each month's first day is the day after the evening that search finds
// the crescent on, month for month over several years.
TEST(HijriCalendar, AgreesWithTheHijriSearchOfTheSummary) {
    for (const Criterion criterion : {yallopCriterion, ilyasCCriterion, odehCriterion}) {
        SCOPED_TRACE(int(criterion));
        const ObservingOptions options = optionsOf(criterion);
        for (const CalendarMonth& m : hijriCalendar(1440, 1446, placeRule(options, mecca))) {
            const double working = m.firstDay + 10;
            // The summary's judge, with the Delta T of the month.
            const HijriEveningJudge judge = hijriEveningJudge(criterion, calendarEvening(options, mecca, working, 0));
            const CalendarDate d = dayNumberToDate(working);
            const HijriMonthStart start = findHijriMonthStart(
                working, phaseDecimalYear(static_cast<int>(d.year), static_cast<int>(d.month), d.day), 15, judge);
            EXPECT_EQ(isoDate(start.monthStart + 1), isoDate(m.firstDay)) << m.year << "/" << m.month;
            EXPECT_EQ(hijriMonthName(start.lunation).name, m.name);
        }
    }
}

// The unified calendar on the evenings of its published months: met
// before 0h UT somewhere, met only by the exception of the Americas, or not.
TEST(HijriCalendar, TheUnifiedRuleSearchesTheGlobe) {
    const CalendarRule rule = globalRule(optionsOf(uihcCriterion));
    const auto newMoonNear = [](double evening) {
        const CalendarDate d = dayNumberToDate(evening);
        return lunarPhases(phaseDecimalYear(static_cast<int>(d.year), static_cast<int>(d.month), d.day),
                           LunationMode::current, evening, 12)
            .newMoon.dayNumber;
    };
    struct Case {
        double evening;
        bool begins, exception;
    };
    const std::vector<Case> cases = {
        {date(2023, 4, 20), true, false},   // Shawwal 1444
        {date(2024, 3, 10), true, false},   // Ramadan 1445: South America before 0h UT
        {date(2024, 4, 8), false, false},   // the conjunction at 18:21 UT
        {date(2025, 2, 28), true, false},   // Ramadan 1446
        {date(2025, 3, 29), true, true},    // Shawwal 1446: conjunction 10:58 UT, before dawn in New Zealand
        {date(2023, 3, 21), false, false},  // the conjunction at 17:23 UT
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(isoDate(c.evening));
        const CalendarVerdict v = rule(c.evening, newMoonNear(c.evening));
        EXPECT_EQ(v.begins, c.begins);
        EXPECT_EQ(v.americasException, c.exception);
        EXPECT_EQ(v.latitude.has_value(), c.begins);
        if (!v.begins) continue;
        // Where it held: a sunset of the evening, before 0h UT unless by the
        // exception, then on the Americas' mainland.
        EXPECT_GT(*v.sunsetUt, c.evening);
        EXPECT_EQ(*v.sunsetUt < c.evening + 1, !c.exception);
        if (c.exception) {
            EXPECT_TRUE(onAmericasMainland(*v.latitude, *v.longitude));
        }
    }
    // Before the conjunction nothing holds, whatever the elongation.
    EXPECT_FALSE(rule(date(2024, 3, 9), newMoonNear(date(2024, 3, 10))).begins);
}

TEST(HijriCalendar, FcnaIsTheConjunctionBeforeNoonUt) {
    const std::vector<CalendarMonth> months = hijriCalendar(1445, 1445, globalRule(optionsOf(fcnaCriterion)));
    for (const CalendarMonth& m : months) {
        SCOPED_TRACE(m.month);
        EXPECT_FALSE(m.verdict.latitude);
        EXPECT_EQ(m.verdict.begins, m.conjunctionUt < m.decisionEvening + 0.5);
    }
    EXPECT_EQ(isoDate(monthOf(months, 1445, 9).firstDay), "2024-03-11");   // conjunction 10 March 09:00 UT
    EXPECT_EQ(isoDate(monthOf(months, 1445, 10).firstDay), "2024-04-10");  // 8 April 18:21 UT: after noon
}

// A region's rule holds where any of its places meets it: the earliest
// sunset among them is where it held.
TEST(HijriCalendar, ARegionHoldsAtAnyOfItsPlaces) {
    const ObservingOptions options = optionsOf(mabimsCriterion);
    const Place west{-6.2, 106.82, 7 * 15, 0}, east{-2.53, 140.7, 9 * 15, 0};
    const double evening = date(2023, 3, 22);
    const double newMoon = lunarPhases(2023.22, LunationMode::current, evening, 12).newMoon.dayNumber;
    const CalendarVerdict both = regionRule(options, {west, east})(evening, newMoon);
    ASSERT_TRUE(both.begins);
    EXPECT_EQ(*both.longitude, 140.7);  // Jayapura's sunset comes first
    EXPECT_FALSE(regionRule(options, {})(evening, newMoon).begins);
    EXPECT_FALSE(regionRule(options, {west, east})(date(2023, 3, 21), newMoon).begins);
}

TEST(HijriCalendar, TheMainlandOfTheAmericas) {
    struct Case {
        const char* place;
        double latitude, longitude;
        bool mainland;
    };
    const std::vector<Case> cases = {
        {"Mexico City", 19.43, -99.13, true}, {"Lima", -12.05, -77.04, true},     {"Anchorage", 61.22, -149.9, true},
        {"Los Angeles", 34.05, -118.24, true}, {"Chicago", 41.88, -87.63, true},  {"Buenos Aires", -34.6, -58.38, true},
        {"Panama", 8.98, -79.52, true},        {"Havana", 23.11, -82.37, false},  {"Honolulu", 21.31, -157.86, false},
        {"Galapagos", -0.74, -90.31, false},   {"Ushuaia", -54.8, -68.3, false},   {"St John's", 47.56, -52.71, false},
        {"Madrid", 40.42, -3.7, false},        {"Auckland", -36.85, 174.76, false}, {"San Juan", 18.47, -66.1, false},
    };
    for (const Case& c : cases) EXPECT_EQ(onAmericasMainland(c.latitude, c.longitude), c.mainland) << c.place;
}

}  // namespace
}  // namespace lunovis
