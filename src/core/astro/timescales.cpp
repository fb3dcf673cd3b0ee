#include "astro/timescales.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

#include "base/calendar.h"

namespace lunovis {

namespace {

// Delta T in seconds, one value a year.
constexpr int firstTableYear = 1620;
constexpr std::array<double, 180> deltaTSince1620{
    124, 119, 115, 111, 106, 102, 98, 94, 91, 88,              // 1620
    85, 82, 79, 76, 74, 72, 70, 67, 65, 63,                    // 1630
    62, 60, 58, 56, 55, 54, 53, 52, 50, 49,                    // 1640
    48, 47, 46, 45, 44, 43, 42, 41, 40, 38,                    // 1650
    37, 36, 35, 34, 33, 32, 31, 29, 28, 27,                    // 1660
    26, 25, 24, 23, 22, 21, 20, 19, 18, 17,                    // 1670
    16, 15, 14, 13.5, 13, 12.5, 12, 11.5, 11, 10.5,            // 1680
    10, 9.5, 9, 9, 9, 9, 9, 9, 9, 9,                           // 1690
    9, 9, 9, 9, 9, 9, 9, 9.5, 10, 10,                          // 1700
    10, 10, 10, 10, 10, 10, 10, 10.5, 11, 11,                  // 1710
    11, 11, 11, 11, 11, 11, 11, 11, 11, 11,                    // 1720
    11, 11, 11, 11.5, 12, 12, 12, 12, 12, 12,                  // 1730
    12, 12, 12, 12.5, 13, 13, 13, 13, 13, 13,                  // 1740
    13, 13.5, 14, 14, 14, 14, 14, 14.5, 15, 15,                // 1750
    15, 15, 15, 15, 15, 15.5, 16, 16, 16, 16,                  // 1760
    16, 16, 16, 16, 16, 16.5, 17, 17, 17, 17,                  // 1770
    17, 17, 17, 17, 17, 17, 17, 17, 17, 17,                    // 1780
    17, 16.5, 16, 16, 16, 15.5, 15, 14.5, 14, 14,              // 1790
};

constexpr int secondTableYear = 1988;
constexpr std::array<double, 23> deltaTSince1988{
    56.05, 56.54, 57.18, 57.91, 58.69, 59.53, 60.35, 61.18, 61.95, 62.53, 63.52, 64.55,  // 1988-1999
    65.53, 66.5, 67.5, 68.5, 69.5, 70.75, 71.75, 72.75, 73.75, 74.75, 75,               // 2000-2010
};

// Schmadel and Zech's polynomials in centuries from 1900, results in days;
// coefficients from the constant term up.
constexpr std::array<double, 11> deltaT1800s{
    -0.000009, 0.003844, 0.083563, 0.865736, 4.867575, 15.845535,
    31.332267, 38.291999, 28.316289, 11.636204, 2.043794,
};
constexpr std::array<double, 8> deltaT1900s{
    -0.00002, 0.000297, 0.025184, -0.181133, 0.55304, -0.861938, 0.677066, -0.212591,
};

template <std::size_t N>
double polynomial(const std::array<double, N>& coefficients, double x) {
    double sum = 0;
    for (std::size_t i = N; i-- > 0;) sum = sum * x + coefficients[i];
    return sum;
}

// Adds or subtracts 24 until x lies in [0, 24), or in [0, 24] when 24 itself
// may stay.  Returns the direction of the last step: -1 when it added, +1
// when it subtracted, 0 when x was in range.
int stepIntoDay(double& x, bool keepTwentyFour) {
    if (!std::isfinite(x)) return 0;
    // A value no date gives: repeated steps of 24 would not reach the range.
    if (std::fabs(x) > 1e6) x = std::fmod(x, 24.0);
    int step = 0;
    while (x < 0) {
        x += 24;
        step = -1;
    }
    while (keepTwentyFour ? x > 24 : x >= 24) {
        x -= 24;
        step = 1;
    }
    return step;
}

double reduceHours(double x) {
    stepIntoDay(x, false);
    return x;
}

double reduceHoursKeeping24(double x) {
    stepIntoDay(x, true);
    return x;
}

constexpr double siderealPerSolar = 1.002737908;
constexpr double siderealDayShift = 0.0657098244;  // sidereal advance of one solar day, hours

}  // namespace

void deriveUniversalAndZoneTime(InstantTimes& times, const TimeSettings& settings) {
    const double zoneOffset = settings.timeZone / 15;
    if (settings.timeMode == TimeMode::local) {
        times.universalTime = times.enteredHours - zoneOffset;
        times.zoneTime = times.enteredHours;
    } else {
        times.universalTime = times.enteredHours;
        times.zoneTime = times.enteredHours + zoneOffset;
    }
}

void deriveInstantTimes(WorkingDateTime& working, InstantTimes& times, const TimeSettings& settings) {
    if (settings.summerTimeActive > 0)
        working.hour = static_cast<std::int16_t>(working.hour - settings.summerTimeActive);
    times.enteredHours = working.hour + working.minute / 60.0 + working.second / 3600.0;
    times.dayNumber = dateToDayNumber(working.year, working.month, working.day);
    deriveUniversalAndZoneTime(times, settings);
}

void localDisplayTime(WorkingDateTime& working, InstantTimes& times, const TimeSettings& settings) {
    offerWorkingMoment(working);
    times.displayHours = times.enteredHours;
    if (settings.timeMode != TimeMode::local) return;

    working.defaultHour = static_cast<std::int16_t>(working.defaultHour + settings.summerTimeActive);
    times.displayHours = times.displayHours + settings.summerTimeActive;
    if (working.defaultHour >= 24) {
        const CalendarDate next = dayNumberToDate(times.dayNumber + 1);
        working.defaultYear = static_cast<std::int16_t>(RoundEven(next.year));
        working.defaultMonth = static_cast<std::int16_t>(RoundEven(next.month));
        working.defaultDay = next.day;
        working.defaultHour = static_cast<std::int16_t>(working.defaultHour - 24);
        times.displayHours = times.displayHours - 24;
    }
}

Real48 deltaT(int year, int month, int day) {
    const double d = dateToDayNumber(year, month, day);
    const double t = (d - dateToDayNumber(2000, 1, 1)) / 36525;
    const double u = (d - dateToDayNumber(1900, 1, 1)) / 36525;
    if (year < 948) return (2715.6 + 573.36 * t + 46.5 * t * t) / 3600;
    if (year < firstTableYear) return (50.6 + 67.5 * t + 22.5 * t * t) / 3600;
    if (year < 1800) return deltaTSince1620[static_cast<std::size_t>(year - firstTableYear)] / 3600;
    if (year < 1900) return polynomial(deltaT1800s, u) * 24;
    if (year < secondTableYear) return polynomial(deltaT1900s, u) * 24;
    if (year <= 2010) return deltaTSince1988[static_cast<std::size_t>(year - secondTableYear)] / 3600;
    return 75.0 / 3600;
}

double greenwichSidereal0(double d0, int workingYear) {
    // Every conversion of an operation asks for the same date: the last
    // value of the thread is kept (the key compared bit for bit).
    struct Last {
        bool known;
        std::uint64_t dayBits;
        int workingYear;
        double value;
    };
    thread_local Last last = {false, 0, 0, 0};
    const auto dayBits = std::bit_cast<std::uint64_t>(d0);
    if (last.known && dayBits == last.dayBits && workingYear == last.workingYear) return last.value;
    const double t = d0 / 36525 - 1;
    const double theta = 6.697374558 + 2400 * (t - (workingYear - 2000) / 100.0) + 0.0513366 * t
                       + 0.00002586222 * t * t - 0.000000001722 * t * t * t;
    last = {true, dayBits, workingYear, reduceHours(theta)};
    return last.value;
}

SiderealTimes civilToSidereal(double d0, double zoneTime, const TimeSettings& settings) {
    double ut = zoneTime - settings.timeZone / 15;
    const int shift = stepIntoDay(ut, false);
    const double g0 = greenwichSidereal0(d0, settings.workingYear) + shift * siderealDayShift;
    SiderealTimes result;
    result.universalTime = ut;
    result.greenwichSidereal = reduceHours(g0 + siderealPerSolar * ut);
    result.localSidereal = reduceHours(result.greenwichSidereal + settings.longitude / 15);
    return result;
}

CivilTimes siderealToCivil(double d0, double localSidereal, const TimeSettings& settings) {
    const double clockOffset = settings.summerTimeActive + settings.timeZone / 15;
    // Greenwich sidereal time at the local clock's midnight.
    const double midnight =
        reduceHoursKeeping24(greenwichSidereal0(d0, settings.workingYear) - clockOffset * siderealPerSolar);
    double g = reduceHoursKeeping24(localSidereal - settings.longitude / 15);
    CivilTimes result;
    result.greenwichSidereal = g;
    if (midnight > g) g += 24;
    result.localTime = reduceHoursKeeping24((g - midnight) * 0.9972695677);
    result.universalTime = reduceHoursKeeping24(result.localTime - clockOffset);
    result.ambiguous = result.localTime < 0.06552;
    return result;
}

double hourAngle(double d0, double rightAscensionDegrees, double zoneTime, const TimeSettings& settings) {
    double h = civilToSidereal(d0, zoneTime, settings).localSidereal - rightAscensionDegrees / 15;
    if (h < 0) h += 24;
    return h;
}

double deltaTOn(double dayNumber) {
    const CalendarDate date = dayNumberToDate(dayNumber);
    return deltaT(static_cast<int>(RoundEven(date.year)), static_cast<int>(RoundEven(date.month)), date.day);
}

}  // namespace lunovis
