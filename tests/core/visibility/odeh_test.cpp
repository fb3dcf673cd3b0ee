// Odeh's criterion (2006): V from the topocentric airless ARCV and crescent
// width at the best time, and its zones.
#include <cmath>

#include <gtest/gtest.h>

#include "astro/phases.h"
#include "astro/riseset.h"
#include "base/calendar.h"
#include "visibility/criteria.h"
#include "visibility/sighting.h"

namespace lunovis {
namespace {

// V worked by hand from V = ARCV - (7.1651 - 6.3226 W + 0.7319 W^2 - 0.1018 W^3).
TEST(OdehTest, VAndZoneFromArcvAndWidth) {
    struct Case {
        double arcv, width, v;
        VisibilityClass zone;
    };
    const Case cases[] = {
        {12, 1.0, 10.5274, 1},        // 12 - 1.4726
        {10, 0.5, 5.82595, 1},        // 10 - 4.17405
        {8, 0.3, 2.6685576, 2},       // 8 - 5.3314424
        {6, 0.25, 0.371396875, 3},    // 6 - 5.628603125
        {5, 0.2, -0.9290416, 3},      // 5 - 5.9290416
        {3, 0.1, -3.5400572, 0},      // 3 - 6.5400572
        {12.8152, 0, 5.6501, 1},      // just above the naked-eye limit
        {12.8150, 0, 5.6499, 2},
        {9.1652, 0, 2.0001, 2},
        {9.1650, 0, 1.9999, 3},
        {6.2052, 0, -0.9599, 3},
        {6.2050, 0, -0.9601, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.arcv << " " << c.width);
        const OdehVerdict verdict = testOdeh(c.arcv, c.width);
        EXPECT_NEAR(verdict.v, c.v, 1e-9);
        EXPECT_EQ(verdict.visibility, c.zone);
    }
}

// Mecca after the new moon of 2024 April 8 (18:21 UT): on the 8th the Moon
// sets before the Sun; on the 9th a crescent 52 minutes behind the Sun; on
// the 10th one 1.9 days old.
EveningContext meccaEvening(int day) {
    Site site;
    site.latitude = 21.4225;
    site.longitude = 39.8262;
    site.timeZone = 45;
    // Geocentric and airless, as an unset record of the preferences reads.
    ObservingOptions options;
    options.position = {false, false, 0, 0};
    options.criterion = 0;
    options.rgoMinAltitude = options.rgoMaxRelAzimuth = 0;
    InstantTimes times;
    times.dayNumber = dateToDayNumber(2024, 4, day);
    times.deltaTHours = deltaT(2024, 4, day);
    const double newMoon =
        lunarPhases(phaseDecimalYear(2024, 4, 8), LunationMode::current, dateToDayNumber(2024, 4, 8), 12).newMoon.dayNumber;
    return criterionEvening(odehCriterion, eveningContextOf(site, options, times, 2024, newMoon));
}

TEST(OdehTest, EveningsAtMecca) {
    struct Case {
        int day;
        bool applicable;
        VisibilityClass zone;
    };
    for (const Case c : {Case{8, false, 0}, Case{9, true, 1}, Case{10, true, 1}}) {
        SCOPED_TRACE(c.day);
        const EveningContext evening = meccaEvening(c.day);
        const SunRiseSet sunset = sunRiseSet(evening.sky, 2);
        const OdehSighting odeh = odehSighting(evening, sunset);
        EXPECT_EQ(odeh.applicable, c.applicable);
        const CriterionVerdict verdict = judgeEvening(odehCriterion, evening.sky.place.latitude, evening);
        EXPECT_EQ(verdict.visibility, c.zone);
        if (!c.applicable) {
            EXPECT_FALSE(verdict.odehV.has_value());
            continue;
        }
        // The best time is 4/9 of the lag after sunset.
        const double lag = *odeh.sunsetMoonsetLag;
        EXPECT_GT(lag, 0);
        EXPECT_NEAR(odeh.universalTime, odeh.sunset.sunsetUt + lag * 4 / 9, 1e-9);
        // V by the formula from the sighting's ARCV and W.
        const double w = odeh.widthMinutes;
        ASSERT_TRUE(verdict.odehV.has_value());
        EXPECT_NEAR(*verdict.odehV, odeh.arcv - (7.1651 - 6.3226 * w + 0.7319 * w * w - 0.1018 * w * w * w), 1e-12);
        // The topocentric airless altitudes at the best time give the same ARCV.
        EveningContext at = evening;
        SunRiseSet instant;
        instant.sunsetUt = odeh.universalTime;
        instant.sunsetZoneTime = odeh.universalTime + 3;
        at.criterion = babylonianCriterion;  // airless; the shift stays topocentric
        const SightingQuantities q = computeSightingQuantities(at, false, {instant, {}}).quantities;
        EXPECT_NEAR(odeh.arcv, q.moonAltitude - q.sunAltitude, 1e-5);
    }
}

}  // namespace
}  // namespace lunovis
