// The date and time dialog, the stepping of the working moment by a key, and
// the preparation of the working instant that every computing screen runs.
#pragma once

#include "astro/timescales.h"
#include "astro/working_time.h"
#include "platform/clock.h"

namespace lunovis {

struct State;

// The working moment, and the clock's year, set to a moment of the clock.
inline void setWorkingMoment(WorkingDateTime& w, const platform::DateTime& moment) {
    w.year = w.clockYear = static_cast<std::int16_t>(moment.year);
    w.month = static_cast<std::int16_t>(moment.month);
    w.day = static_cast<std::int16_t>(moment.day);
    w.hour = static_cast<std::int16_t>(moment.hour);
    w.minute = static_cast<std::int16_t>(moment.minute);
    w.second = static_cast<std::int16_t>(moment.second);
}

// The time mode, the summer hour, the place's zone and longitude and the
// working year as they stand now.
TimeSettings timeSettings(const State& state);

// The date dialog (year 500-2100, month, day of that month), then the time
// dialog (hour 0-24, minute, second) unless dateOnly; an hour of 24 means
// 24:00:00.  False when ESC at a prompt ended the dialog; the fields
// answered keep their new values.
[[nodiscard]] bool enterDateTime(State& state, bool dateOnly);

// Sets the working hour, minute and second from a time of day in hours,
// first brought once into 0..24.
void splitHours(WorkingDateTime& working, double hours);

// Steps the working moment: DEL/INS one day, END/HOME one hour, PAGE
// DOWN/PAGE UP one minute (extended codes), "+"/"-" one mean lunation.
// Any other key changes nothing.
void stepWorkingTime(State& state, int key);

// From the working date and enteredHours: dayNumber, summer time,
// universal and zone time, the moment shown (kept as the next entry's
// default) and Delta T.  Screens run it again after each step.
void refreshTimeScales(State& state);

// The times of the instant from the working date and time as entered:
// the summer hour taken off the hour, then refreshTimeScales.
void deriveWorkingInstant(State& state);

// The preparation of a computing screen: the place, then the date and time
// starting from the default moment, then the times of the instant.  Stops
// after the place when ESC was pressed there.  ESC in the date and time
// dialog keeps the moment as far as it was entered, and the preparation
// goes on.  False when ESC ended the place dialog.
bool prepareWorkingInstant(State& state);

// The warning for a sidereal time that occurs twice in the civil day
// (CivilTimes::ambiguous), on row 24.
void showAmbiguousConversion(State& state);

}  // namespace lunovis
