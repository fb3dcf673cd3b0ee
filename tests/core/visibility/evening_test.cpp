// Evenings computed from the ephemeris: the criteria that run the moonset,
// Yallop's criterion at its application times, the sighting quantities under
// each criterion's position model, the judgement of an evening, the evening
// data of the summary and the "New Moon Visibility" verdict.
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "astro/appearance.h"
#include "astro/coordinates.h"
#include "astro/phases.h"
#include "astro/riseset.h"
#include "base/calendar.h"
#include "ui/format.h"
#include "visibility/criteria.h"
#include "visibility/sighting.h"

namespace lunovis {
namespace {

constexpr double degreesPerRadian = 1 / radiansPerDegree;

struct Where {
    double latitude, longitude, zoneHours;
};
constexpr Where mecca{21.4225, 39.8262, 3};
constexpr Where north64{64, 0, 0};
constexpr Where north63{63.5, 0, 0};
constexpr Where north70{70, 0, 0};
constexpr Where north60east60{60, 60, 4};

// The new moon of 2024 April 8 (18:21 UT): Mecca sees the Moon set 12
// minutes before the Sun on the 8th, a crescent 0.89 days old 52 minutes
// behind the Sun on the 9th and one 1.89 days old on the 10th.
// 2023 May 21 at 64 N: the Sun sets, the Moon (2.2 days) does not.
// 2024 June 7 at 63.5 N: the Sun sets but does not get 5 degrees down.
// 2023 February 20 at 60 N 60 E: the Moon, 0.25 days old, sets 12 minutes
// before the Sun.  2024 December 21 at 70 N: polar night.
// The user's options: geocentric, airless, Ilyas C.
ObservingOptions userOptions() {
    ObservingOptions options;
    options.position = PositionModel{};
    options.rgoMaxRelAzimuth = Real48(0.2);
    return options;
}

EveningContext eveningAt(int year, int month, int day, Where where, const ObservingOptions& options = userOptions()) {
    Site site;
    site.latitude = where.latitude;
    site.longitude = where.longitude;
    site.timeZone = where.zoneHours * 15;
    InstantTimes times;
    times.dayNumber = dateToDayNumber(year, month, day);
    times.deltaTHours = deltaT(year, month, day);
    EveningContext evening = eveningContextOf(site, options, times, year, 0);
    const SunRiseSet sunset = sunRiseSet(evening.sky, 2);
    evening.newMoonDayNumber = lunarPhases(phaseDecimalYear(year, month, day), LunationMode::current,
                                           times.dayNumber, sunset.sunsetUt)
                                   .newMoon.dayNumber;
    return evening;
}

SunRiseSet sunsetOfKind(EveningContext evening, SunsetKind kind, int passes) {
    evening.sky.sunsetKind = kind;
    return sunRiseSet(evening.sky, passes);
}

// The quantities of criterion `criterion` at a given sunset.
SightingQuantities quantitiesAt(Criterion criterion, const EveningContext& evening, const SunRiseSet& sunset,
                                const SightingQuantities& previous = {}) {
    return computeSightingQuantities(criterionEvening(criterion, evening), false, {sunset, previous}).quantities;
}

// A SunRiseSet whose sunset is the instant t (UT hours).
SunRiseSet sunsetAtInstant(const EveningContext& evening, double t) {
    SunRiseSet sunset;
    sunset.sunsetUt = t;
    sunset.sunsetZoneTime = t + evening.sky.place.timeZone / 15;
    return sunset;
}

TEST(EveningCriteria, BabylonianIbnTariqAndIlyasBRunTheMoonset) {
    struct Case {
        int year, month, day;
        Where where;
        VisibilityClass babylonian, ibnTariq, ilyasB;
    };
    const std::vector<Case> cases = {
        {2024, 4, 8, mecca, 0, 0, 0},     // the Moon sets first
        {2024, 4, 9, mecca, 0, 1, 1},     // lag 52 minutes, but less than a day old
        {2024, 4, 10, mecca, 1, 1, 1},
        {2023, 5, 21, north64, 0, 0, 0},  // the Moon does not set: never visible by these
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month) + "-" + std::to_string(c.day));
        const EveningContext evening = eveningAt(c.year, c.month, c.day, c.where);
        const double latitude = c.where.latitude;
        EXPECT_EQ(judgeEvening(babylonianCriterion, latitude, evening).visibility, c.babylonian);
        EXPECT_EQ(judgeEvening(ibnTariqCriterion, latitude, evening).visibility, c.ibnTariq);
        EXPECT_EQ(judgeEvening(ilyasBCriterion, latitude, evening).visibility, c.ilyasB);
    }
    // At 64 N the crescent stands high at sunset: only the missing moonset
    // keeps those three at 0.
    EXPECT_EQ(judgeEvening(fotheringhamCriterion, 64, eveningAt(2023, 5, 21, north64)).visibility, 1);
}

// Yallop's sighting on an evening at the given moment, with the criterion's
// own sunset and quantities.
YallopSighting yallopOn(EveningContext evening, YallopMoment moment) {
    evening.yallopMoment = moment;
    const EveningContext judged = criterionEvening(yallopCriterion, evening);
    const EveningSighting sighting = computeSightingQuantities(judged, true);
    return yallopSighting(judged, sighting.sunset, sighting.quantities);
}

TEST(YallopEvening, AtSunsetGeocentricAndAirless) {
    const EveningContext evening = eveningAt(2024, 4, 9, mecca);
    const YallopSighting yallop = yallopOn(evening, YallopMoment::sunset);
    ASSERT_TRUE(yallop.applicable);
    // The sunset is refreshed with two passes.
    EXPECT_EQ(yallop.sunset.sunsetUt, sunsetOfKind(evening, SunsetKind::apparent, 2).sunsetUt);
    EXPECT_EQ(yallop.universalTime, yallop.sunset.sunsetUt);
    // Criterion 2's quantities are geocentric and airless: ARCV is its Moon
    // altitude over the Sun's fixed -0.8333 degrees, ARCL its elongation.
    const SightingQuantities geocentric = quantitiesAt(fotheringhamCriterion, evening, yallop.sunset);
    EXPECT_NEAR(yallop.arcv, geocentric.moonAltitude + 0.8333, 1e-9);
    EXPECT_NEAR(yallop.arcl, geocentric.elongation * degreesPerRadian, 1e-9);
    // A moment the screens do not produce is taken as sunset.
    const YallopSighting other = yallopOn(evening, static_cast<YallopMoment>(3));
    EXPECT_EQ(other.universalTime, yallop.universalTime);
    EXPECT_EQ(other.arcv, yallop.arcv);
}

TEST(YallopEvening, AtTheBestTime) {
    std::vector<double> instants;
    for (const bool universalTime : {true, false}) {
        SCOPED_TRACE(universalTime ? "UT" : "LT with summer time");
        EveningContext evening = eveningAt(2024, 4, 9, mecca);
        evening.sky.timeMode = universalTime ? TimeMode::universal : TimeMode::local;
        evening.sky.summerTimeActive = universalTime ? 0 : 1;
        const YallopSighting yallop = yallopOn(evening, YallopMoment::bestTime);
        ASSERT_TRUE(yallop.applicable);
        const SunRiseSet sunset = sunsetOfKind(evening, SunsetKind::apparent, 2);
        const double lag = sunsetMoonsetLag(evening, sunset, moonRiseSet(evening.sky)).value();
        EXPECT_NEAR(lag * 60, 52.1, 0.1);
        ASSERT_TRUE(yallop.sunsetMoonsetLag.has_value());
        EXPECT_EQ(*yallop.sunsetMoonsetLag, lag);
        EXPECT_NEAR(yallop.universalTime, sunset.sunsetUt + 4.0 / 9 * lag, 1e-9);
        instants.push_back(yallop.universalTime);
        // Both altitudes are computed there, geocentric and airless.
        const SightingQuantities there =
            quantitiesAt(fotheringhamCriterion, evening, sunsetAtInstant(evening, yallop.universalTime));
        EXPECT_NEAR(yallop.arcv, there.moonAltitude - there.sunAltitude, 1e-6);
        EXPECT_NEAR(yallop.arcl, there.elongation * degreesPerRadian, 1e-6);
    }
    // The same UT instant whatever the time scale of the moonset.
    EXPECT_NEAR(instants[0], instants[1], 1e-5);
}

TEST(YallopEvening, WithTheSunFiveDegreesDown) {
    const EveningContext evening = eveningAt(2024, 4, 9, mecca);
    const YallopSighting yallop = yallopOn(evening, YallopMoment::sunFiveDown);
    ASSERT_TRUE(yallop.applicable);
    EXPECT_NEAR(yallop.universalTime, sunDepressionTime(evening.sky, 1).zoneTime - 3, 1e-12);
    const SightingQuantities there =
        quantitiesAt(fotheringhamCriterion, evening, sunsetAtInstant(evening, yallop.universalTime));
    EXPECT_NEAR(there.sunAltitude, -5, 0.02);
    EXPECT_NEAR(yallop.arcv, there.moonAltitude + 5, 1e-6);
}

TEST(YallopEvening, NoInstantOnTheDateGivesClassZeroWithoutQ) {
    struct Case {
        const char* name;
        EveningContext evening;
        YallopMoment moment;
    };
    const std::vector<Case> cases = {
        {"best time, the Moon does not set", eveningAt(2023, 5, 21, north64), YallopMoment::bestTime},
        {"the Sun does not get 5 degrees down", eveningAt(2024, 6, 7, north63), YallopMoment::sunFiveDown},
    };
    for (Case c : cases) {
        SCOPED_TRACE(c.name);
        c.evening.yallopMoment = c.moment;
        ASSERT_EQ(sunRiseSet(c.evening.sky, 2).sunStatus, risesAndSets);
        EXPECT_FALSE(yallopOn(c.evening, c.moment).applicable);
        const CriterionVerdict verdict = judgeEvening(yallopCriterion, c.evening.sky.place.latitude, c.evening);
        EXPECT_EQ(verdict.visibility, 0);
        ASSERT_TRUE(verdict.yallopQ.has_value());
        EXPECT_EQ(double(*verdict.yallopQ), noYallopQ);
        EXPECT_FALSE(verdict.sunsetMoonsetLag.has_value());
    }
}

TEST(YallopEvening, CoincidentPlacesGiveAZeroElongation) {
    // Rounding may push the arccosine's argument a hair beyond 1.
    for (const double declination : {0.0, 0.3, -0.7, 1.2, 1.5}) {
        const double arcl = moonSunElongation(declination, 2.0, declination, 2.0);
        EXPECT_FALSE(std::isnan(arcl));
        EXPECT_LT(arcl, 1e-7);
    }
    EXPECT_EQ(testYallop(5, 0, 15).visibility, 0);
}

TEST(SightingQuantities, PositionModelOfTheCriterionNotOfThePreferences) {
    ObservingOptions on = userOptions();
    on.position.topocentric = true;
    on.position.refraction = true;
    const ObservingOptions off = userOptions();
    const EveningContext userOn = eveningAt(2024, 4, 9, mecca, on);
    const EveningContext userOff = eveningAt(2024, 4, 9, mecca, off);
    const SunRiseSet sunset = sunsetOfKind(userOff, SunsetKind::apparent, 1);

    const auto expectSame = [](const SightingQuantities& a, const SightingQuantities& b) {
        EXPECT_EQ(a.moonAltitude, b.moonAltitude);
        EXPECT_EQ(a.moonAzimuth, b.moonAzimuth);
        EXPECT_EQ(a.sunAltitude, b.sunAltitude);
        EXPECT_EQ(a.sunAzimuth, b.sunAzimuth);
        EXPECT_EQ(a.elongation, b.elongation);
        EXPECT_EQ(a.eveningSemiDiameter, b.eveningSemiDiameter);
        EXPECT_EQ(double(a.moonDistance), double(b.moonDistance));
    };
    const SightingQuantities geocentric = quantitiesAt(fotheringhamCriterion, userOff, sunset);
    expectSame(quantitiesAt(fotheringhamCriterion, userOn, sunset), geocentric);
    const SightingQuantities topocentric = quantitiesAt(saaoCriterion, userOn, sunset);
    expectSame(quantitiesAt(saaoCriterion, userOff, sunset), topocentric);

    // Criterion 10 sees both bodies lowered by their parallax and raised by
    // the refraction; criterion 2 sees neither.
    const double h = geocentric.moonAltitude;
    const double parallax = geocentric.moonHorizontalParallax * degreesPerRadian;
    EXPECT_NEAR(topocentric.moonAltitude, refractedAltitude(h - parallax * std::cos(h * radiansPerDegree), 10, 1010),
                0.01);
    constexpr double solarParallax = 8.794 / 3600;
    EXPECT_NEAR(topocentric.sunAltitude, refractedAltitude(geocentric.sunAltitude - solarParallax, 10, 1010), 0.0005);
    EXPECT_GT(topocentric.sunAltitude - geocentric.sunAltitude, 0.4);
    // Yallop's positions are topocentric but airless.
    EXPECT_NEAR(quantitiesAt(yallopCriterion, userOff, sunset).moonAltitude,
                h - parallax * std::cos(h * radiansPerDegree), 0.01);
    // The elongation is geocentric for every criterion.
    EXPECT_EQ(topocentric.elongation, geocentric.elongation);
    EXPECT_EQ(topocentric.relativeAzimuth, azimuthDifference(topocentric.moonAzimuth, topocentric.sunAzimuth));
}

TEST(SightingQuantities, SemiDiameterOfTheLatestTopocentricMoon) {
    const EveningContext evening = eveningAt(2024, 4, 9, mecca);
    const SunRiseSet sunset = sunsetOfKind(evening, SunsetKind::apparent, 1);
    SightingQuantities previous;
    previous.eveningSemiDiameter = 0.123;
    // Criterion 2 makes no topocentric Moon: the value stays.
    EXPECT_EQ(quantitiesAt(fotheringhamCriterion, evening, sunset, previous).eveningSemiDiameter, 0.123);
    // Criterion 10's Moon is seen from the place: the semi-diameter grows
    // with the Moon's altitude, by sin h sin p of the geocentric one.
    const SightingQuantities q = quantitiesAt(saaoCriterion, evening, sunset, previous);
    const double geocentric = std::asin(0.272481 * std::sin(q.moonHorizontalParallax));
    const double expected =
        geocentric * (1 + std::sin(q.moonAltitude * radiansPerDegree) * std::sin(q.moonHorizontalParallax));
    EXPECT_NEAR(q.eveningSemiDiameter * degreesPerRadian * 60, expected * degreesPerRadian * 60, 0.01);
}

TEST(SightingQuantities, SunsetComputedOrGiven) {
    const EveningContext evening = criterionEvening(ilyasCCriterion, eveningAt(2024, 4, 9, mecca));
    // Recomputed with one refinement pass and the sunset kind in force.
    const EveningSighting fresh = computeSightingQuantities(evening, true);
    EXPECT_EQ(fresh.sunset.sunsetUt, sunsetOfKind(evening, SunsetKind::geometric, 1).sunsetUt);
    // Given: the quantities are those at the sunset handed in.
    EveningSighting later = fresh;
    later.sunset.sunsetUt += 0.25;
    later.sunset.sunsetZoneTime = later.sunset.sunsetZoneTime + 0.25;
    const EveningSighting atLater = computeSightingQuantities(evening, false, later);
    EXPECT_EQ(atLater.sunset.sunsetUt, later.sunset.sunsetUt);
    EXPECT_NEAR(atLater.quantities.moonAltitude, fresh.quantities.moonAltitude - 3.2, 0.3);

    // No sunset: the quantities keep their old values.
    EveningSighting previous;
    previous.quantities.moonAltitude = 42;
    const EveningSighting polar =
        computeSightingQuantities(criterionEvening(ilyasCCriterion, eveningAt(2024, 12, 21, north70)), true, previous);
    EXPECT_EQ(polar.sunset.sunStatus, neverRises);
    EXPECT_EQ(polar.quantities.moonAltitude, 42);
    previous.sunset.sunStatus = neverSets;
    EXPECT_EQ(computeSightingQuantities(evening, false, previous).quantities.moonAltitude, 42);
}

TEST(JudgeEvening, SunsetOfTheCriterionAndTheCallersSettingsUnchanged) {
    for (const SunsetKind userKind : {SunsetKind::apparent, SunsetKind::geometric}) {
        EveningContext evening = eveningAt(2024, 4, 9, mecca);
        evening.sky.sunsetKind = userKind;
        evening.criterion = 5;
        for (const Criterion criterion : {Criterion{0}, Criterion{1}, Criterion{2}, Criterion{6}, Criterion{7},
                                          Criterion{8}, Criterion{9}, Criterion{10}, Criterion{12}, Criterion{13},
                                          rgoAltitudeOnlyCriterion}) {
            SCOPED_TRACE(std::to_string(static_cast<int>(userKind)) + " " + std::to_string(criterion));
            const CriterionVerdict verdict = judgeEvening(criterion, mecca.latitude, evening);
            EXPECT_EQ(evening.sky.sunsetKind, userKind);
            EXPECT_EQ(evening.criterion, 5);
            EXPECT_EQ(evening.sky.position.shift, ObserverShift::preference);
            // Yallop's test refreshes the sunset with two passes.
            const int passes = criterion == yallopCriterion ? 2 : 1;
            EXPECT_EQ(verdict.sunset.sunsetUt,
                      sunsetOfKind(evening, criterionSunsetKind(criterion), passes).sunsetUt);
        }
    }
}

// Every quantity comes from the evening alone: an evening computed between
// two computations of another leaves the second one bit for bit the first.
TEST(SightingQuantities, DoNotDependOnWhatWasComputedBefore) {
    const EveningContext evening = criterionEvening(odehCriterion, eveningAt(2024, 4, 9, mecca));
    const EveningContext other = criterionEvening(saaoCriterion, eveningAt(2023, 5, 21, north64));
    const auto quantities = [](const EveningContext& e) { return computeSightingQuantities(e, true).quantities; };
    const SightingQuantities first = quantities(evening);
    const EveningInstant firstInstant = eveningInstantAt(evening, 16);
    quantities(other);
    eveningInstantAt(other, 20);
    const SightingQuantities again = quantities(evening);
    const EveningInstant instantAgain = eveningInstantAt(evening, 16);
    EXPECT_EQ(again.moonAltitude, first.moonAltitude);
    EXPECT_EQ(again.moonAzimuth, first.moonAzimuth);
    EXPECT_EQ(again.sunAltitude, first.sunAltitude);
    EXPECT_EQ(again.elongation, first.elongation);
    EXPECT_EQ(again.eveningSemiDiameter, first.eveningSemiDiameter);
    EXPECT_EQ(instantAgain.moonDeclination, firstInstant.moonDeclination);
    EXPECT_EQ(instantAgain.moonRightAscension, firstInstant.moonRightAscension);
    EXPECT_EQ(double(instantAgain.moonSemiDiameter), double(firstInstant.moonSemiDiameter));
    EXPECT_EQ(instantAgain.sunDeclination, firstInstant.sunDeclination);
    const CriterionVerdict odeh = judgeEvening(odehCriterion, mecca.latitude, evening);
    judgeEvening(yallopCriterion, north64.latitude, other);
    EXPECT_EQ(judgeEvening(odehCriterion, mecca.latitude, evening).arcv, odeh.arcv);
}

// At the poles the Sun does not cross the horizon of the formulas: every
// criterion judges the evening as one without a sunset, and the caller's
// place keeps its latitude.
TEST(JudgeEvening, AtThePoles) {
    for (const double pole : {90.0, -90.0}) {
        const EveningContext evening = eveningAt(2024, 9, 25, Where{pole, 0, 0});
        for (const Criterion criterion : {Criterion{0}, Criterion{8}, yallopCriterion, odehCriterion}) {
            SCOPED_TRACE(std::to_string(pole) + " " + std::to_string(criterion));
            const CriterionVerdict verdict = judgeEvening(criterion, pole, evening);
            EXPECT_NE(verdict.sunset.sunStatus, risesAndSets);
            EXPECT_EQ(verdict.visibility, 0);
            EXPECT_EQ(evening.sky.place.latitude, pole);
        }
    }
}

TEST(EveningSummary, AtSunsetUnderTheUsersPreferences) {
    ObservingOptions options = userOptions();
    const EveningContext evening = eveningAt(2024, 4, 9, mecca, options);
    const SunRiseSet sunset = sunsetOfKind(evening, SunsetKind::apparent, 2);
    const EveningSummary summary = computeEveningSummary(evening, sunset);
    const EveningInstant& s = summary.atSunset;

    EXPECT_NEAR(s.moonAge, moonAgeAt(evening, sunset.sunsetUt), 1e-9);
    EXPECT_NEAR(s.moonAge, 0.887, 0.001);
    // Geocentric: the elongation and semi-diameter of the geocentric Moon.
    const SightingQuantities geocentric = quantitiesAt(fotheringhamCriterion, evening, sunset);
    EXPECT_NEAR(s.elongation, geocentric.elongation, 1e-12);
    EXPECT_NEAR(s.moonSemiDiameter, std::asin(0.272481 * std::sin(geocentric.moonHorizontalParallax)), 1e-11);
    EXPECT_NEAR(s.moonDistance, geocentric.moonDistance, 1e-3);
    // A thin crescent: phase angle near 180 degrees less the elongation.
    EXPECT_NEAR(s.phaseAngle * degreesPerRadian, 180 - s.elongation * degreesPerRadian, 0.3);
    EXPECT_NEAR(s.illuminatedFraction, (1 + std::cos(s.phaseAngle)) / 2, 1e-12);
    EXPECT_NEAR(s.illuminatedFraction, (1 - std::cos(s.elongation)) / 2, 0.001);

    EXPECT_NEAR(summary.moonAltitude, geocentric.moonAltitude, 1e-9);
    EXPECT_EQ(summary.relativeAzimuth, azimuthDifference(summary.moonAzimuth, summary.sunAzimuth));

    // The refraction preference raises the altitudes.
    options.position.refraction = true;
    const EveningSummary refracted = computeEveningSummary(eveningAt(2024, 4, 9, mecca, options), sunset);
    EXPECT_NEAR(refracted.moonAltitude, refractedAltitude(summary.moonAltitude, 10, 1010), 1e-9);
    EXPECT_NEAR(refracted.sunAltitude, refractedAltitude(summary.sunAltitude, 10, 1010), 1e-9);
    // The topocentric preference moves the Moon, and so the elongation.
    options.position.topocentric = true;
    const EveningSummary topocentric = computeEveningSummary(eveningAt(2024, 4, 9, mecca, options), sunset);
    EXPECT_GT(std::fabs(topocentric.atSunset.moonDeclination - s.moonDeclination) * degreesPerRadian, 0.3);
    EXPECT_GT(std::fabs(topocentric.atSunset.elongation - s.elongation) * degreesPerRadian, 0.3);
    EXPECT_LT(std::fabs(topocentric.atSunset.sunDeclination - s.sunDeclination) * degreesPerRadian, 0.003);
}

TEST(EveningSummary, WithTheSunFiveDegreesDown) {
    const EveningContext evening = eveningAt(2024, 4, 9, mecca);
    const SunRiseSet sunset = sunsetOfKind(evening, SunsetKind::apparent, 2);
    const EveningSummary summary = computeEveningSummary(evening, sunset);
    ASSERT_EQ(summary.sunFiveDown.status, risesAndSets);
    EXPECT_EQ(summary.sunFiveDown.zoneTime, sunDepressionTime(evening.sky, 2).zoneTime);
    const double minutesAfterSunset = (summary.sunFiveDown.zoneTime - sunset.sunsetZoneTime) * 60;
    EXPECT_NEAR(minutesAfterSunset, 18, 2);
    EXPECT_NEAR(summary.atSunFiveDown.moonAge - summary.atSunset.moonAge, minutesAfterSunset / 1440, 1e-6);
    EXPECT_GT(summary.atSunFiveDown.illuminatedFraction, summary.atSunset.illuminatedFraction);
}

TEST(EveningSummary, NoSunsetOrNoSunFiveDegreesDown) {
    EveningSummary previous;
    previous.atSunset.moonAge = 99;
    previous.atSunFiveDown.moonAge = 98;
    const EveningContext polar = eveningAt(2024, 12, 21, north70);
    const EveningSummary none = computeEveningSummary(polar, sunsetOfKind(polar, SunsetKind::apparent, 2), previous);
    EXPECT_EQ(none.atSunset.moonAge, 99);
    EXPECT_EQ(none.atSunFiveDown.moonAge, 98);

    const EveningContext light = eveningAt(2024, 6, 7, north63);
    const EveningSummary summary = computeEveningSummary(light, sunsetOfKind(light, SunsetKind::apparent, 2), previous);
    EXPECT_NE(summary.atSunset.moonAge, 99);
    EXPECT_NE(summary.sunFiveDown.status, risesAndSets);
    EXPECT_EQ(summary.atSunFiveDown.moonAge, 98);
}

TEST(NewMoonVerdict, AgeWindow) {
    const EveningContext evening = eveningAt(2024, 4, 9, mecca);
    ASSERT_EQ(judgeEvening(ilyasCCriterion, mecca.latitude, evening).visibility, 1);
    struct Case {
        double age;
        const char* text;
        bool classText;
    };
    const std::vector<Case> cases = {
        {0.887, "Should be visible", true}, {7.0, "Should be visible", true}, {7.2, "Moon not new", false},
        {-0.1, "Moon not new", false},      {0.0, "Not visible", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.age);
        const NewMoonVerdict verdict = newMoonVerdict(ilyasCCriterion, evening, c.age);
        EXPECT_EQ(verdict.text, c.text);
        EXPECT_EQ(verdict.classText, c.classText);
        EXPECT_EQ(verdict.labelCompletion, "");
    }
}

TEST(NewMoonVerdict, RgoIsJudgedOnTheAltitudeAlone) {
    ObservingOptions options = userOptions();
    options.rgoMinAltitude = 5;  // the Moon's refracted topocentric altitude is 9.6 degrees
    const EveningContext evening = eveningAt(2024, 4, 9, mecca, options);
    EXPECT_EQ(judgeEvening(rgoCriterion, mecca.latitude, evening).visibility, 0);  // DAZ 1.7 > 0.2
    EXPECT_EQ(newMoonVerdict(rgoCriterion, evening, 0.887).text, "Should be visible");
}

// An evening a calendar rule does not let begin a month is "Not met", in the
// rule's own words, not "Not visible".
TEST(NewMoonVerdict, ACalendarRuleNotMetSaysSo) {
    const EveningContext evening = eveningAt(2024, 3, 10, mecca);  // 6.5 hours after the conjunction
    ASSERT_EQ(judgeEvening(mabimsCriterion, mecca.latitude, evening).visibility, 0);
    EXPECT_EQ(newMoonVerdict(mabimsCriterion, evening, 0.27).text, "Not met");
    EXPECT_EQ(newMoonVerdict(ilyasCCriterion, evening, 0.27).text, "Not visible");
}

TEST(NewMoonVerdict, YallopCompletesTheLabelWithQ) {
    const EveningContext evening = eveningAt(2024, 4, 9, mecca);
    const CriterionVerdict judged = judgeEvening(yallopCriterion, mecca.latitude, evening);
    ASSERT_TRUE(judged.yallopQ.has_value());
    const std::string completion = ",q" + fixedText(*judged.yallopQ, 0, 3) + ")";
    EXPECT_EQ(completion.substr(0, 3), ",q0");

    const NewMoonVerdict visible = newMoonVerdict(yallopCriterion, evening, 0.887);
    EXPECT_EQ(visible.text, visibilityClassText(yallopCriterion, judged.visibility));
    EXPECT_TRUE(visible.classText);
    EXPECT_EQ(visible.labelCompletion, completion);
    // Age exactly 0: not visible, the q still shown.
    const NewMoonVerdict notVisible = newMoonVerdict(yallopCriterion, evening, 0);
    EXPECT_EQ(notVisible.text, "Not visible");
    EXPECT_EQ(notVisible.labelCompletion, completion);
    // Too old: no q.
    EXPECT_EQ(newMoonVerdict(yallopCriterion, evening, 8).labelCompletion, "");

    // The Moon below the Sun (ARCV below 0): no q to show.
    const EveningContext before = eveningAt(2024, 4, 8, mecca);
    const NewMoonVerdict below = newMoonVerdict(yallopCriterion, before, 0);
    EXPECT_EQ(below.text, "Not visible");
    EXPECT_EQ(below.labelCompletion, "");
    EXPECT_EQ(newMoonVerdict(yallopCriterion, before, -0.113).text, "Moon not new");
}

TEST(NewMoonVerdict, YallopAtTheBestTimeWithTheMoonSettingFirst) {
    EveningContext evening = eveningAt(2023, 2, 20, north60east60);
    evening.yallopMoment = YallopMoment::bestTime;
    const SunRiseSet sunset = sunsetOfKind(evening, SunsetKind::apparent, 2);
    const double age = moonAgeAt(evening, sunset.sunsetUt);
    ASSERT_NEAR(age, 0.25, 0.01);
    const CriterionVerdict judged = judgeEvening(yallopCriterion, evening.sky.place.latitude, evening);
    ASSERT_TRUE(judged.sunsetMoonsetLag.has_value());
    EXPECT_NEAR(*judged.sunsetMoonsetLag * 60, -12, 1);
    const NewMoonVerdict verdict = newMoonVerdict(yallopCriterion, evening, age);
    EXPECT_EQ(verdict.text, "Not applicable");
    EXPECT_FALSE(verdict.classText);
    // At sunset the same evening is simply not visible.
    evening.yallopMoment = YallopMoment::sunset;
    EXPECT_EQ(newMoonVerdict(yallopCriterion, evening, age).text, "Not visible");
}

}  // namespace
}  // namespace lunovis

namespace lunovis {
namespace {

// The rules of the calendars on evenings worked out by hand with PyEphem
// (the Moon's centre topocentric and refracted at the apparent sunset of
// the upper limb, the geocentric apparent elongation):
//   Mecca 2024-03-10   sunset 15:28 UT  altitude  2.31  elongation  4.29  conjunction 09:00 UT, the Moon sets 13 min after
//   Mecca 2024-03-11   sunset 15:29 UT  altitude 16.27  elongation 18.02
//   Mecca 2024-04-08   sunset 15:38 UT  altitude -2.13  elongation  1.60  conjunction 18:21 UT, after the sunset
//   Istanbul 2023-04-20 sunset 16:49 UT altitude  4.67  elongation  6.68  conjunction 04:12 UT
//   New York 2025-03-29 sunset 23:18 UT altitude  5.74  elongation  7.47  conjunction 10:58 UT
//   Lima 2024-03-10    sunset 23:25 UT  altitude  6.10  elongation  8.67
//   Cape Town 2023-04-20 sunset 16:18 UT altitude 1.96  elongation  6.41
//   64 N 25 E 2025-05-28 sunset 20:10 UT altitude 11.94 elongation 24.34  the Moon (declination +27.5) never sets
TEST(CalendarRules, TheirConditionsOnHandComputedEvenings) {
    struct Case {
        const char* evening;
        int year, month, day;
        Where where;
        // umm-al-qura, mabims, uihc, istanbul-1978, danjon, fcna
        std::array<VisibilityClass, 6> classes;
    };
    const std::vector<Case> cases = {
        {"Mecca, a young Moon", 2024, 3, 10, mecca, {1, 0, 0, 0, 0, 1}},
        {"Mecca, a day later", 2024, 3, 11, mecca, {1, 1, 1, 1, 1, 1}},
        {"Mecca, before the conjunction", 2024, 4, 8, mecca, {0, 0, 0, 0, 0, 0}},
        {"Istanbul", 2023, 4, 20, {41.01, 28.95, 3}, {1, 1, 0, 0, 0, 1}},
        {"New York", 2025, 3, 29, {40.71, -74.0, -5}, {1, 1, 0, 0, 1, 1}},
        {"Lima", 2024, 3, 10, {-12.05, -77.04, -5}, {1, 1, 1, 1, 1, 1}},
        {"Cape Town", 2023, 4, 20, {-33.92, 18.42, 2}, {1, 0, 0, 0, 0, 1}},
        {"64 N, a Moon that does not set", 2025, 5, 28, {64, 25, 2}, {1, 1, 1, 1, 1, 1}},
    };
    const std::array<Criterion, 6> rules = {ummAlQuraCriterion, mabimsCriterion,  uihcCriterion,
                                            istanbul1978Criterion, danjonCriterion, fcnaCriterion};
    for (const Case& c : cases) {
        const EveningContext evening = eveningAt(c.year, c.month, c.day, c.where);
        for (std::size_t i = 0; i < rules.size(); ++i)
            EXPECT_EQ(judgeEvening(rules[i], c.where.latitude, evening).visibility, c.classes[i])
                << c.evening << ", " << criterionEntry(rules[i]).word;
    }
}

// Where a calendar judges each rule.
TEST(CalendarRules, WhereTheyAreJudged) {
    EXPECT_EQ(criterionEntry(ummAlQuraCriterion).scope, CriterionScope::fixedPlace);
    EXPECT_EQ(criterionEntry(ummAlQuraCriterion).site->zone, "Asia/Riyadh");
    EXPECT_EQ(criterionEntry(mabimsCriterion).scope, CriterionScope::country);
    EXPECT_EQ(criterionEntry(mabimsCriterion).country, "ID");
    EXPECT_EQ(criterionEntry(uihcCriterion).scope, CriterionScope::globe);
    EXPECT_EQ(criterionEntry(fcnaCriterion).scope, CriterionScope::globe);
    for (const Criterion c : {istanbul1978Criterion, danjonCriterion, yallopCriterion, odehCriterion})
        EXPECT_EQ(criterionEntry(c).scope, CriterionScope::place) << int(c);
}

}  // namespace
}  // namespace lunovis
