// The visibility engine: its places against the direct computation (every
// digit of the table alike), the grid's rows and columns, the order of the
// rows whatever the threads, and the zone letters.
#include "scan/visibility_grid.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "astro/phases.h"
#include "astro/timescales.h"
#include "products/map_table.h"
#include "scan/scan_engine.h"
#include "base/calendar.h"

namespace lunovis {
namespace {

// The evening after the new moon of 2024 March 10 (23:00 UT).
struct March11 {
    double day = dateToDayNumber(2024, 3, 11);
    double deltaTHours = deltaT(2024, 3, 11);
    double conjunction = lunarPhases(phaseDecimalYear(2024, 3, 11), LunationMode::current, day, 0).newMoon.dayNumber;
};

// Topocentric and refracted at 10 degrees Celsius and 1010 millibars.
ObservingOptions judgedOptions(Criterion criterion, YallopMoment yallopMoment = YallopMoment::sunset) {
    ObservingOptions options;
    options.criterion = criterion;
    options.position = {true, true, 10, 1010};
    options.rgoMaxRelAzimuth = Real48(0.2);
    options.yallopMoment = yallopMoment;
    return options;
}

// Places spread over the globe by two incommensurate steps, poles included.
std::vector<std::pair<double, double>> spreadPlaces(std::size_t count) {
    std::vector<std::pair<double, double>> places;
    for (std::size_t i = 0; i < count; ++i)
        places.emplace_back(std::fmod(static_cast<double>(i) * 0.6180339887, 1.0) * 180 - 90,
                            std::fmod(static_cast<double>(i) * 0.7548776662, 1.0) * 360 - 180);
    return places;
}

// The table's line of each place from the engine's evening and from the
// direct computation: the same text, digit for digit.
void expectTabulatedAsDirect(Criterion criterion, YallopMoment yallopMoment, std::size_t count, bool morning = false) {
    SCOPED_TRACE(testing::Message() << "criterion " << int(criterion) << " moment " << static_cast<int>(yallopMoment) << " morning "
                                    << morning);
    const March11 m;
    const ObservingOptions options = judgedOptions(criterion, yallopMoment);
    // The morning two days before the conjunction: the old crescent.
    const double day = morning ? m.day - 3 : m.day;
    const VisibilityEvening tabulated(options, day, m.deltaTHours, m.conjunction, morning);
    EveningContext direct = scanEvening(options, day, m.deltaTHours, m.conjunction);
    direct.morning = morning;
    ASSERT_EQ(direct.sky.position.ephemeris, nullptr);
    const auto places = spreadPlaces(count);
    std::vector<std::string> fast(count), slow(count);
    WorkerPool pool;
    pool.run(count, [&](std::size_t i) {
        const MapPlace a = tabulated.judge(places[i].first, places[i].second);
        const MapPlace b = judgeMapPlace(criterion, direct, places[i].first, places[i].second);
        appendMapTableLines(criterion, day, std::span(&a, 1), fast[i], morning);
        appendMapTableLines(criterion, day, std::span(&b, 1), slow[i], morning);
    });
    std::size_t seen = 0, different = 0;
    for (std::size_t i = 0; i < count; ++i) {
        seen += fast[i].find(",A,") != std::string::npos;
        if (fast[i] != slow[i] && ++different <= 5) ADD_FAILURE() << "tabulated " << fast[i] << "direct    " << slow[i];
    }
    EXPECT_EQ(different, 0u);
    EXPECT_GT(seen, count / 50);  // the evening has sightings
}

TEST(VisibilityGrid, TabulatedPlacesAreTheDirectOnesDigitForDigit) {
    expectTabulatedAsDirect(yallopCriterion, YallopMoment::sunset, 100000);
    expectTabulatedAsDirect(odehCriterion, YallopMoment::sunset, 20000);
    for (const Criterion c : {babylonianCriterion, bruinCriterion, ilyasBCriterion, ilyasCCriterion, saaoCriterion,
                              shaukatCriterion})
        expectTabulatedAsDirect(c, YallopMoment::sunset, 10000);
    expectTabulatedAsDirect(yallopCriterion, YallopMoment::bestTime, 10000);
    expectTabulatedAsDirect(yallopCriterion, YallopMoment::sunFiveDown, 10000);
    expectTabulatedAsDirect(yallopCriterion, YallopMoment::sunset, 10000, true);
    expectTabulatedAsDirect(yallopCriterion, YallopMoment::bestTime, 10000, true);
    expectTabulatedAsDirect(odehCriterion, YallopMoment::sunset, 10000, true);
}

TEST(VisibilityGrid, AgreesWithTheScanAtWholeDegrees) {
    const March11 m;
    for (const Criterion c : {ilyasBCriterion, yallopCriterion}) {
        const ObservingOptions options = judgedOptions(c);
        const EveningContext evening = scanEvening(options, m.day, m.deltaTHours, m.conjunction);
        for (const auto& [latitude, longitude] : {std::pair{30, 40}, {-20, -60}, {0, 179}, {55, -120}, {85, 10}}) {
            const MapPlace p = judgeMapPlace(c, evening, latitude, longitude);
            const ScanPlaceResult scan = evaluateScanPlace(c, evening, latitude, longitude);
            EXPECT_EQ(p.visibility, scan.visibility) << latitude << " " << longitude;
            if (scan.visibility > 0) {
                EXPECT_EQ(p.ageHours, scan.ageDays * 24);
            }
        }
        // Ilyas B is judged on the lag, which the place carries; no sunset at 85 N in March.
        EXPECT_EQ(judgeMapPlace(c, evening, -20, -60).lagMinutes.has_value(), c == ilyasBCriterion);
        EXPECT_FALSE(judgeMapPlace(c, evening, 89, 10).sunSets);
    }
}

TEST(VisibilityGrid, RowsAndColumns) {
    struct Case {
        MapGrid grid;
        std::size_t rows, columns;
    };
    const Case cases[] = {
        {{-60, 60, -180, 180, 1}, 121, 360},      // 180 is -180
        {{-90, 90, -180, 180, 0.1}, 1801, 3600},
        {{20, 40, -10, 50, 0.25}, 81, 241},       // a region keeps both ends
        {{0, 0, 0, 0, 1}, 1, 1},
        {{-90, 90, -180, 180, 7}, 26, 52},        // 360 / 7: no whole turn
        {{1, 0.9, 0, 1, 1}, 0, 2},                // the first row above the northern limit
        {{20, 21, -10.5, -7.5, 1}, 2, 4},         // from the south-west corner, off the multiples
        {{20.5, 23, -10.5, -8, 1}, 3, 3},         // the north and east bounds between two steps
        {{0, 0.9, 0, 0.5, 1}, 1, 1},              // a region narrower than a step: its corner
        {{-30, 30, 170, -170, 5}, 13, 5},         // across the 180 meridian
        {{0, 0, 10, 9, 1}, 1, 360},               // eastward from 10 to 9: all but one degree
        {{0, 0, 10, 10, 1}, 1, 1},                // one meridian
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.grid.west << " " << c.grid.east);
        EXPECT_EQ(c.grid.rows(), c.rows);
        EXPECT_EQ(c.grid.columns(), c.columns);
    }
    const MapGrid fine{-90, 90, -180, 180, 0.1};
    EXPECT_EQ(fine.latitude(7), -89.3);
    EXPECT_EQ(fine.longitude(1800), 0);
    EXPECT_TRUE(fine.aroundTheWorld());
    EXPECT_FALSE(MapGrid({0, 0, 10, 9, 1}).aroundTheWorld());

    // The longitudes run east from the west bound through 180 on to -180.
    const MapGrid pacific{-30, 30, 170, -170, 5};
    std::vector<double> longitudes;
    for (std::size_t c = 0; c < pacific.columns(); ++c) longitudes.push_back(pacific.longitude(c));
    EXPECT_EQ(longitudes, (std::vector<double>{170, 175, 180, -175, -170}));
    const MapGrid offset{0, 0, 179.5, -179.9, 0.1};
    ASSERT_EQ(offset.columns(), 7u);
    EXPECT_EQ(offset.longitude(5), 180);
    EXPECT_EQ(offset.longitude(6), -179.9);
    EXPECT_EQ(MapGrid({0, 0, 10, 9, 1}).longitude(359), 9);
}

TEST(VisibilityGrid, TheFaultsOfAGrid) {
    const double nan = std::nan("");
    struct Case {
        MapGrid grid;
        const char* fault;  // a word of the reason; "" for none
    };
    const Case cases[] = {
        {{-60, 60, -180, 180, 1}, ""},
        {{-30, 30, 170, -170, 5}, ""},  // across the 180 meridian
        {{10, 10, 0, 0, 0.05}, ""},
        {{21, 20, 0, 1, 1}, "south"},
        {{0, 1, -180.5, 0, 1}, "longitudes"},
        {{0, 1, 0, 181, 1}, "longitudes"},
        {{0, 1, nan, 0, 1}, "longitudes"},
        {{-91, 0, 0, 1, 1}, "latitudes"},
        {{0, 90.5, 0, 1, 1}, "latitudes"},
        {{0, nan, 0, 1, 1}, "latitudes"},
        {{0, 1, 0, 1, 0}, "step"},
        {{0, 1, 0, 1, -1}, "step"},
        {{0, 1, 0, 1, nan}, "step"},
        {{0, 1, 0, 1, HUGE_VAL}, "step"},
    };
    for (const Case& c : cases) {
        const std::string fault = gridFault(c.grid);
        if (*c.fault == '\0') EXPECT_EQ(fault, "");
        else EXPECT_NE(fault.find(c.fault), std::string::npos) << c.fault << ": " << fault;
    }
}

class Collect : public MapRowSink {
public:
    void prepare(std::size_t row, std::span<const MapPlace> places, std::string& text) override {
        text = std::to_string(row) + ":" + std::to_string(places.size());
    }
    void take(std::size_t row, std::span<const MapPlace> places, const std::string& text) override {
        order.push_back(row);
        texts.push_back(text);
        for (const MapPlace& p : places) classes.push_back(p.visibility);
    }
    std::vector<std::size_t> order;
    std::vector<std::string> texts;
    std::vector<VisibilityClass> classes;
};

TEST(VisibilityGrid, RowsInOrderAndTheSameOnAnyThreads) {
    const March11 m;
    const VisibilityEvening evening(judgedOptions(yallopCriterion), m.day, m.deltaTHours,
                                    m.conjunction);
    const MapGrid grid{-40, 40, -180, 180, 4};
    std::vector<Collect> runs(3);
    std::size_t lastDone = 0;
    for (std::size_t k = 0; k < runs.size(); ++k) {
        WorkerPool pool(std::array{1u, 3u, 16u}[k]);
        judgeGrid(evening, grid, pool, runs[k], [&](std::size_t done, std::size_t rows) {
            EXPECT_GT(done, lastDone);
            EXPECT_EQ(rows, grid.rows());
            lastDone = done == rows ? 0 : done;
        });
    }
    ASSERT_EQ(runs[0].order.size(), grid.rows());
    for (std::size_t r = 0; r < grid.rows(); ++r) {
        EXPECT_EQ(runs[0].order[r], r);
        EXPECT_EQ(runs[0].texts[r], std::to_string(r) + ":90");
    }
    EXPECT_EQ(runs[1].classes, runs[0].classes);
    EXPECT_EQ(runs[2].classes, runs[0].classes);
}

TEST(VisibilityGrid, ZoneLettersAndCauses) {
    MapPlace p;
    EXPECT_EQ(zoneLetter(yallopCriterion, p), 0);  // no sunset
    p.sunSets = true;
    p.visibility = 3;
    EXPECT_EQ(zoneLetter(yallopCriterion, p), 'C');
    EXPECT_EQ(zoneLetter(odehCriterion, p), 'C');
    EXPECT_EQ(zoneLetter(ilyasCCriterion, p), 'A');
    p.visibility = 0;
    p.yallopQ = -0.25;
    EXPECT_EQ(zoneLetter(yallopCriterion, p), 'E');
    p.yallopQ = -0.293;
    EXPECT_EQ(zoneLetter(yallopCriterion, p), 'F');
    p.yallopQ.reset();
    EXPECT_EQ(zoneLetter(yallopCriterion, p), 'F');
    EXPECT_EQ(zoneLetter(odehCriterion, p), 'D');
    EXPECT_EQ(zoneLetter(saaoCriterion, p), 'N');

    // On the evening of the conjunction (2024 March 10, 9:00 UT): eastern
    // Australia's sunset comes before it, Asia sees the Moon set first, the
    // Pacific sees the crescent; near the north pole the Sun does not rise.
    const March11 m;
    const double day = m.day - 1;
    const VisibilityEvening evening(judgedOptions(yallopCriterion), day, deltaT(2024, 3, 10),
                                    m.conjunction);
    EXPECT_EQ(evening.judge(89, 0).cause, NotVisibleCause::noSunset);
    EXPECT_EQ(evening.judge(-30, 150).cause, NotVisibleCause::conjunctionAfterSunset);
    EXPECT_EQ(evening.judge(30, 100).cause, NotVisibleCause::moonSetsFirst);
    const MapPlace pacific = evening.judge(-10, -170);
    EXPECT_EQ(pacific.cause, NotVisibleCause::none);
    EXPECT_GT(pacific.visibility, 0);
    // Near the south pole the sunset found comes 18.7 hours before the
    // conjunction, where Yallop's q alone (-0.206) would give D: no new
    // crescent before the conjunction, whatever the criterion says.
    const MapPlace polar = evening.judge(-85.5, 142.5);
    EXPECT_NEAR(polar.ageHours, -18.69, 0.01);
    EXPECT_GT(*polar.yallopQ, boundary::yallopQLimits[3]);
    EXPECT_EQ(polar.visibility, 0);
    EXPECT_EQ(polar.cause, NotVisibleCause::conjunctionAfterSunset);
}

// In the summer of the far north the evening's Moon sets after midnight: the
// lag runs to that setting, not back to the date's early one (62.5 N, 141 W
// on 2022 June 29, in the zone of 135 W: the Moon sets at 00:05:38 on the
// clock, 102.39 minutes after the Sun, V +0.161 at the best time by PyEphem
// as tools/make_midnight_moonset_reference.py computes it); along the whole
// row none is left setting first.
TEST(VisibilityGrid, TheEveningsMoonSetsAfterMidnight) {
    const double day = dateToDayNumber(2022, 6, 29);
    const double conjunction =
        lunarPhases(phaseDecimalYear(2022, 6, 29), LunationMode::current, day, 0).newMoon.dayNumber;
    const VisibilityEvening evening(judgedOptions(odehCriterion), day, deltaT(2022, 6, 29), conjunction);
    const MapPlace p = evening.judge(62.5, -141);
    EXPECT_EQ(p.cause, NotVisibleCause::none);
    EXPECT_EQ(zoneLetter(odehCriterion, p), 'C');
    ASSERT_TRUE(p.lagMinutes && p.odehV && p.bestTimeUt);
    EXPECT_NEAR(*p.lagMinutes, 102.39, 0.25);
    EXPECT_NEAR(*p.odehV, 0.161, 0.01);
    EXPECT_NEAR(*p.bestTimeUt, p.sunsetUt + *p.lagMinutes / 60 * 4 / 9, 1e-9);
    for (double longitude = -180; longitude < 180; longitude += 5) {
        SCOPED_TRACE(longitude);
        const MapPlace q = evening.judge(62.5, longitude);
        if (q.lagMinutes) {
            EXPECT_GT(*q.lagMinutes, -600);
        }
    }
}

}  // namespace
}  // namespace lunovis
