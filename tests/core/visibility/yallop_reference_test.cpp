// Yallop's test at apparent sunset held to an independent ephemeris
// (tests/fixtures/reference-yallop.txt, made by tools/make_yallop_reference.py):
// ARCL and ARCV, the topocentric crescent width W' and q for evenings around
// new moons at places from 64 N to 55 S.  The reference takes the Sun and the
// Moon at the dynamical instant equal to the program's UT, as the program
// reads UT; see the script for the conventions.
#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/calendar.h"
#include "visibility/criteria.h"
#include "visibility/sighting.h"

namespace lunovis {
namespace {

constexpr double angleTolerance = 0.01;   // degrees, ARCL and ARCV
constexpr double widthTolerance = 0.01;   // minutes of arc, W'
constexpr double qTolerance = 0.005;

struct Row {
    std::string text;
    double latitude, longitude, zoneHours, height;
    int year, month, day;
    double sunsetUt, arcl, arcv, width, q;
};

std::vector<Row> referenceRows() {
    std::vector<Row> rows;
    std::ifstream in(std::filesystem::path(LUNOVIS_SOURCE_DIR) / "tests" / "fixtures" / "reference-yallop.txt");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string kind, place;
        Row row{};
        row.text = line;
        fields >> kind >> place >> row.latitude >> row.longitude >> row.zoneHours >> row.height >> row.year >>
            row.month >> row.day >> row.sunsetUt >> row.arcl >> row.arcv >> row.width >> row.q;
        if (kind == "YALLOP" && fields) rows.push_back(row);
    }
    return rows;
}

// Yallop's class for a q, where it lies clear of every boundary.
std::optional<VisibilityClass> classOfQ(double q) {
    constexpr std::array<double, 4> bounds = {0.216, -0.014, -0.160, -0.232};
    for (std::size_t i = 0; i < bounds.size(); ++i) {
        if (std::fabs(q - bounds[i]) <= qTolerance) return std::nullopt;
        if (q > bounds[i]) return static_cast<VisibilityClass>(i + 1);
    }
    return VisibilityClass{0};
}

// The largest difference seen for one quantity, kept in the test's record.
struct Largest {
    const char* name;
    double value = 0;
    void see(double difference) { value = std::max(value, std::fabs(difference)); }
    ~Largest() { ::testing::Test::RecordProperty(name, std::to_string(value)); }
};

TEST(YallopReference, QuantitiesAndClassAtApparentSunset) {
    const std::vector<Row> rows = referenceRows();
    ASSERT_GE(rows.size(), 30u);
    Largest sunset{"sunset_s"}, arcl{"arcl_deg"}, arcv{"arcv_deg"}, width{"width_arcmin"}, q{"q"};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EveningContext evening;
        evening.sky.dayNumber = dateToDayNumber(row.year, row.month, row.day);
        evening.sky.place = Place{row.latitude, row.longitude, row.zoneHours * 15, row.height};
        evening.sky.position.workingYear = row.year;
        evening.sky.timeMode = TimeMode::universal;
        evening.yallopMoment = YallopMoment::sunset;
        const EveningContext judged = criterionEvening(yallopCriterion, evening);

        const EveningSighting sighting = computeSightingQuantities(judged, true);
        ASSERT_EQ(sighting.sunset.sunStatus, risesAndSets);
        const YallopSighting yallop = yallopSighting(judged, sighting.sunset, sighting.quantities);
        ASSERT_TRUE(yallop.applicable);
        const double programWidth = yallop.semiDiameterMinutes * (1 - std::cos(yallop.arcl * radiansPerDegree));
        const CriterionVerdict verdict =
            evaluateCriterion(yallopCriterion, row.latitude, judged, sighting.sunset, sighting.quantities);
        ASSERT_TRUE(verdict.yallopQ.has_value());

        sunset.see((yallop.universalTime - row.sunsetUt) * 3600);
        EXPECT_NEAR(yallop.arcl, row.arcl, angleTolerance);
        arcl.see(yallop.arcl - row.arcl);
        EXPECT_NEAR(yallop.arcv, row.arcv, angleTolerance);
        arcv.see(yallop.arcv - row.arcv);
        EXPECT_NEAR(programWidth, row.width, widthTolerance);
        width.see(programWidth - row.width);

        if (row.arcv > angleTolerance) {
            EXPECT_NEAR(*verdict.yallopQ, row.q, qTolerance);
            q.see(*verdict.yallopQ - row.q);
            if (const auto expected = classOfQ(row.q)) {
                EXPECT_EQ(verdict.visibility, *expected);
            }
        } else if (row.arcv < -angleTolerance) {
            EXPECT_EQ(double(*verdict.yallopQ), noYallopQ);
            EXPECT_EQ(verdict.visibility, 0);
        }
    }
}

}  // namespace
}  // namespace lunovis
