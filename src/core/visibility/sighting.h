// One evening at one place turned into numbers and into a verdict: the
// sighting quantities at sunset under the position model of a criterion, the
// judgement of the evening by a criterion, the evening data of the summary
// at sunset and with the Sun 5 degrees down, and the "New Moon Visibility"
// verdict of the summary.
#pragma once

#include <optional>
#include <string>

#include "astro/riseset.h"
#include "base/real48.h"
#include "visibility/criteria.h"

namespace lunovis {

inline constexpr double newMoonAgeLimit = 7;  // days: an older Moon is not a new crescent

// The evening's sunset and the sighting quantities at it.
struct EveningSighting {
    SunRiseSet sunset;
    SightingQuantities quantities;
};

// The quantities at the evening's sunset under the position model in force
// (evening.sky.position.shift, and evening.criterion for the refraction).  With
// recomputeSunset the sunset is found first (one refinement pass, the
// sunsetKind of evening.sky); otherwise previous.sunset is taken.  When the
// Sun does not set the quantities are those of previous.  Altitudes are
// refracted for the criterion codes that require it and never otherwise;
// the semi-diameter is replaced only where the Moon was made topocentric.
// In the morning (evening.morning) they are taken at the sunrise.
EveningSighting computeSightingQuantities(const EveningContext& evening, bool recomputeSunset,
                                          const EveningSighting& previous = {});

// The evening as a criterion is judged on: its sunset kind
// (criterionSunsetKind), its code, and the shift to the observer its model
// takes (criterionIsTopocentric), whatever the user's preferences.
EveningContext criterionEvening(Criterion criterion, EveningContext evening);

// The judgement of summary page 2 and the Hijri search: the criterion's
// evening (criterionEvening), the sunset and the quantities at it
// (computeSightingQuantities) and the criterion's verdict.  The evening is taken by value: the caller's
// sunsetKind, criterion code and flag stay as they were.  Pass 90 for
// criterion 9 where the altitude alone is to count.
CriterionVerdict judgeEvening(Criterion criterion, double latitude, EveningContext evening);

// The evening data at one instant under the user's own position preferences.
struct EveningInstant {
    double sunDeclination = 0;      // radians, topocentric when the preference is on
    double sunRightAscension = 0;   // radians
    double moonDeclination = 0;     // radians
    double moonRightAscension = 0;  // radians
    Real48 moonSemiDiameter;        // radians: topocentric when the preference is on
    Real48 moonDistance;            // km
    double elongation = 0;          // radians, from the places above
    Real48 phaseAngle;              // i, radians
    double illuminatedFraction = 0; // (1 + cos i) / 2
    double moonAge = 0;             // days
};

// The evening data at t UT hours after 0h of the evening's date.
EveningInstant eveningInstantAt(const EveningContext& evening, double t);

// The evening data of summary pages 2 and 3.
struct EveningSummary {
    EveningInstant atSunset;
    // At sunset, refracted as the user's preference says.
    double moonAltitude = 0, moonAzimuth = 0;  // degrees
    double sunAltitude = 0, sunAzimuth = 0;    // degrees
    double relativeAzimuth = 0;                // degrees, azimuthDifference
    // The Sun 5 degrees below the horizon (T5, zone time) and its status;
    // atSunFiveDown is computed only when the status is 0.
    SunDepression sunFiveDown;
    EveningInstant atSunFiveDown;
};

// The evening data at the given sunset (of the user's sunsetKind) and at
// T5.  When the Sun does not set, previous is returned unchanged.
EveningSummary computeEveningSummary(const EveningContext& evening, const SunRiseSet& sunset,
                                     const EveningSummary& previous = {});

// The "New Moon Visibility" verdict of summary page 2.
struct NewMoonVerdict {
    VisibilityClass visibility = 0;
    // The verdict: the class text, "Not visible", "Not applicable" or "Moon not new".
    std::string text;
    bool classText = false;  // text is a class text (not one of the three others)
    // For Yallop with a q: ",q" and q with 3 decimals and ")", which
    // overwrites the ")" closing the criterion label; empty otherwise.
    std::string labelCompletion;
    std::optional<double> yallopQ;  // the q of labelCompletion, when it has one
};

// Judges the evening by the criterion (9 counts as 90) and words the
// verdict within the age window 0 < age <= 7 days; ageAtSunset is that of
// computeEveningSummary.
NewMoonVerdict newMoonVerdict(Criterion criterion, const EveningContext& evening, double ageAtSunset);

}  // namespace lunovis
