// Zone offsets and summer time from the system's tz database.
#include <gtest/gtest.h>

#include <string>

#include "files/time_zones.h"

namespace lunovis {
namespace {

struct UniversalCase {
    const char* zone;
    int year, month, day, hour;
    int offsetMinutes;
    bool summer;
};

TEST(TimeZones, OffsetAndSummerTimeOfAMomentOfUniversalTime) {
    const UniversalCase cases[] = {
        {"Europe/London", 2024, 3, 27, 21, 0, false},  // summer time begins on the last Sunday, the 31st
        {"Europe/London", 2024, 4, 1, 12, 60, true},
        {"Pacific/Auckland", 2024, 1, 11, 12, 13 * 60, true},
        {"America/Anchorage", 2024, 3, 20, 12, -8 * 60, true},
        {"Asia/Kathmandu", 2024, 3, 20, 12, 5 * 60 + 45, false},
        {"America/Chicago", 2024, 1, 15, 12, -6 * 60, false},
        {"Pacific/Kiritimati", 2024, 6, 1, 0, 14 * 60, false},
        {"Asia/Riyadh", 2024, 6, 1, 0, 3 * 60, false},
        // Beyond the transitions the database lists: the rules of a listed
        // year with the same calendar.
        {"Europe/London", 2050, 7, 1, 12, 60, true},
        {"Europe/London", 2050, 3, 27, 12, 60, true},   // the last Sunday of March 2050
        {"Europe/London", 2050, 3, 26, 12, 0, false},
        {"Europe/London", 2100, 7, 1, 12, 60, true},
        {"Europe/London", 2100, 1, 1, 12, 0, false},
        {"America/New_York", 2099, 11, 1, 12, -5 * 60, false},  // the first Sunday of November
    };
    for (const UniversalCase& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + std::to_string(c.year) + "-" + std::to_string(c.month) + "-" +
                     std::to_string(c.day));
        const auto zone = TimeZone::find(c.zone);
        ASSERT_TRUE(zone);
        const ZoneOffset offset = zone->atUniversal(civilSeconds(c.year, c.month, c.day, c.hour, 0, 0));
        EXPECT_EQ(offset.utcOffsetSeconds, c.offsetMinutes * 60);
        EXPECT_EQ(offset.summerTime, c.summer);
    }
}

TEST(TimeZones, StandardOffsetAndAbbreviation) {
    const auto london = TimeZone::find("Europe/London");
    ASSERT_TRUE(london);
    const ZoneOffset summer = london->atUniversal(civilSeconds(2024, 7, 1, 12, 0, 0));
    EXPECT_EQ(summer.standardOffsetSeconds, 0);
    EXPECT_EQ(summer.abbreviation, "BST");
    const ZoneOffset auckland = TimeZone::find("Pacific/Auckland")->atUniversal(civilSeconds(2024, 1, 11, 0, 0, 0));
    EXPECT_EQ(auckland.standardOffsetSeconds, 12 * 3600);
}

TEST(TimeZones, ZonesThatKeepSummerTime) {
    EXPECT_TRUE(TimeZone::find("Europe/London")->keepsSummerTime(2024));
    EXPECT_TRUE(TimeZone::find("Europe/London")->keepsSummerTime(2080));
    EXPECT_TRUE(TimeZone::find("Pacific/Auckland")->keepsSummerTime(2024));
    EXPECT_FALSE(TimeZone::find("Asia/Kathmandu")->keepsSummerTime(2024));
    EXPECT_FALSE(TimeZone::find("Europe/Moscow")->keepsSummerTime(2024));
    EXPECT_TRUE(TimeZone::find("Europe/Moscow")->keepsSummerTime(1990));
}

TEST(TimeZones, ClockTimesSkippedOrShownTwice) {
    const auto london = TimeZone::find("Europe/London");
    ASSERT_TRUE(london);
    // 01:30 does not happen on 2024-03-31: the offset before the change.
    EXPECT_EQ(london->atClock(civilSeconds(2024, 3, 31, 1, 30, 0)).utcOffsetSeconds, 0);
    EXPECT_EQ(london->atClock(civilSeconds(2024, 3, 31, 2, 30, 0)).utcOffsetSeconds, 3600);
    // 01:30 happens twice on 2024-10-27: the first time, in summer time.
    EXPECT_EQ(london->atClock(civilSeconds(2024, 10, 27, 1, 30, 0)).utcOffsetSeconds, 3600);
    EXPECT_EQ(london->atClock(civilSeconds(2024, 10, 27, 2, 30, 0)).utcOffsetSeconds, 0);
}

TEST(TimeZones, NamesAreFoundAsTheDatabaseSpellsThem) {
    ASSERT_TRUE(TimeZone::databaseInstalled());
    EXPECT_EQ(TimeZone::find("asia/kathmandu")->name(), "Asia/Kathmandu");
    EXPECT_EQ(TimeZone::find("Asia/Calcutta")->name(), "Asia/Calcutta");  // a link of the database
    EXPECT_FALSE(TimeZone::find("Nowhere/Town"));
    EXPECT_FALSE(TimeZone::find(""));
    EXPECT_FALSE(TimeZone::find("../../etc/passwd"));
}

TEST(TimeZones, CivilSecondsAndIsoOffsets) {
    EXPECT_EQ(civilSeconds(1970, 1, 1, 0, 0, 0), 0);
    EXPECT_EQ(civilSeconds(2024, 3, 27, 21, 0, 0), 1711573200);
    EXPECT_EQ(civilSeconds(1969, 12, 31, 23, 59, 59), -1);
    for (const std::int64_t seconds : {std::int64_t{0}, std::int64_t{-1}, civilSeconds(2024, 2, 29, 23, 59, 59),
                                       civilSeconds(500, 3, 1, 12, 0, 0), civilSeconds(2100, 12, 31, 24, 0, 0)}) {
        const CivilTime t = civilTime(seconds);
        EXPECT_EQ(civilSeconds(t.year, t.month, t.day, t.hour, t.minute, t.second), seconds);
    }
    EXPECT_EQ(civilTime(-1), (CivilTime{1969, 12, 31, 23, 59, 59}));
    EXPECT_EQ(isoOffset(0), "+00:00");
    EXPECT_EQ(isoOffset(20700), "+05:45");
    EXPECT_EQ(isoOffset(-8 * 3600), "-08:00");
    EXPECT_EQ(isoOffset(14 * 3600), "+14:00");
    EXPECT_EQ(isoOffset(-75), "-00:01:15");  // London's mean time before 1847
}

}  // namespace
}  // namespace lunovis
