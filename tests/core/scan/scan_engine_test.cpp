// The scan's judgement of places under the real sky, the start day it
// suggests, the readout of a sighting place and the scan.dat records.
#include "scan/scan_engine.h"
#include "scan/scan_file.h"

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "astro/phases.h"
#include "astro/riseset.h"
#include "platform/files.h"
#include "settings/preferences.h"
#include "base/calendar.h"
#include "support/data_files.h"
#include "support/rig.h"
#include "visibility/sighting.h"

namespace lunovis {
namespace {

constexpr double degreesPerRadian = 1 / radiansPerDegree;

// The evening of a date with the new moon nearest to it.
struct ScanDay {
    explicit ScanDay(int year, int month, int day, Criterion criterion = ilyasCCriterion)
        : date(dateToDayNumber(year, month, day)),
          conjunction(lunarPhases(phaseDecimalYear(year, month, day), LunationMode::nearest).newMoon.dayNumber),
          deltaTHours(deltaT(year, month, day)) {
        prefs.criterion = criterion;
    }
    EveningContext evening() const { return scanEvening(observingOptionsOf(prefs), date, deltaTHours, conjunction); }

    Preferences prefs = factoryPreferences();
    double date, conjunction, deltaTHours;
};

// 2024 March 10: the new moon at 9h TD, its evening seen first over the
// Pacific and the Americas.
const ScanDay march10(2024, 3, 10);

TEST(ScanPlace, IsInTheZoneOfTheNearestFifteenDegreesAtSeaLevel) {
    struct Case {
        double longitude;
        double timeZone;
    };
    // Half-way longitudes go to the even multiple of 15 degrees.
    for (const Case c : {Case{0, 0}, Case{7, 0}, Case{8, 15}, Case{7.5, 0}, Case{22.5, 30}, Case{-127, -120},
                         Case{180, 180}, Case{-180, -180}}) {
        const Place place = scanPlace(-33, c.longitude);
        EXPECT_EQ(place.timeZone, c.timeZone) << c.longitude;
        EXPECT_EQ(place.latitude, -33);
        EXPECT_EQ(place.longitude, c.longitude);
        EXPECT_EQ(place.height, 0);
    }
}

// The class of a place as the criterion's own test gives it, from the
// sighting quantities at the criterion's sunset.
VisibilityClass classByTheTest(Criterion criterion, const ScanDay& day, int latitude, int longitude) {
    EveningContext evening = day.evening();
    evening.sky.place = scanPlace(latitude, longitude);
    evening = criterionEvening(criterion, evening);
    const EveningSighting s = computeSightingQuantities(evening, true);
    if (s.sunset.sunStatus != risesAndSets) return 0;
    const SightingQuantities& q = s.quantities;
    switch (criterion) {
    case ilyasCCriterion: return testIlyasC(q.moonAltitude, q.relativeAzimuth);
    case saaoCriterion: return testSaao(q.moonAltitude - q.eveningSemiDiameter * degreesPerRadian, q.relativeAzimuth);
    case yallopCriterion: {
        const YallopSighting y = yallopSighting(evening, s.sunset, q);
        return y.applicable ? testYallop(y.arcv, y.arcl, y.semiDiameterMinutes).visibility : 0;
    }
    default: return 255;
    }
}

TEST(ScanPlace, IsJudgedAsTheCriterionsTestJudgesItsQuantities) {
    struct Case {
        int latitude, longitude;
        bool seenByIlyasC;
    };
    // The crescent, under a day old, is seen only in the north Pacific.
    const std::vector<Case> cases{{0, -150, true},  {20, -170, true}, {40, -175, true}, {10, -100, false},
                                  {21, 40, false},  {51, 0, false},   {-34, 18, false},  {0, 100, false},
                                  {60, -170, false}, {-60, -180, false}};
    for (const Criterion criterion : {ilyasCCriterion, saaoCriterion, yallopCriterion}) {
        ScanDay day = march10;
        day.prefs.criterion = criterion;
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << int(criterion) << ": " << c.latitude << ", " << c.longitude);
            const ScanPlaceResult result = evaluateScanPlace(criterion, day.evening(), c.latitude, c.longitude);
            EXPECT_EQ(result.visibility, classByTheTest(criterion, day, c.latitude, c.longitude));
            if (criterion == ilyasCCriterion) {
                EXPECT_EQ(result.visibility != 0, c.seenByIlyasC);
            }
        }
    }
}

TEST(ScanPlace, TheAgeIsCountedInDynamicalTimeFromTheConjunctionToTheSunset) {
    // 0 N 150 W, zone -10 h: the geometric sunset is near 18:1x zone time,
    // 4:1x UT on March 11, some 19 hours after the conjunction.
    const ScanPlaceResult result = evaluateScanPlace(ilyasCCriterion, march10.evening(), 0, -150);
    ASSERT_EQ(result.visibility, 1);
    EveningContext evening = criterionEvening(ilyasCCriterion, march10.evening());
    evening.sky.place = scanPlace(0, -150);
    const double sunsetUt = sunRiseSet(evening.sky, 1).sunsetUt;
    EXPECT_NEAR(sunsetUt, 28.2, 0.1);
    const double expected = march10.date + sunsetUt / 24 + march10.deltaTHours / 24 - march10.conjunction;
    EXPECT_NEAR(result.ageDays, expected, 1e-9);
    EXPECT_NEAR(result.ageDays * 24, 19.2, 0.2);
}

TEST(ScanPlace, TheJudgementDoesNotDependOnWhatWasJudgedBefore) {
    // The same places judged in opposite orders give the same bits.
    std::vector<std::pair<int, int>> places;
    for (int longitude = -180; longitude <= 180; longitude += 9)
        for (int latitude = -60; latitude <= 60; latitude += 15) places.push_back({latitude, longitude});
    const EveningContext evening = march10.evening();
    std::vector<ScanPlaceResult> forward, backward(places.size());
    for (const auto& [latitude, longitude] : places)
        forward.push_back(evaluateScanPlace(yallopCriterion, evening, latitude, longitude));
    for (std::size_t i = places.size(); i-- > 0;)
        backward[i] = evaluateScanPlace(yallopCriterion, evening, places[i].first, places[i].second);
    for (std::size_t i = 0; i < places.size(); ++i) {
        EXPECT_EQ(forward[i].visibility, backward[i].visibility) << i;
        EXPECT_EQ(std::bit_cast<std::uint64_t>(forward[i].ageDays), std::bit_cast<std::uint64_t>(backward[i].ageDays))
            << i;
    }
}

TEST(SuggestStartDay, IsTheConjunctionDayWhenTheDateLineSeesTheCrescentThatEvening) {
    // 2024 March 10 (new moon at 9h): seen at 180 W on the evening of the
    // 10th.  2024 April 8 (new moon at 18h): not before the 9th.
    EXPECT_EQ(suggestStartDay(ilyasCCriterion, march10.evening(), -60, 60), 1);
    const ScanDay april8(2024, 4, 8);
    EXPECT_EQ(suggestStartDay(ilyasCCriterion, april8.evening(), -60, 60), 2);
}

TEST(ScanWalkUnderTheSky, FindsTheFirstEveningAndItsMostEasterlyAndYoungestSightings) {
    CrescentSky sky(observingOptionsOf(march10.prefs), march10.deltaTHours, march10.conjunction);
    const ScanWalkSettings settings{ilyasCCriterion, scanGridOf(march10.prefs), march10.date, march10.date};
    const ScanOutcome outcome = walkScan(settings, sky);
    ASSERT_TRUE(outcome.sightingFound);
    EXPECT_FALSE(outcome.interrupted);
    EXPECT_EQ(outcome.passes, 2);
    EXPECT_EQ(outcome.evening, march10.date);
    // The sightings end at the coast of Mexico; the youngest is there too.
    EXPECT_GE(outcome.mostEastLongitude, -135);
    EXPECT_LE(outcome.mostEastLongitude, -115);
    EXPECT_EQ(outcome.youngestLongitude, outcome.mostEastLongitude);
    for (const ScanRecord& r : outcome.records) {
        EXPECT_LE(r.longitude, outcome.mostEastLongitude);
        EXPECT_GE(double(r.ageHours), double(outcome.youngestAgeHours));
    }
    // Every record is the judgement of its place.
    for (std::size_t i = 0; i < outcome.records.size(); i += 97) {
        const ScanRecord& r = outcome.records[i];
        const ScanPlaceResult place = evaluateScanPlace(ilyasCCriterion, march10.evening(), r.latitude, r.longitude);
        EXPECT_EQ(r.visibility, place.visibility);
        EXPECT_EQ(double(r.ageHours), double(Real48(place.ageDays * 24)));
    }
}

TEST(SightingReadout, IsTheMoonAtTheScansSunsetUnderTheUsersPreferences) {
    // 16 N 127 W, zone -8 h, under the factory preferences (topocentric,
    // refracted): the geometric sunset of Ilyas C at about 18:34.
    const std::optional<SightingReadout> r = computeSightingReadout(march10.evening(), 16, -127);
    ASSERT_TRUE(r);
    EXPECT_NEAR(r->sunsetTime, 18.57, 0.05);
    EXPECT_NEAR(r->ageDays * 24, 17.56, 0.05);
    EXPECT_NEAR(r->azimuth, 266, 3);
    EXPECT_NEAR(r->altitude, 9.5, 1);
    EXPECT_LT(r->relativeAzimuth, 2);
    EXPECT_NEAR(r->elongation * degreesPerRadian, 9.5, 1);
    EXPECT_NEAR(r->lagMinutes, 44, 3);
    // Geocentric and airless the Moon stands higher by its parallax, lower by refraction.
    ScanDay geocentric = march10;
    geocentric.prefs.topocentric = 0;
    geocentric.prefs.refraction = 0;
    const std::optional<SightingReadout> g = computeSightingReadout(geocentric.evening(), 16, -127);
    ASSERT_TRUE(g);
    EXPECT_NEAR(g->altitude - r->altitude, 0.9 - 0.1, 0.2);
}

TEST(SightingReadout, IsNothingWhereTheSunDoesNotSet) {
    EXPECT_FALSE(computeSightingReadout(march10.evening(), 89, 0));  // polar night
}

TEST(ScanFile, RecordsAreTwelveLittleEndianBytesWithARealFortyEightAge) {
    const ScanRecord record{-3, -179, 2, 17.5};
    const ScanRecordBytes expected{0xFD, 0xFF, 0x4D, 0xFF, 0x02, 0x00, 0x85, 0x00, 0x00, 0x00, 0x00, 0x0C};
    EXPECT_EQ(encodeScanRecord(record), expected);
    EXPECT_EQ(decodeScanRecord(expected), record);

    test::ScratchDirectory dir;
    const std::vector<ScanRecord> records{record, {60, 180, 4, 0.1}, {0, 0, 1, 999.0}};
    ASSERT_TRUE(writeScanFile(scanFileName, records));
    const auto bytes = platform::readWholeFile(scanFileName);
    ASSERT_TRUE(bytes);
    ASSERT_EQ(bytes->size(), 36u);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), bytes->begin()));
    EXPECT_EQ(readScanFile(scanFileName), records);
    ASSERT_TRUE(writeScanFile(scanFileName, {}));
    EXPECT_EQ(std::filesystem::file_size(scanFileName), 0u);
}

TEST(ScanFile, ReadsWholeRecordsOnlyAndNothingFromAMissingFile) {
    test::ScratchDirectory dir;
    EXPECT_FALSE(readScanFile(scanFileName));
    const ScanRecordBytes one = encodeScanRecord({1, 2, 3, 4.0});
    std::string bytes(one.begin(), one.end());
    test::writeFile(scanFileName, bytes + "\x01\x02\x03");
    EXPECT_EQ(readScanFile(scanFileName), (std::vector<ScanRecord>{{1, 2, 3, 4.0}}));
}

TEST(ScanFile, AFileThatCannotBeWrittenLeavesWhatWasThere) {
    test::ScratchDirectory dir;
    std::filesystem::create_directory(scanFileName);  // nothing can be renamed over a directory
    EXPECT_FALSE(writeScanFile(scanFileName, std::vector<ScanRecord>{{1, 2, 3, 4.0}}));
    EXPECT_TRUE(std::filesystem::is_directory(scanFileName));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator()), 1);
}

}  // namespace
}  // namespace lunovis
