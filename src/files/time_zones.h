// The time zones of the system's tz database (/usr/share/zoneinfo, the
// Debian package tzdata), read through Howard Hinnant's date/tz library:
// the offset from UT and the summer time of a zone at a moment.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace date {
class time_zone;
}

namespace lunovis {

// Seconds from 1970-01-01 00:00 to a date and time of the Gregorian calendar
// (proleptic before 1582), on a clock or in UT alike.
std::int64_t civilSeconds(int year, int month, int day, int hour, int minute, int second);

struct CivilTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    bool operator==(const CivilTime&) const = default;
};
// The date and time of civilSeconds.
CivilTime civilTime(std::int64_t seconds);

// A zone's time at one moment.
struct ZoneOffset {
    int utcOffsetSeconds = 0;       // clock time - UT
    int standardOffsetSeconds = 0;  // clock time - UT without the summer time
    bool summerTime = false;        // daylight-saving time is in force
    std::string abbreviation;       // "BST"; the offset as "+0545" where the zone has no name for it
};

class TimeZone {
public:
    // The zone of that name ("Europe/London", links such as "Asia/Calcutta"
    // too; the case of the letters does not matter when no other zone differs
    // only by it); nothing when the database lacks it or none is installed.
    static std::optional<TimeZone> find(std::string_view name);
    // Whether a time zone database is installed at all.
    static bool databaseInstalled();

    // The name as the database spells it.
    std::string_view name() const;
    // The zone at a moment given as civilSeconds of UT.
    ZoneOffset atUniversal(std::int64_t universalSeconds) const;
    // The zone at a clock time given as civilSeconds of the clock: a time the
    // clock shows twice (when summer time ends) is taken the first time; one
    // it skips (when summer time begins) with the offset before the change.
    ZoneOffset atClock(std::int64_t clockSeconds) const;
    // Whether the zone keeps summer time at some moment of the year.
    bool keepsSummerTime(int year) const;

    // The database lists transitions up to the end of this year; later
    // moments take the offsets of the latest year with the same calendar
    // (leap or not, the same weekday on 1 January), whose summer-time rules
    // fall on the same days.
    static constexpr int lastListedYear = 2037;

private:
    explicit TimeZone(const date::time_zone* zone) : zone_(zone) {}
    const date::time_zone* zone_;
};

// "+05:45", "-08:00", "+00:00": an offset in seconds as ISO 8601 writes it,
// to the minute (seconds appear only when the offset has them, as local
// mean times before the zones were set up do).
std::string isoOffset(int offsetSeconds);

}  // namespace lunovis
