// The walk with its places judged on several threads against the serial
// walk, over made-up skies: the same outcome, the same records in the same
// order and the same calls of the hooks, also when a key stops the walk.
#include "scan/parallel_scan.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

namespace lunovis {
namespace {

constexpr double d0 = 45000.5;  // 0h of the conjunction's date

TEST(WorkerPool, RunsEveryItemOnceWhateverTheThreads) {
    for (unsigned threads : {1u, 2u, 5u, 16u}) {
        WorkerPool pool(threads);
        EXPECT_EQ(pool.threads(), threads);
        for (std::size_t count : {0u, 1u, 3u, 1000u}) {
            std::vector<std::atomic<int>> seen(count);
            pool.run(count, [&](std::size_t i) { ++seen[i]; });
            for (std::size_t i = 0; i < count; ++i) ASSERT_EQ(seen[i], 1) << threads << " " << count << " " << i;
        }
    }
    EXPECT_EQ(WorkerPool().threads(), hardwareThreads());
}

// A crescent region that moves west to east from evening to evening: seen
// east of a longitude, within a latitude band that bends with longitude,
// younger in the west.
ScanPlaceResult madeUpSky(double evening, int latitude, int longitude) {
    const double day = evening - d0;
    const double west = 60 - 90 * day;
    if (longitude < west) return {};
    const double middle = 10 + 15 * std::sin(longitude / 40.0);
    const double half = 8 + (longitude - west) / 12;
    if (std::fabs(latitude - middle) > half) return {};
    const VisibilityClass c = static_cast<VisibilityClass>(1 + std::abs(latitude + longitude) % 4);
    return {c, 0.5 + day + (180 - longitude) / 720.0 + std::abs(latitude) / 1000.0};
}

// Everything the walk tells its hooks, in order.
class Recorder : public ScanWalkHooks {
public:
    explicit Recorder(int stopAfter = -1) : stopAfter_(stopAfter) {}
    ScanPlaceResult evaluate(double evening, int latitude, int longitude) override {
        return madeUpSky(evening, latitude, longitude);
    }
    bool stopRequested() override {
        ++polls;
        return stopAfter_ >= 0 && static_cast<int>(places.size()) >= stopAfter_;
    }
    void passStarted(std::uint8_t pass, double evening) override { passes.push_back({pass, evening}); }
    void placeEvaluated(std::uint8_t pass, int latitude, int longitude) override {
        places.push_back({pass, latitude, longitude});
    }
    void sightingFound(const ScanRecord& record) override { found.push_back(record); }

    struct Place {
        int pass, latitude, longitude;
        bool operator==(const Place&) const = default;
    };
    std::vector<std::pair<int, double>> passes;
    std::vector<Place> places;
    std::vector<ScanRecord> found;
    int polls = 0;

private:
    int stopAfter_;
};

// The serial walk's outcome, after the parallel walks were held to it.
ScanOutcome expectSameWalk(const ScanWalkSettings& settings, int stopAfter) {
    Recorder serial(stopAfter);
    const ScanOutcome expected = walkScan(settings, serial);
    for (unsigned threads : {1u, 3u, 8u}) {
        SCOPED_TRACE(testing::Message() << threads << " threads");
        WorkerPool pool(threads);
        Recorder parallel(stopAfter);
        std::atomic<int> judged = 0;
        const ScanOutcome outcome = walkScanInParallel(
            settings,
            [&](double evening, int latitude, int longitude) {
                ++judged;
                return madeUpSky(evening, latitude, longitude);
            },
            parallel, pool);
        EXPECT_EQ(outcome.records, expected.records);
        EXPECT_EQ(outcome.sightingFound, expected.sightingFound);
        EXPECT_EQ(outcome.interrupted, expected.interrupted);
        EXPECT_EQ(outcome.mostEastLatitude, expected.mostEastLatitude);
        EXPECT_EQ(outcome.mostEastLongitude, expected.mostEastLongitude);
        EXPECT_EQ(outcome.youngestLatitude, expected.youngestLatitude);
        EXPECT_EQ(outcome.youngestLongitude, expected.youngestLongitude);
        EXPECT_EQ(double(outcome.youngestAgeHours), double(expected.youngestAgeHours));
        EXPECT_EQ(outcome.passes, expected.passes);
        EXPECT_EQ(outcome.evening, expected.evening);
        EXPECT_EQ(parallel.passes, serial.passes);
        EXPECT_EQ(parallel.places, serial.places);
        EXPECT_EQ(parallel.found, serial.found);
        EXPECT_EQ(parallel.polls, serial.polls);
        // One thread judges no place the walk does not take, and a place
        // taken twice on an evening (coarse, then refined) once.
        if (threads == 1) {
            EXPECT_LE(judged, static_cast<int>(serial.places.size()));
        }
    }
    return expected;
}

TEST(ParallelScan, WalksAsTheSerialWalkDoes) {
    struct Case {
        const char* what;
        ScanWalkSettings settings;
        int stopInPass;  // a key comes a little into this pass; 0 none
        int passes;      // of the serial walk: the case walks what it says
        bool seen, interrupted;
    };
    const Case cases[] = {
        {"coarse, seen on the second evening, then refined", {ilyasCCriterion, {2, 2, -60, 60}, d0 - 2, d0}, 0, 3, true, false},
        {"coarse steps 3 and 5", {ilyasCCriterion, {3, 5, -50, 40}, d0 - 1, d0}, 0, 2, true, false},
        {"fine, seen on the first evening", {ilyasCCriterion, {1, 1, -60, 60}, d0, d0}, 0, 1, true, false},
        {"fine, nothing before the limit", {ilyasCCriterion, {1, 1, -60, 60}, d0 - 5, d0 - 8}, 0, 1, false, false},
        {"RGO 67 keeps the whole band", {rgoCriterion, {2, 2, -60, 60}, d0 - 1, d0}, 0, 2, true, false},
        {"stopped in the first pass", {ilyasCCriterion, {2, 2, -60, 60}, d0 - 2, d0}, 1, 1, false, true},
        {"stopped in the refinement", {ilyasCCriterion, {2, 2, -60, 60}, d0, d0}, 2, 2, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int stopAfter = -1;
        if (c.stopInPass > 0) {
            Recorder whole;
            walkScan(c.settings, whole);
            const auto first = std::find_if(whole.places.begin(), whole.places.end(),
                                            [&](const Recorder::Place& p) { return p.pass == c.stopInPass; });
            stopAfter = static_cast<int>(first - whole.places.begin()) + 37;
        }
        const ScanOutcome serial = expectSameWalk(c.settings, stopAfter);
        EXPECT_EQ(serial.passes, c.passes);
        EXPECT_EQ(serial.sightingFound, c.seen);
        EXPECT_EQ(serial.interrupted, c.interrupted);
    }
}

}  // namespace
}  // namespace lunovis
