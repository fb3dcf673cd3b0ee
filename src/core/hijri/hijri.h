// The Hijri calendar as crescent sightings at the current place make it: the
// month begins on the evening on which the chosen visibility criterion
// first declares the crescent seen after the conjunction.  Here are the
// month-start search, the numbering of Hijri days, lunations and years, and
// the month names.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "visibility/criteria.h"

namespace lunovis {

// The mean length of the lunations of the Hijri count, days.
inline constexpr double hijriMeanLunation = 29.5305895;

// Whether an evening judged of this class begins a month: a sighting (1)
// or the criterion's next class (Yallop's and Odeh's B, SAAO's improbable).
inline bool beginsMonth(VisibilityClass visibility) { return visibility == 1 || visibility == 2; }

// The evening of the month start and the numbers that follow from it.
struct HijriMonthStart {
    double monthStart = 0;        // day number (0h) of the date whose evening starts the month
    std::int16_t dayOfMonth = 0;  // nearest(J - monthStart) + 1; above 30 when no sighting came in time
    double lunation = 0;          // Islamic lunation number L of the month, not rounded
    VisibilityClass lastClass = 0;  // of the last evening tested; 0: not seen
};

// Judges the evening of a date (day number, 0h) with the new moon of the
// lunation searched (day number, TD).
using HijriEveningJudge = std::function<VisibilityClass(double date, double newMoonDayNumber)>;

// The search for the month in which the evening of J lies.  decimalYear is
// that of the working date, sunsetUt its sunset (for the current lunation
// of the phase search).  At most four evenings are tested from the
// conjunction date on; when J lies before the month found, the search backs
// off to earlier lunations.
HijriMonthStart findHijriMonthStart(double workingDayNumber, double decimalYear, double sunsetUt,
                                    const HijriEveningJudge& judge);

// The judge of the search at the current place: the options' criterion
// (RGO 67 judged on the altitude alone), its own kind of sunset, no summer
// hour, and the Delta T of the instant's date (times, of the working year).
HijriEveningJudge hijriEveningJudge(const Site& site, const ObservingOptions& options, const InstantTimes& times,
                                    int year);
// The same judge for a criterion at the place of an evening, in the
// evening's time scale.
HijriEveningJudge hijriEveningJudge(Criterion criterion, EveningContext evening);

// The month name and Hijri year of a lunation number.
struct HijriMonth {
    std::string_view name;
    std::int32_t year = 0;
};
HijriMonth hijriMonthName(double lunation);

// Days since sunset on 622 July 15 (Julian), the first Hijri day, counted
// from 1 for the day that starts at sunset of the date whose 0h is dayNumber.
double hijriDayNumber(double dayNumber);

// Lunations since the conjunction of 1923 January 17 for an Islamic
// lunation number.
double astronomicalLunation(double islamicLunation);

}  // namespace lunovis
