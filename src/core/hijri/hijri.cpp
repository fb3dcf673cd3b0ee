#include "hijri/hijri.h"

#include <array>

#include "astro/phases.h"
#include "base/calendar.h"
#include "visibility/sighting.h"

namespace lunovis {

namespace {

constexpr double backOffStep = 20;           // days earlier per pass that finds J before the month
constexpr int eveningsTested = 4;            // the conjunction date and the three after it
constexpr double jdBeforeFirstHijriDay = 1948437.5;  // 0h of 622 July 14 (Julian)
constexpr double firstAstronomicalLunation = 16085;  // the Islamic lunation of 1923 January 17

constexpr std::array<std::string_view, 12> monthNames = {
    "Zul-Hijja",     "Muharram",       "Safar",  "Rabi Al-Awal", "Rabi Al-Thani", "Jumad Al-Ula",
    "Jumad Al-Thani", "Rajab",         "Shaban", "Ramadhan",     "Shawwal",       "Zul-Qida",
};

std::int16_t dayOfMonth(double workingDayNumber, double monthStart) {
    return static_cast<std::int16_t>(RoundEven(workingDayNumber - monthStart) + 1);
}

}  // namespace

HijriMonthStart findHijriMonthStart(double workingDayNumber, double decimalYear, double sunsetUt,
                                    const HijriEveningJudge& judge) {
    const double j = workingDayNumber;
    double newMoon = lunarPhases(decimalYear, LunationMode::current, j, sunsetUt).newMoon.dayNumber;
    double conjunction = dateOfDayNumber(newMoon);
    HijriMonthStart result;
    result.dayOfMonth = dayOfMonth(j, conjunction);
    double backOff = 0;
    do {
        if (result.dayOfMonth < 1) {
            newMoon = lunarPhases(decimalYear - backOff / 365, LunationMode::nearest).newMoon.dayNumber;
            conjunction = dateOfDayNumber(newMoon);
        }
        result.monthStart = conjunction;
        for (int evening = 0; evening < eveningsTested; ++evening) {
            const double date = conjunction + evening;
            result.lastClass = judge(date, newMoon);
            // The month starts on the evening of the sighting, or on the
            // fourth evening when none came.
            result.monthStart = date;
            if (beginsMonth(result.lastClass)) break;
        }
        result.dayOfMonth = dayOfMonth(j, result.monthStart);
        result.lunation = (conjunction - dateToDayNumber(622, 7, 14)) / hijriMeanLunation + 1;
        if (result.dayOfMonth < 1) backOff += backOffStep;
    } while (result.dayOfMonth < 1);
    return result;
}

HijriEveningJudge hijriEveningJudge(const Site& site, const ObservingOptions& options, const InstantTimes& times,
                                    int year) {
    EveningContext evening = eveningContextOf(site, options, times, year, 0);
    evening.sky.summerTimeActive = 0;
    return hijriEveningJudge(options.criterion, evening);
}

HijriEveningJudge hijriEveningJudge(Criterion criterion, EveningContext evening) {
    const Criterion judged = placeVerdictCriterion(criterion);
    const double latitude = evening.sky.place.latitude;
    return [evening, judged, latitude](double date, double newMoonDayNumber) mutable {
        evening.sky.dayNumber = date;
        evening.newMoonDayNumber = newMoonDayNumber;
        return judgeEvening(judged, latitude, evening).visibility;
    };
}

HijriMonth hijriMonthName(double lunation) {
    const auto k = static_cast<std::int32_t>(RoundEven(lunation));
    int index = k % 12;
    if (index < 0) index += 12;
    return {monthNames[static_cast<std::size_t>(index)], floorInt((k - 1) / 12.0) + 1};
}

double hijriDayNumber(double dayNumber) { return dayNumber + julianDayOfDayNumberZero - jdBeforeFirstHijriDay; }

double astronomicalLunation(double islamicLunation) { return islamicLunation - firstAstronomicalLunation; }

}  // namespace lunovis
