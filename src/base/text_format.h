// Text operations and the texts of numbers, angles, times and dates: pure
// text, written to a screen by the formatters of ui/format.h.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/calendar.h"

namespace lunovis {

char upperCase(char c);  // a..z to A..Z, other characters unchanged
std::string upperCase(std::string_view text);
std::string squeezeBlanks(std::string_view text);
// Text from outside (a file, the command line) as a message quotes it:
// between single quotes, control characters as \xHH, and cut after
// quotedLength bytes with "..." so that no value floods a line.
inline constexpr std::size_t quotedLength = 40;
std::string quotedValue(std::string_view text);

// A number as a fixed-point text of the given width and decimals (padded on
// the left), and in scientific notation of width 23 (" 5.25000000000000E+0001").
std::string fixedText(double value, int width, int decimals);
std::string scientificText(double value);

// A value split into its whole part and two sub-units, each carrying the
// value's sign: degrees or hours with minutes and seconds (splitDMS), days
// with hours and minutes (splitDHM), or a whole part with minutes and no
// third part (splitHM).  Rounding carries into the larger units.
struct SplitValue {
    std::int32_t whole = 0;
    std::int32_t middle = 0;
    std::int32_t last = 0;
    bool operator==(const SplitValue&) const = default;
};
SplitValue splitDMS(double value);
SplitValue splitDHM(double days);
SplitValue splitHM(double value);

// The texts of the graphics forms below: an optional "-", the whole part
// and its suffix, a blank, two digits and the second suffix, a blank, two
// digits and the third ("-12h 05m 09s"); and the whole part, colon and
// two-digit minutes followed by the positive or other character ("51:32N").
std::string dmsText(double value, std::string_view suffixes);
std::string dhmText(double days, std::string_view suffixes);
std::string hmText(double value, char positive, char other);

// A date as the printing mode writes it: the day, one blank (two below the
// 10th), the four-character month, a blank and the year ("9  Mar  2024").
std::string printedDate(const CalendarDate& date);
// The pieces the forms are built of: the digits of |value| with a leading
// zero below 10, the i-th suffix character (nothing when there are fewer),
// the "51:32" of a whole part and minutes, and whether a sign character
// follows that text.
std::string twoDigits(std::int32_t value);
std::string_view suffixAt(std::string_view suffixes, std::size_t i);
std::string hoursMinutesText(const SplitValue& parts);
bool hasSign(const SplitValue& parts);

}  // namespace lunovis
