// The field writers of the summary screens: white labels, light grey
// values, and angles and times in sexagesimal form, each placed at a column
// of the current row of the current window.
#pragma once

#include <string_view>

namespace lunovis {

struct State;

inline constexpr std::string_view degreeMarks = "\xF8'\"";  // degree, minute and second signs
inline constexpr std::string_view hourMarks = "hms";
inline constexpr std::string_view durationMarks = "DHM";
inline constexpr char horizontalLine = '\xC4';
inline constexpr int summaryWidth = 77;  // the columns between the frame's sides

// A label in white at column.
void writeLabel(State& state, int column, std::string_view text);
// A value in light grey at the cursor.
void writeValue(State& state, std::string_view text);
// A number in light grey with its decimal point before column.
void writeAlignedValue(State& state, double value, int width, int decimals, int column);
// Whole part, minutes and seconds with their marks from column (formatDMS).
void writeSexagesimal(State& state, double value, int column, std::string_view marks);
// A time of day (hours) as hours, minutes and seconds at column, then "*"
// at markColumn when a summer hour is added and "UT" or "LT" after it, in
// the colours in force before the call.
void writeTimeOfDay(State& state, double hours, int column, int markColumn);

}  // namespace lunovis
