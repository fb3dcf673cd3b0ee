// The walk of the global scan over made-up skies: which places it asks
// about, in which order and on which evenings, and what it makes of the
// answers.
#include "scan/scan_engine.h"

#include <functional>
#include <vector>

#include <gtest/gtest.h>

namespace lunovis {
namespace {

constexpr double d0 = 45000.5;  // 0h of the conjunction's date

struct Asked {
    int pass;
    double evening;
    int latitude, longitude;
};

// A sky given as a function of the evening and the place.
class MadeUpSky : public ScanWalkHooks {
public:
    using Sky = std::function<ScanPlaceResult(double evening, int latitude, int longitude)>;
    explicit MadeUpSky(Sky sky, int stopAfter = -1) : sky_(std::move(sky)), stopAfter_(stopAfter) {}

    ScanPlaceResult evaluate(double evening, int latitude, int longitude) override {
        asked.push_back({pass_, evening, latitude, longitude});
        return sky_(evening, latitude, longitude);
    }
    bool stopRequested() override { return stopAfter_ >= 0 && static_cast<int>(asked.size()) >= stopAfter_; }
    void passStarted(std::uint8_t pass, double evening) override {
        pass_ = pass;
        passes.push_back({pass, evening});
    }
    void sightingFound(const ScanRecord& record) override { plotted.push_back(record); }

    std::vector<Asked> asked;
    std::vector<std::pair<int, double>> passes;
    std::vector<ScanRecord> plotted;

private:
    Sky sky_;
    int stopAfter_;
    int pass_ = 0;
};

ScanWalkSettings settings(int step, Criterion criterion = ilyasCCriterion, double first = d0) {
    return {criterion, ScanGrid{step, step, -60, 60}, first, d0};
}

ScanPlaceResult seen(VisibilityClass visibility = 1, double ageDays = 0.75) { return {visibility, ageDays}; }

TEST(ScanWalk, TheMostEasterlyLatitudeIsTheMiddleOfTheLastBand) {
    struct Case {
        int south, north, expected;
    };
    for (const Case c : {Case{-3, 4, 0}, Case{-1, 2, 0}, Case{1, 2, 2}, Case{10, 10, 10}}) {
        SCOPED_TRACE(testing::Message() << c.south << ".." << c.north);
        MadeUpSky sky([&](double, int latitude, int longitude) {
            return longitude == 20 && latitude >= c.south && latitude <= c.north ? seen() : ScanPlaceResult{};
        });
        const ScanOutcome outcome = walkScan(settings(1), sky);
        EXPECT_TRUE(outcome.sightingFound);
        EXPECT_EQ(outcome.mostEastLongitude, 20);
        EXPECT_EQ(outcome.mostEastLatitude, c.expected);
    }
}

TEST(ScanWalk, ColumnsAfterAVisibleOneAreSearchedOnlyWithinItsBand) {
    // Visible from 5 to 9 at longitude 0, from 3 to 12 at longitude 1.
    MadeUpSky sky([](double, int latitude, int longitude) {
        if (longitude == 0 && latitude >= 5 && latitude <= 9) return seen();
        if (longitude == 1 && latitude >= 3 && latitude <= 12) return seen();
        return ScanPlaceResult{};
    });
    const ScanOutcome outcome = walkScan(settings(1), sky);
    std::vector<int> column1, column2;
    for (const Asked& a : sky.asked) {
        if (a.longitude == 1) column1.push_back(a.latitude);
        if (a.longitude == 2) column2.push_back(a.latitude);
    }
    ASSERT_FALSE(column1.empty());
    EXPECT_EQ(column1.front(), 5);
    EXPECT_EQ(column1.back(), 9);
    // The band of column 1 is its own visible part, 5 to 9 again.
    EXPECT_EQ(column2, (std::vector<int>{5, 6, 7, 8, 9}));
    EXPECT_EQ(outcome.mostEastLatitude, 7);
    EXPECT_EQ(outcome.mostEastLongitude, 1);
}

TEST(ScanWalk, RgoSixtySevenNeverNarrowsTheBandAndReportsTheLastVisibleLatitude) {
    MadeUpSky sky([](double, int latitude, int longitude) {
        return longitude == 30 && (latitude == -10 || latitude == 20) ? seen() : ScanPlaceResult{};
    });
    const ScanOutcome outcome = walkScan(settings(1, rgoCriterion), sky);
    int askedAt31 = 0;
    for (const Asked& a : sky.asked) askedAt31 += a.longitude == 31;
    EXPECT_EQ(askedAt31, 121);
    EXPECT_EQ(outcome.mostEastLatitude, 20);
    EXPECT_EQ(outcome.mostEastLongitude, 30);
}

TEST(ScanWalk, OfTwoSightingsOfTheSameAgeTheFirstWalkedIsTheYoungest) {
    MadeUpSky sky([](double, int latitude, int longitude) {
        if (longitude == -40 && (latitude == 12 || latitude == 13)) return seen(1, 0.5);
        if (longitude == -39 && latitude == 12) return seen(1, 0.5);
        if (longitude == -38 && latitude == 12) return seen(1, 0.6);
        return ScanPlaceResult{};
    });
    const ScanOutcome outcome = walkScan(settings(1), sky);
    EXPECT_EQ(outcome.youngestLatitude, 12);
    EXPECT_EQ(outcome.youngestLongitude, -40);
    EXPECT_EQ(double(outcome.youngestAgeHours), double(Real48(12.0)));
    EXPECT_EQ(outcome.mostEastLongitude, -38);
}

TEST(ScanWalk, AFineWalkEndsAfterTheSecondEveningAfterTheConjunctionDate) {
    struct Case {
        double first;
        std::vector<double> evenings;
    };
    for (const Case& c : {Case{d0, {d0, d0 + 1, d0 + 2}}, Case{d0 + 1, {d0 + 1, d0 + 2}}}) {
        MadeUpSky sky([](double, int, int) { return ScanPlaceResult{}; });
        const ScanOutcome outcome = walkScan(settings(1, ilyasCCriterion, c.first), sky);
        std::vector<double> evenings;
        for (const auto& [pass, evening] : sky.passes) evenings.push_back(evening);
        EXPECT_EQ(evenings, c.evenings);
        EXPECT_EQ(sky.asked.size(), c.evenings.size() * 361 * 121);
        EXPECT_FALSE(outcome.sightingFound);
        EXPECT_FALSE(outcome.interrupted);
        EXPECT_EQ(outcome.evening, d0 + 3);
        EXPECT_TRUE(outcome.records.empty());
    }
}

TEST(ScanWalk, ACoarseWalkGoesOnUntilAnEveningWithSightingsAndRefinesThatEvening) {
    // Seen only on the fourth evening, between 10 and 20 N and 40 and 50 E.
    MadeUpSky sky([](double evening, int latitude, int longitude) {
        const bool there = latitude >= 10 && latitude <= 20 && longitude >= 40 && longitude <= 50;
        return evening == d0 + 3 && there ? seen(1, 1.0 + longitude / 1000.0) : ScanPlaceResult{};
    });
    const ScanOutcome outcome = walkScan(settings(2), sky);
    const std::vector<std::pair<int, double>> passes{{1, d0}, {2, d0 + 1}, {3, d0 + 2}, {4, d0 + 3}, {5, d0 + 3}};
    EXPECT_EQ(sky.passes, passes);
    EXPECT_FALSE(outcome.interrupted);
    EXPECT_EQ(outcome.passes, 5);
    EXPECT_EQ(outcome.evening, d0 + 3);

    // The refinement walks every whole degree from the youngest sighting's
    // longitude less one step to the most easterly one's plus one step.
    std::vector<int> refined;
    for (const Asked& a : sky.asked)
        if (a.pass == 5 && (refined.empty() || refined.back() != a.longitude)) refined.push_back(a.longitude);
    ASSERT_EQ(refined.size(), 15u);
    EXPECT_EQ(refined.front(), 38);
    EXPECT_EQ(refined.back(), 52);

    // 6 x 6 coarse places, then 11 x 11 at 1 degree; the coarse places come twice.
    ASSERT_EQ(outcome.records.size(), 36u + 121u);
    EXPECT_EQ(outcome.records, sky.plotted);
    EXPECT_EQ(outcome.records[0], (ScanRecord{10, 40, 1, 24.96}));
    EXPECT_EQ(outcome.records[36], outcome.records[0]);
    EXPECT_EQ(outcome.records.back(), (ScanRecord{20, 50, 1, 25.2}));
    EXPECT_EQ(outcome.youngestLongitude, 40);
    EXPECT_EQ(outcome.youngestLatitude, 10);
    EXPECT_EQ(outcome.mostEastLongitude, 50);
    EXPECT_EQ(outcome.mostEastLatitude, 15);
}

TEST(ScanWalk, ACoarseWalkThatSeesTheCrescentOnItsFirstEveningRefinesItOnce) {
    MadeUpSky sky([](double, int latitude, int longitude) {
        return latitude == 0 && longitude >= -180 && longitude <= -170 ? seen(2) : ScanPlaceResult{};
    });
    const ScanOutcome outcome = walkScan(settings(2), sky);
    EXPECT_EQ(outcome.passes, 2);
    EXPECT_EQ(outcome.evening, d0);
    // The refinement starts at -180, not before it: longitudes -180..-168.
    int refined = 0;
    for (const Asked& a : sky.asked) refined += a.pass == 2 && a.latitude == 0;
    EXPECT_EQ(refined, 13);
    EXPECT_EQ(outcome.records.size(), 6u + 11u);
}

TEST(ScanWalk, StopsBeforeThePlaceAtWhichAStopIsAsked) {
    MadeUpSky sky([](double, int latitude, int) { return latitude == -60 ? seen() : ScanPlaceResult{}; }, 100);
    const ScanOutcome outcome = walkScan(settings(2), sky);
    EXPECT_TRUE(outcome.interrupted);
    EXPECT_EQ(sky.asked.size(), 100u);
    EXPECT_TRUE(outcome.sightingFound);
    EXPECT_EQ(outcome.evening, d0);
    MadeUpSky atOnce([](double, int, int) { return seen(); }, 0);
    const ScanOutcome none = walkScan(settings(2), atOnce);
    EXPECT_TRUE(none.interrupted);
    EXPECT_TRUE(atOnce.asked.empty());
    EXPECT_FALSE(none.sightingFound);
}

TEST(ScanWalk, OnlyClassesOneToFourAreSightings) {
    for (const int visibility : {0, 1, 2, 3, 4, 5}) {
        MadeUpSky sky([&](double, int latitude, int longitude) {
            return latitude == 0 && longitude == 0 ? seen(static_cast<VisibilityClass>(visibility)) : ScanPlaceResult{};
        });
        const ScanOutcome outcome = walkScan(settings(1), sky);
        EXPECT_EQ(outcome.sightingFound, visibility >= 1 && visibility <= 4) << int(visibility);
    }
}

}  // namespace
}  // namespace lunovis
