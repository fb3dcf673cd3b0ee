// The system date and time as the program reads it, or a fixed moment.
#pragma once

#include <optional>
#include <string_view>

namespace lunovis::platform {

struct DateTime {
    int year = 0, month = 0, day = 0;
    int hour = 0, minute = 0, second = 0, hundredths = 0;
    bool operator==(const DateTime&) const = default;
};

// Parses YYYY-MM-DDTHH:MM:SS; nothing when the text is not a valid moment.
std::optional<DateTime> parseClock(std::string_view text);

class Clock {
public:
    Clock() = default;                                      // the system's local time
    explicit Clock(DateTime fixed) : fixed_(fixed) {}      // always this moment
    // The system's universal time, whatever the machine's time zone.
    static Clock universal();
    DateTime now() const;

private:
    std::optional<DateTime> fixed_;
    bool universal_ = false;
};

}  // namespace lunovis::platform
