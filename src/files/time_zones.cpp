#include "files/time_zones.h"

#include <date/tz.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <stdexcept>

namespace lunovis {

namespace {

using Seconds = std::chrono::seconds;
constexpr std::int64_t secondsPerDay = 86400;

// The zones of the database, loaded on first use; nothing without one.
const date::tzdb* database() {
    try {
        return &date::get_tzdb();
    } catch (const std::exception&) {
        return nullptr;
    }
}

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

date::year_month_day civilDate(std::int64_t seconds) {
    return date::year_month_day{date::sys_days{date::days{static_cast<int>(
        (seconds >= 0 ? seconds : seconds - (secondsPerDay - 1)) / secondsPerDay)}}};
}

bool sameCalendar(int a, int b) {
    const auto firstWeekday = [](int year) { return date::weekday{date::sys_days{date::year{year} / 1 / 1}}; };
    return date::year{a}.is_leap() == date::year{b}.is_leap() && firstWeekday(a) == firstWeekday(b);
}

// The shift in seconds that brings a moment after lastListedYear into the
// latest listed year with the same calendar; 0 for a listed year.
std::int64_t listedYearShift(std::int64_t seconds) {
    const int year = static_cast<int>(civilDate(seconds).year());
    if (year <= TimeZone::lastListedYear) return 0;
    int listed = TimeZone::lastListedYear;
    while (!sameCalendar(listed, year)) --listed;
    const auto firstDay = [](int y) { return date::sys_days{date::year{y} / 1 / 1}.time_since_epoch().count(); };
    return static_cast<std::int64_t>(firstDay(listed) - firstDay(year)) * secondsPerDay;
}

// The offset of the nearest interval around info without summer time.
int standardOffset(const date::time_zone& zone, const date::sys_info& info) {
    if (info.save == std::chrono::minutes{0}) return static_cast<int>(info.offset.count());
    const date::sys_info before = zone.get_info(info.begin - Seconds{1});
    if (before.save == std::chrono::minutes{0}) return static_cast<int>(before.offset.count());
    const date::sys_info after = zone.get_info(info.end);
    if (after.save == std::chrono::minutes{0}) return static_cast<int>(after.offset.count());
    return static_cast<int>(info.offset.count());  // summer time all year: no standard time to compare with
}

ZoneOffset offsetOf(const date::time_zone& zone, const date::sys_info& info) {
    return {static_cast<int>(info.offset.count()), standardOffset(zone, info), info.save != std::chrono::minutes{0}, info.abbrev};
}

}  // namespace

std::int64_t civilSeconds(int year, int month, int day, int hour, int minute, int second) {
    const date::sys_days days{date::year{year} / static_cast<unsigned>(month) / static_cast<unsigned>(day)};
    return static_cast<std::int64_t>(days.time_since_epoch().count()) * secondsPerDay + hour * 3600 + minute * 60 +
           second;
}

CivilTime civilTime(std::int64_t seconds) {
    const date::year_month_day date = civilDate(seconds);
    const auto ofDay = static_cast<int>(seconds - static_cast<std::int64_t>(date::sys_days{date}.time_since_epoch().count()) * secondsPerDay);
    return {static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month())),
            static_cast<int>(static_cast<unsigned>(date.day())), ofDay / 3600, ofDay / 60 % 60, ofDay % 60};
}

std::optional<TimeZone> TimeZone::find(std::string_view name) {
    const date::tzdb* db = database();
    if (!db || name.empty()) return std::nullopt;
    const auto& zones = db->zones;
    const auto exact = std::ranges::lower_bound(zones, name, {}, &date::time_zone::name);
    if (exact != zones.end() && exact->name() == name) return TimeZone(&*exact);
    const date::time_zone* match = nullptr;
    for (const date::time_zone& zone : zones) {
        if (!sameIgnoringCase(zone.name(), name)) continue;
        if (match) return std::nullopt;  // two zones differ only by case
        match = &zone;
    }
    if (match) return TimeZone(match);
    return std::nullopt;
}

bool TimeZone::databaseInstalled() { return database() != nullptr; }

std::string_view TimeZone::name() const { return zone_->name(); }

ZoneOffset TimeZone::atUniversal(std::int64_t universalSeconds) const {
    const std::int64_t moment = universalSeconds + listedYearShift(universalSeconds);
    return offsetOf(*zone_, zone_->get_info(date::sys_seconds{Seconds{moment}}));
}

ZoneOffset TimeZone::atClock(std::int64_t clockSeconds) const {
    const std::int64_t moment = clockSeconds + listedYearShift(clockSeconds);
    const date::local_info info = zone_->get_info(date::local_seconds{Seconds{moment}});
    return offsetOf(*zone_, info.first);
}

bool TimeZone::keepsSummerTime(int year) const {
    const std::int64_t start = civilSeconds(year, 1, 1, 0, 0, 0);
    const std::int64_t shift = listedYearShift(start);
    const date::sys_seconds end{Seconds{civilSeconds(year + 1, 1, 1, 0, 0, 0) + shift}};
    for (date::sys_seconds moment{Seconds{start + shift}};;) {
        const date::sys_info info = zone_->get_info(moment);
        if (info.save != std::chrono::minutes{0}) return true;
        if (info.end >= end) return false;
        moment = info.end;
    }
}

std::string isoOffset(int offsetSeconds) {
    const int magnitude = std::abs(offsetSeconds);
    std::string text(1, offsetSeconds < 0 ? '-' : '+');
    const auto two = [&](int value) {
        text += static_cast<char>('0' + value / 10);
        text += static_cast<char>('0' + value % 10);
    };
    two(magnitude / 3600);
    text += ':';
    two(magnitude / 60 % 60);
    if (magnitude % 60 != 0) {
        text += ':';
        two(magnitude % 60);
    }
    return text;
}

}  // namespace lunovis
