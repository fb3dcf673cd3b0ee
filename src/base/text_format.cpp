/*
 * Builds the strings for numbers, angles, durations and dates, and cleans or quotes text. Angle
 * and day forms go in two steps: a split function breaks the value into whole units and sub-units,
 * carrying any rounding upwards, and a text function prints the parts as magnitudes. The parts
 * lose their signs in printing, so the sign or direction letter is chosen from the original value.
 * No state is kept between calls.
 */
#include "base/text_format.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace lunovis {

namespace {

// The digits of |value|.
std::string magnitude(std::int32_t value) { return std::to_string(std::llabs(value)); }

// Whole part, perWhole middle units to one whole, perMiddle last units to one
// middle unit; the middle part is truncated, the last rounded half to even.
SplitValue split(double x, double perWhole, double perMiddle) {
    double whole = std::trunc(x);
    double middle = std::trunc((x - whole) * perWhole);
    // Rounding can yield a full perMiddle: 1.9999999 with 60 and 60 gives 1, 59 and 60, which the
    // carry below turns into 2, 0, 0.
    double last = std::nearbyint((x - whole - middle / perWhole) * (perWhole * perMiddle));
    if (std::abs(last) == perMiddle) {
        // The quotient is +1 or -1, so negative values carry away from zero: -1, -59, -60 becomes
        // -1, -60, 0 and then -2, 0, 0.
        middle = middle + last / perMiddle;
        last = 0;
        if (std::abs(middle) == perWhole) {
            whole = whole + middle / perWhole;
            middle = 0;
        }
    }
    return {truncInt(whole), truncInt(middle), truncInt(last)};
}

// The graphics form shared by dmsText and dhmText.
std::string splitText(double value, const SplitValue& parts, std::string_view suffixes) {
    // Taken from value because the whole part may be 0: -0.5 degrees splits into 0, -30, 0, and
    // only this test keeps its minus.
    std::string text = value < 0 ? "-" : "";
    text += magnitude(parts.whole);
    text += suffixAt(suffixes, 0);
    text += ' ' + twoDigits(parts.middle);
    text += suffixAt(suffixes, 1);
    text += ' ' + twoDigits(parts.last);
    text += suffixAt(suffixes, 2);
    return text;
}

}  // namespace

std::string twoDigits(std::int32_t value) {
    // The sign is dropped, so -5 gives "05"; three or more digits pass uncut.
    const std::string digits = magnitude(value);
    return digits.size() < 2 ? "0" + digits : digits;
}

std::string_view suffixAt(std::string_view suffixes, std::size_t i) {
    return i < suffixes.size() ? suffixes.substr(i, 1) : std::string_view{};
}

std::string hoursMinutesText(const SplitValue& parts) { return magnitude(parts.whole) + ":" + twoDigits(parts.middle); }
bool hasSign(const SplitValue& parts) { return parts.whole != 0 || parts.middle != 0; }

// A plain range test, so the locale plays no part and the bytes of a multi-byte UTF-8 character
// stay as they are.
char upperCase(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string upperCase(std::string_view text) {
    std::string result(text);
    for (char& c : result) c = upperCase(c);
    return result;
}

std::string quotedValue(std::string_view text) {
    // Counts input bytes, not output: 40 control characters still quote as 160 characters.
    std::size_t shown = std::min(text.size(), quotedLength);
    // A cut never splits a UTF-8 character.
    while (shown < text.size() && shown > 0 && (static_cast<unsigned char>(text[shown]) & 0xC0) == 0x80) --shown;
    std::string result = "'";
    for (std::size_t i = 0; i < shown; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // C0 controls, DEL, and the C1 controls in their UTF-8 form (C2 80..9F).
        const bool c1 = c == 0xC2 && i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xE0) == 0x80;
        if (c >= 0x20 && c != 0x7F && !c1) {
            result += static_cast<char>(c);
            continue;
        }
        // Both bytes of a C1 control lie before the cut, since the cut has already been moved back
        // off any continuation byte.
        const std::size_t length = c1 ? 2 : 1;
        for (std::size_t k = 0; k < length; ++k) {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(text[i + k]));
            result += hex;
        }
        i += length - 1;
    }
    if (shown < text.size()) result += "...";
    return result + "'";
}

std::string squeezeBlanks(std::string_view text) {
    std::string result(text);
    // Pairs are looked at while the first of them is before the last but one
    // character, so a pair of blanks at the very end stays.
    std::size_t p = 0;
    // Written as p + 2 so that texts shorter than two characters cannot wrap the unsigned size.
    // After an erase p stays put, so a run of three blanks shrinks to one.
    while (p + 2 < result.size()) {
        if (result[p] == ' ' && result[p + 1] == ' ')
            result.erase(p, 1);
        else
            ++p;
    }
    if (!result.empty() && result.front() == ' ') result.erase(0, 1);
    return result;
}

std::string fixedText(double value, int width, int decimals) {
    // The first call only measures; the second also writes the terminator, into the place the
    // string keeps for it.
    const int length = std::snprintf(nullptr, 0, "%*.*f", width, decimals, value);
    std::string text(static_cast<std::size_t>(length), '\0');
    std::snprintf(text.data(), text.size() + 1, "%*.*f", width, decimals, value);
    return text;
}

std::string scientificText(double value) {
    const char sign = value < 0 ? '-' : ' ';
    char digits[32];
    // The library's exponent has at least two digits, so it is read back and rewritten with four:
    // 52.5 gives "5.25000000000000E+01" and then " 5.25000000000000E+0001".
    std::snprintf(digits, sizeof digits, "%.14E", std::fabs(value));
    const std::string_view text(digits);
    const std::size_t e = text.find('E');
    if (e == std::string_view::npos) return sign + std::string(text);  // INF, NAN
    const int exponent = std::atoi(digits + e + 1);
    char result[40];
    std::snprintf(result, sizeof result, "%c%.*sE%c%04d", sign, static_cast<int>(e), digits,
                  exponent < 0 ? '-' : '+', std::abs(exponent));
    return result;
}

SplitValue splitDMS(double value) { return split(value, 60, 60); }

SplitValue splitDHM(double days) { return split(days, 24, 60); }

SplitValue splitHM(double value) {
    double whole = std::trunc(value);
    // 51.9999 gives 59.994 minutes, rounded to 60, and so becomes 52 and 0.
    double minutes = std::nearbyint((value - whole) * 60);
    if (std::abs(minutes) == 60) {
        whole = whole + minutes / 60;
        minutes = 0;
    }
    return {truncInt(whole), truncInt(minutes), 0};
}

std::string dmsText(double value, std::string_view suffixes) { return splitText(value, splitDMS(value), suffixes); }


std::string dhmText(double days, std::string_view suffixes) { return splitText(days, splitDHM(days), suffixes); }


std::string hmText(double value, char positive, char other) {
    const SplitValue parts = splitHM(value);
    // A value that rounds to 0:00 gets no letter, as it lies on neither side.
    return hoursMinutesText(parts) + (hasSign(parts) ? std::string(1, value > 0 ? positive : other) : "");
}


std::string printedDate(const CalendarDate& date) {
    // Months 13 and 14 print as 1 and 2, while the year is printed as it stands.
    const int month = static_cast<int>(RoundEven(date.month));
    return std::to_string(date.day) + (date.day < 10 ? "  " : " ") +
           std::string(monthAbbrev4(month > 12 ? month - 12 : month)) + ' ' + fixedText(date.year, 0, 0);
}

}  // namespace lunovis
