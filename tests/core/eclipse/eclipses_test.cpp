#include "eclipse/eclipses.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/calendar.h"

namespace lunovis {
namespace {

using Kind = EclipseKind;

struct Listed {
    int month, day;
    Kind kind;
    bool operator==(const Listed&) const = default;
};

std::vector<Listed> listed(const std::vector<Eclipse>& eclipses) {
    std::vector<Listed> result;
    for (const Eclipse& e : eclipses) {
        const CalendarDate date = dayNumberToDate(e.greatestEclipse);
        result.push_back({static_cast<int>(date.month), date.day, e.kind});
    }
    return result;
}

void PrintTo(const Listed& l, std::ostream* os) {
    *os << l.month << "/" << l.day << " kind " << static_cast<int>(l.kind);
}

// Published eclipse records: date (of greatest eclipse) and kind; partial
// and total lunar eclipses both count as umbral.
struct YearRecord {
    int year;
    std::vector<Listed> solar, lunar;
};

const Kind total = Kind::centralTotal;
const Kind annular = Kind::centralAnnular;
const Kind hybrid = Kind::centralAnnularTotal;
const Kind nonCentral = Kind::nonCentralTotalOrAnnular;
const Kind partial = Kind::partial;
const Kind umbral = Kind::umbral;
const Kind penumbral = Kind::penumbral;

const std::vector<YearRecord> records{
    {1973, {{1, 4, annular}, {6, 30, total}, {12, 24, annular}},
     {{1, 18, penumbral}, {6, 15, penumbral}, {7, 15, penumbral}, {12, 10, umbral}}},
    {1982, {{1, 25, partial}, {6, 21, partial}, {7, 20, partial}, {12, 15, partial}},
     {{1, 9, umbral}, {7, 6, umbral}, {12, 30, umbral}}},
    {1986, {{4, 9, partial}, {10, 3, hybrid}}, {{4, 24, umbral}, {10, 17, umbral}}},
    {1999, {{2, 16, annular}, {8, 11, total}}, {{1, 31, penumbral}, {7, 28, umbral}}},
    {2000, {{2, 5, partial}, {7, 1, partial}, {7, 31, partial}, {12, 25, partial}}, {{1, 21, umbral}, {7, 16, umbral}}},
    {2001, {{6, 21, total}, {12, 14, annular}}, {{1, 9, umbral}, {7, 5, umbral}, {12, 30, penumbral}}},
    {2014, {{4, 29, nonCentral}, {10, 23, partial}}, {{4, 15, umbral}, {10, 8, umbral}}},
    {2017, {{2, 26, annular}, {8, 21, total}}, {{2, 11, penumbral}, {8, 7, umbral}}},
    {2018, {{2, 15, partial}, {7, 13, partial}, {8, 11, partial}}, {{1, 31, umbral}, {7, 27, umbral}}},
    {2019, {{1, 6, partial}, {7, 2, total}, {12, 26, annular}}, {{1, 21, umbral}, {7, 16, umbral}}},
    {2020, {{6, 21, annular}, {12, 14, total}},
     {{1, 10, penumbral}, {6, 5, penumbral}, {7, 5, penumbral}, {11, 30, penumbral}}},
    {2021, {{6, 10, annular}, {12, 4, total}}, {{5, 26, umbral}, {11, 19, umbral}}},
    {2022, {{4, 30, partial}, {10, 25, partial}}, {{5, 16, umbral}, {11, 8, umbral}}},
    {2023, {{4, 20, hybrid}, {10, 14, annular}}, {{5, 5, penumbral}, {10, 28, umbral}}},
    {2024, {{4, 8, total}, {10, 2, annular}}, {{3, 25, penumbral}, {9, 18, umbral}}},
    {2025, {{3, 29, partial}, {9, 21, partial}}, {{3, 14, umbral}, {9, 7, umbral}}},
    {2028, {{1, 26, annular}, {7, 22, total}}, {{1, 12, umbral}, {7, 6, umbral}, {12, 31, umbral}}},
};

TEST(EclipsesOfYear, AgreeWithPublishedRecords) {
    for (const YearRecord& r : records) {
        const YearEclipses e = eclipsesOfYear(r.year);
        EXPECT_EQ(listed(e.solar), r.solar) << r.year;
        EXPECT_EQ(listed(e.lunar), r.lunar) << r.year;
    }
}

// The eclipse of a year that falls on the given date.
Eclipse eclipseOn(const std::vector<Eclipse>& eclipses, int month, int day) {
    for (const Eclipse& e : eclipses) {
        const CalendarDate date = dayNumberToDate(e.greatestEclipse);
        if (date.month == month && date.day == day) return e;
    }
    ADD_FAILURE() << "no eclipse on " << month << "/" << day;
    return {};
}

TEST(EclipsesOfYear, TimesAndMagnitudesCloseToPublishedOnes) {
    struct Case {
        int year, month, day;
        bool solar;
        double hoursTd;    // published time of greatest eclipse, TD
        double magnitude;  // published magnitude (umbral for lunar eclipses), or 0
    };
    const Case cases[] = {
        {1999, 8, 11, true, 11 + 4 / 60.0, 0},
        {2017, 8, 21, true, 18 + 27 / 60.0, 0},
        {2024, 4, 8, true, 18 + 18 / 60.0, 0},
        {2014, 10, 23, true, 21 + 46 / 60.0, 0.811},
        {2022, 10, 25, true, 11 + 2 / 60.0, 0.862},
        {2018, 7, 27, false, 20 + 23 / 60.0, 1.609},
        {2022, 11, 8, false, 11 + 0 / 60.0, 1.359},
        {2025, 3, 14, false, 7 + 0 / 60.0, 1.178},
        {2025, 9, 7, false, 18 + 13 / 60.0, 1.362},
        {2021, 11, 19, false, 9 + 4 / 60.0, 0.974},
    };
    for (const Case& c : cases) {
        const YearEclipses all = eclipsesOfYear(c.year);
        const Eclipse e = eclipseOn(c.solar ? all.solar : all.lunar, c.month, c.day);
        const double hours = dayNumberToDate(e.greatestEclipse).fraction * 24;
        EXPECT_NEAR(hours, c.hoursTd, 5 / 60.0) << c.year << "/" << c.month << "/" << c.day;
        if (c.magnitude > 0) {
            EXPECT_NEAR(e.magnitude, c.magnitude, 0.01) << c.year << "/" << c.month;
        }
    }
}

TEST(EclipsesOfYear, GrazingEclipsesAreNonCentralTotalOrAnnular) {
    // 2014 April 29 annular and 2043 April 9 total, October 3 annular: the
    // shadow axis passes just outside the Earth.
    const std::vector<Eclipse> e2014 = eclipsesOfYear(2014).solar;
    const Eclipse april = eclipseOn(e2014, 4, 29);
    EXPECT_GT(std::abs(april.gamma), 0.9972);
    EXPECT_EQ(april.kind, Kind::nonCentralTotalOrAnnular);
    EXPECT_EQ(listed(eclipsesOfYear(2043).solar),
              (std::vector<Listed>{{4, 9, nonCentral}, {10, 3, nonCentral}}));
}

TEST(EclipsesOfYear, TheYearOfGreatestEclipseDecides) {
    // 2028 December 31 and 2048 January 1 (total lunar eclipses).
    EXPECT_EQ(listed(eclipsesOfYear(2028).lunar).back(), (Listed{12, 31, umbral}));
    EXPECT_EQ(listed(eclipsesOfYear(2029).lunar).front(), (Listed{6, 26, umbral}));
    EXPECT_EQ(listed(eclipsesOfYear(2047).lunar).back(), (Listed{7, 7, umbral}));
    EXPECT_EQ(listed(eclipsesOfYear(2048).lunar).front(), (Listed{1, 1, umbral}));
}

TEST(EclipsesOfYear, EveryEclipseOnceInEveryYearOfTheRange) {
    // Each season of eclipses, every 173 days, holds at least one solar and
    // one lunar eclipse: consecutive eclipses of a kind lie one to six
    // lunations apart (seven would be over 200 days), across the turn of
    // each year as well.
    for (const bool solar : {true, false}) {
        double previous = -1e9;
        for (int year = 500; year <= 2100; ++year) {
            const YearEclipses all = eclipsesOfYear(year);
            const std::vector<Eclipse>& list = solar ? all.solar : all.lunar;
            ASSERT_FALSE(list.empty()) << year;
            for (const Eclipse& e : list) {
                ASSERT_EQ(dayNumberToDate(e.greatestEclipse).year, year);
                if (year > 500) {
                    const double gap = e.greatestEclipse - previous;
                    ASSERT_GT(gap, 29) << year << (solar ? " solar" : " lunar");
                    ASSERT_LT(gap, 190) << year << (solar ? " solar" : " lunar");
                }
                previous = e.greatestEclipse;
            }
        }
    }
}

TEST(ClassifySolarEclipse, LimitsOfEachKind) {
    struct Case {
        double gamma, u;
        Kind kind;
        double magnitude;
    };
    const Case cases[] = {
        {0.3, -0.01, Kind::centralTotal, 0},
        {0.3, 0.01, Kind::centralAnnular, 0},
        {0.3, 0.0047, Kind::centralAnnular, 0},         // at the annular limit, above 0.00464 sqrt(1 - g^2)
        {0.3, 0.004, Kind::centralAnnularTotal, 0},     // below 0.00464 sqrt(0.91) = 0.00443
        {0.3, 0, Kind::centralAnnularTotal, 0},
        {0.9, 0.0021, Kind::centralAnnular, 0},         // 0.00464 sqrt(0.19) = 0.00202
        {-0.9972, -0.001, Kind::centralTotal, 0},       // the central limit itself
        {0.998, 0.004, Kind::nonCentralTotalOrAnnular, 0},
        {-0.998, -0.004, Kind::nonCentralTotalOrAnnular, 0},
        {1.002, 0.004, Kind::partial, (1.5473 - 1.002) / 0.5541},
        {1.2, 0.02, Kind::partial, (1.5633 - 1.2) / 0.5861},
        {1.57, 0.02, Kind::missed, 0},
    };
    for (const Case& c : cases) {
        const EclipseClass e = classifySolarEclipse(c.gamma, c.u);
        EXPECT_EQ(e.kind, c.kind) << c.gamma << " " << c.u;
        EXPECT_NEAR(e.magnitude, c.magnitude, 1e-12) << c.gamma << " " << c.u;
    }
}

TEST(ClassifyLunarEclipse, UmbralPenumbralOrTouching) {
    struct Case {
        double gamma, u;
        Kind kind;
        double magnitude;
    };
    const Case cases[] = {
        {0.3, 0.01, Kind::umbral, (1.0128 - 0.01 - 0.3) / 0.5450},
        {-1.01, 0.01, Kind::penumbral, (1.5573 + 0.01 - 1.01) / 0.5450},  // umbral magnitude below 0
        {1.0128, 0, Kind::penumbral, (1.5573 - 1.0128) / 0.5450},      // umbral magnitude exactly 0
        {1.5573, 0, Kind::zeroMagnitude, 0},                           // penumbral magnitude exactly 0
        {-1.6, 0, Kind::missed, 0},
    };
    for (const Case& c : cases) {
        const EclipseClass e = classifyLunarEclipse(c.gamma, c.u);
        EXPECT_EQ(e.kind, c.kind) << c.gamma;
        EXPECT_NEAR(e.magnitude, c.magnitude, 1e-12) << c.gamma;
    }
}

// An argument of latitude whose sine is exactly 0.36 in double arithmetic.
double latitudeWithSineExactly036() {
    double f = std::asin(0.36);
    for (int i = 0; i < 64 && std::sin(f) != 0.36; ++i)
        f = std::sin(f) < 0.36 ? std::nextafter(f, 1.0) : std::nextafter(f, 0.0);
    return f;
}

TEST(GreatestEclipse, ALunationAtSinFExactly036IsStillExamined) {
    const double f = latitudeWithSineExactly036();
    ASSERT_EQ(std::sin(f), 0.36);
    const LunationPhases phases = lunarPhases(phaseDecimalYear(2024, 4, 8), LunationMode::nearest);
    const auto examine = [](PhaseArguments p, double latitude, bool solar) {
        p.argumentOfLatitude = latitude;
        return solar ? solarEclipse(p) : lunarEclipse(p);
    };
    for (const bool solar : {true, false}) {
        const PhaseArguments& p = solar ? phases.newMoon : phases.fullMoon;
        for (const double latitude : {f, -f}) {
            const std::optional<Eclipse> at = examine(p, latitude, solar);
            ASSERT_TRUE(at.has_value()) << solar << latitude;
            // So far from the node the shadow misses the Earth.
            EXPECT_GT(std::abs(at->gamma), 1.5);
            EXPECT_EQ(at->kind, Kind::missed);
            EXPECT_FALSE(examine(p, std::nextafter(latitude, 2 * latitude), solar).has_value()) << solar << latitude;
        }
    }
}

TEST(EclipsesOfYear, BothEndsOfTheRange) {
    for (const int year : {500, 2100}) {
        const YearEclipses e = eclipsesOfYear(year);
        EXPECT_GE(e.solar.size(), 2u) << year;
        EXPECT_GE(e.lunar.size(), 2u) << year;
    }
}

}  // namespace
}  // namespace lunovis
