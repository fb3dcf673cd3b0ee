// The working date and time shared by the screens, and the moment the next
// entry offers.
#pragma once

#include <cstdint>

namespace lunovis {

struct WorkingDateTime {
    std::int16_t year = 0, month = 0, day = 0;
    std::int16_t hour = 0, minute = 0, second = 0;
    std::int16_t defaultYear = 0, defaultMonth = 0, defaultDay = 0;
    std::int16_t defaultHour = 0, defaultMinute = 0, defaultSecond = 0;
    std::int16_t clockYear = 0;
    char lastStepKey = ' ';
};

// The next entry offers the working moment.
inline void offerWorkingMoment(WorkingDateTime& w) {
    w.defaultYear = w.year, w.defaultMonth = w.month, w.defaultDay = w.day;
    w.defaultHour = w.hour, w.defaultMinute = w.minute, w.defaultSecond = w.second;
}

// The working moment goes back to the one the entry offers.
inline void returnToOfferedMoment(WorkingDateTime& w) {
    w.year = w.defaultYear, w.month = w.defaultMonth, w.day = w.defaultDay;
    w.hour = w.defaultHour, w.minute = w.defaultMinute, w.second = w.defaultSecond;
}

}  // namespace lunovis
