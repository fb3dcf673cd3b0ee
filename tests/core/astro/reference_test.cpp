// The program's Sun, Moon, rise and set and phases held to an independent
// ephemeris (tests/fixtures/reference-ephemeris.txt, made by
// tools/make_reference.py).  The reference positions are taken at the
// dynamical instant equal to the program's UT, as the program reads UT;
// see the script for the conventions.  A mistyped coefficient anywhere in
// the series shows here as a difference far beyond the tolerances, which
// are those of the theories themselves.
#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "astro/coordinates.h"
#include "astro/moon.h"
#include "astro/phases.h"
#include "astro/riseset.h"
#include "astro/sun.h"
#include "base/calendar.h"
#include "support/reference_fixture.h"

namespace lunovis {
namespace {

constexpr double degreesPerRadian = 1 / radiansPerDegree;
constexpr double placeTolerance = 0.01;      // degrees, right ascension and declination
constexpr double distanceTolerance = 30;     // km
constexpr double riseSetTolerance = 2.0;     // minutes
constexpr double nearMidnight = 1.5;         // hours of zone time either side of midnight
constexpr double highLatitude = 60;          // degrees
constexpr double phaseTolerance = 1.0;       // minutes
constexpr double jdeOfDayNumberZero = 2415020;

using test::joined;
using test::Largest;
using test::number;
using test::wrapped;

TEST(ReferenceEphemeris, SunAndMoonPlaces) {
    ASSERT_GT(test::referenceRows("POS").size(), 50u);
    Largest sunRa{"sun_ra_deg"}, sunDec{"sun_dec_deg"}, moonRa{"moon_ra_deg"}, moonDec{"moon_dec_deg"},
        distance{"moon_distance_km"};
    for (const auto& row : test::referenceRows("POS")) {
        SCOPED_TRACE(joined(row));
        const double day = dateToDayNumber(std::stoi(row[1]), std::stoi(row[2]), std::stoi(row[3]));
        const double hours = number(row[4]);
        const PositionSettings settings{};

        const DateFrame frame = dateFrame(day);
        const EquatorialPosition sun = sunEquatorial(frame, Place{}, settings, sunPosition(day, hours), hours);
        const double sunRaDiff = wrapped(sun.rightAscension * degreesPerRadian, number(row[5]), 360);
        const double sunDecDiff = sun.declination * degreesPerRadian - number(row[6]);

        const MoonPosition moon = moonPosition(day, hours);
        const EquatorialPosition moonPlace = moonEquatorial(frame, Place{}, settings, moon, hours);
        const double moonRaDiff = wrapped(moonPlace.rightAscension * degreesPerRadian, number(row[7]), 360);
        const double moonDecDiff = moonPlace.declination * degreesPerRadian - number(row[8]);
        const double distanceDiff = double(moon.distanceKm) - number(row[9]);

        EXPECT_NEAR(sunRaDiff, 0, placeTolerance);
        EXPECT_NEAR(sunDecDiff, 0, placeTolerance);
        EXPECT_NEAR(moonRaDiff, 0, placeTolerance);
        EXPECT_NEAR(moonDecDiff, 0, placeTolerance);
        EXPECT_NEAR(distanceDiff, 0, distanceTolerance);
        sunRa.see(sunRaDiff);
        sunDec.see(sunDecDiff);
        moonRa.see(moonRaDiff);
        moonDec.see(moonDecDiff);
        distance.see(distanceDiff);
    }
}

// One reference event: UT hours from 0h UT of the date, when there is
// exactly one in the zone-time day.
bool singleEvent(const std::string& field, double& hours) {
    if (field == "none" || field == "two") return false;
    hours = number(field);
    return true;
}

TEST(ReferenceEphemeris, RiseAndSet) {
    ASSERT_GT(test::referenceRows("RISE").size(), 100u);
    Largest sunrise{"sunrise_min"}, sunset{"sunset_min"}, moonrise{"moonrise_min"}, moonset{"moonset_min"};
    int moonEventsCompared = 0, moonEventsNearMidnight = 0, moonDaysWithout = 0;
    for (const auto& row : test::referenceRows("RISE")) {
        SCOPED_TRACE(joined(row));
        const double zoneHours = number(row[4]);
        const int year = std::stoi(row[5]);
        RiseSetContext context;
        context.dayNumber = dateToDayNumber(year, std::stoi(row[6]), std::stoi(row[7]));
        context.place = Place{number(row[2]), number(row[3]), zoneHours * 15, 0};
        context.position.workingYear = year;
        context.timeMode = TimeMode::universal;
        context.sunsetKind = SunsetKind::apparent;

        // Minutes between a program UT (hours of the day) and a reference one.
        const auto minutes = [](double program, double reference) { return wrapped(program, reference, 24) * 60; };

        const SunRiseSet sun = sunRiseSet(context, 2);
        const int sunStatus = std::stoi(row[8]);
        if (sunStatus != risesAndSets) {
            EXPECT_EQ(sun.sunStatus, sunStatus);
        } else {
            double reference = 0;
            if (singleEvent(row[9], reference)) {
                EXPECT_EQ(sun.sunStatus, risesAndSets);
                const double difference = minutes(sun.sunriseUt, reference);
                EXPECT_NEAR(difference, 0, riseSetTolerance) << "sunrise";
                sunrise.see(difference);
            }
            if (singleEvent(row[10], reference)) {
                EXPECT_EQ(sun.sunStatus, risesAndSets);
                const double difference = minutes(sun.sunsetUt, reference);
                EXPECT_NEAR(difference, 0, riseSetTolerance) << "sunset";
                sunset.see(difference);
            }
        }

        if (std::stoi(row[11]) != risesAndSets) continue;
        const MoonRiseSet moon = moonRiseSet(context);
        // The status comes from the Moon's place at noon.  Far north or south
        // a Moon that grazes the horizon for a few hours of the day can be
        // circumpolar (or below) at noon: the program then reports that
        // status without times, which is its rule and not a fault.
        if (moon.moonStatus != risesAndSets) {
            EXPECT_GT(std::fabs(number(row[2])), highLatitude) << "moon status " << moon.moonStatus;
            continue;
        }
        // Every event of the day, near midnight too; a day without one has
        // its event on the next day.
        for (const auto& [field, time, nextDay, what] :
             {std::tuple{row[12], moon.moonriseTime, moon.risesNextDay, "moonrise"},
              std::tuple{row[13], moon.moonsetTime, moon.setsNextDay, "moonset"}}) {
            double reference = 0;
            if (field == "none") {
                EXPECT_EQ(nextDay, 1) << what << " on the next day";
                ++moonDaysWithout;
            } else if (singleEvent(field, reference)) {
                EXPECT_EQ(nextDay, 0) << what;
                const double difference = minutes(time, reference);
                EXPECT_NEAR(difference, 0, riseSetTolerance) << what;
                (what == std::string("moonrise") ? moonrise : moonset).see(difference);
                ++moonEventsCompared;
                const double zone = reference + zoneHours;
                if (zone < nearMidnight || zone > 24 - nearMidnight) ++moonEventsNearMidnight;
            }
        }
    }
    RecordProperty("moon_events", moonEventsCompared);
    RecordProperty("moon_events_near_midnight", moonEventsNearMidnight);
    RecordProperty("moon_days_without_event", moonDaysWithout);
    EXPECT_GT(moonDaysWithout, 20);
    EXPECT_GT(moonEventsNearMidnight, 100);
    EXPECT_GT(moonEventsCompared, 400);
}

// The reference gives each phase as a JDE; the program's lunation of that
// phase is chosen by its index, through the decimal year that rounds to it.
TEST(ReferenceEphemeris, NewAndFullMoons) {
    ASSERT_GT(test::referenceRows("PHASE").size(), 50u);
    Largest newMoon{"new_moon_min"}, fullMoon{"full_moon_min"};
    for (const auto& row : test::referenceRows("PHASE")) {
        SCOPED_TRACE(joined(row));
        const bool isNew = row[1] == "new";
        const double jde = number(row[2]);
        const double lunations = (jde - 2451550.09765) / 29.530588853 - (isNew ? 0 : 0.5);
        const double k = std::round(lunations);
        const LunationPhases phases = lunarPhases(2000 + k / 12.3685, LunationMode::nearest);
        ASSERT_EQ(phases.newMoon.k, k);
        const PhaseArguments& phase = isNew ? phases.newMoon : phases.fullMoon;
        const double difference = (phase.dayNumber + jdeOfDayNumberZero - jde) * 1440;
        EXPECT_NEAR(difference, 0, phaseTolerance);
        (isNew ? newMoon : fullMoon).see(difference);
    }
}

}  // namespace
}  // namespace lunovis
