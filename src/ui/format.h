// The formatters of numbers, angles, times and dates on the text screen and
// (formatDMS, formatHM, formatDHM) the graphics screen.
#pragma once

#include <string_view>

#include "base/calendar.h"
#include "base/text_format.h"

namespace lunovis {

struct UiContext;

// Writes the value so that its decimal point lands in column - 1.
void writeAligned(UiContext& state, double value, int width, int decimals, int column);
// Sexagesimal angle or time at the cursor: whole part, minutes, seconds with
// the three suffixes (yellow; the minus sign takes the column before).
void formatDMS(UiContext& state, double value, std::string_view suffixes);
// Whole part, colon, two-digit minutes, then positive or other character.
void formatHM(UiContext& state, double value, char positive, char other);
// Days, hours and minutes of a duration in days.
void formatDHM(UiContext& state, double days, std::string_view suffixes);
// The same on the graphics screen, drawn as one text (dmsText, dhmText) at
// pixel position px, py of the viewport.
void formatDMS(UiContext& state, double value, std::string_view suffixes, int px, int py);
void formatDHM(UiContext& state, double days, std::string_view suffixes, int px, int py);
// The whole part, colon and two-digit minutes at px, py, followed by the
// positive or other character.
void formatHM(UiContext& state, double value, char positive, char other, int px, int py);
// "Jan ", ..., "June", "July", ... "Dec " for 1..24.
void writeMonthAbbrev(UiContext& state, int month);
// The date of a day number; mode 1 also writes it.
CalendarDate dayNumberToDate(UiContext& state, double dayNumber, int mode);

}  // namespace lunovis
