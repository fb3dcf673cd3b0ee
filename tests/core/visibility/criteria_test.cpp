// The criteria's names and texts, every boundary test at and around its
// boundaries, and the dispatcher on given sighting quantities.  The evenings
// computed from the ephemeris are in evening_test.cpp.
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "visibility/criteria.h"

namespace lunovis {
namespace {

constexpr double degreesPerRadian = 57.2957795130823;

TEST(CriterionTexts, ShortNamesAndMenuLines) {
    struct Case {
        Criterion criterion;
        const char* shortName;
        const char* menuLine;
    };
    const std::vector<Case> cases = {
        {0, "Babylonian", " 0 (Babylonian........Age>24h,Lag>48m)"},
        {1, "Ibn Tariq", " 1 (Ibn Tariq.........[Alt, Lag]"},
        {2, "Fotheringham", " 2 (Fotheringham......[Alt, Rel Azi])"},
        {3, "Maunder", " 3 (Maunder...........[Alt, Rel Azi])"},
        {4, "Indian/Schoch", " 4 (Indian/Schoch.....[Alt, Rel Azi])"},
        {5, "Bruin", " 5 (Bruin.............[Alt, Crescent width]"},
        {6, "Ilyas_A", " 6 (Ilyas_A...........[Alt, Elong])"},
        {7, "Ilyas_B", " 7 (Ilyas_B...........[Lag, Lat])"},
        {8, "Ilyas_C", " 8 (Ilyas_C...........[Alt, Rel Azi])"},
        {9, "RGO 67", " 9 (RGO 67............[Alt, (Rel Azi)])"},
        {10, "SAAO", " 10 (SAAO.............[Alt, Rel Azi])"},
        {11, "Shaukat", " 11 (Shaukat..........[Alt, Crescent width])"},
        {12, "Yallop/SS", " 12 (Yallop...........[Alt, Crescent width])"},
        {13, "Schaefer", " 13 (Schaefer 1988....NYI "},
        {14, "Odeh", ""},
        {15, "Umm al-Qura", ""},
        {16, "MABIMS", ""},
        {17, "UIHC", ""},
        {18, "Istanbul 1978", ""},
        {19, "Danjon", ""},
        {20, "FCNA", ""},
        {21, "", ""},
        {rgoAltitudeOnlyCriterion, "", ""},
        {255, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.criterion));
        EXPECT_EQ(criterionShortName(c.criterion, YallopMoment::sunset), c.shortName);
        EXPECT_EQ(criterionMenuLine(c.criterion), c.menuLine);
    }
}

// Every criterion by its number and by its word, whatever the case; the
// criterion that is never judged and every other text by neither.
TEST(CriterionTable, WordsAndNumbers) {
    struct Case {
        const char* text;
        std::optional<Criterion> criterion;
    };
    const std::vector<Case> cases = {
        {"0", babylonianCriterion},      {"babylonian", babylonianCriterion}, {"ibn-tariq", ibnTariqCriterion},
        {"indian-schoch", indianSchochCriterion}, {"8", ilyasCCriterion},  {"ilyas-c", ilyasCCriterion},
        {"ILYAS-C", ilyasCCriterion},    {"Ilyas-C", ilyasCCriterion},     {"rgo-67", rgoCriterion},
        {"9", rgoCriterion},             {"12", yallopCriterion},          {"yallop", yallopCriterion},
        {"Yallop", yallopCriterion},     {"14", odehCriterion},            {"odeh", odehCriterion},
        {"ODEH", odehCriterion},         {"13", std::nullopt},             {"schaefer", std::nullopt},
        {"90", std::nullopt},            {"21", std::nullopt},             {"012", std::nullopt},
        {"12.0", std::nullopt},          {" 12", std::nullopt},            {"ilyas c", std::nullopt},
        {"yallo", std::nullopt},         {"yallopp", std::nullopt},        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(criterionOfWord(c.text), c.criterion);
    }
    // Each word names its own criterion; the text lists those that are judged.
    for (const CriterionEntry& entry : criterionTable()) {
        if (entry.judged()) {
            EXPECT_EQ(criterionOfWord(entry.word), entry.number);
        }
    }
    EXPECT_EQ(judgedCriteriaText(),
              "0 babylonian, 1 ibn-tariq, 2 fotheringham, 3 maunder, 4 indian-schoch, 5 bruin, 6 ilyas-a, 7 ilyas-b, "
              "8 ilyas-c, 9 rgo-67, 10 saao, 11 shaukat, 12 yallop, 14 odeh, 15 umm-al-qura, 16 mabims, 17 uihc, "
              "18 istanbul-1978, 19 danjon, 20 fcna");
}

TEST(CriterionTexts, YallopNameCarriesItsApplicationTime) {
    EXPECT_EQ(criterionShortName(yallopCriterion, YallopMoment::sunset), "Yallop/SS");
    EXPECT_EQ(criterionShortName(yallopCriterion, YallopMoment::bestTime), "Yallop/BT");
    EXPECT_EQ(criterionShortName(yallopCriterion, YallopMoment::sunFiveDown), "Yallop/-5");
    EXPECT_EQ(criterionShortName(yallopCriterion, static_cast<YallopMoment>(3)), "Yallop");
    EXPECT_EQ(criterionShortName(yallopCriterion, static_cast<YallopMoment>(255)), "Yallop");
    // The moment names only Yallop's criterion.
    EXPECT_EQ(criterionShortName(ilyasCCriterion, YallopMoment::bestTime), "Ilyas_C");
}

TEST(CriterionTexts, ClassTexts) {
    EXPECT_EQ(visibilityClassText(yallopCriterion, 0), "Not visible");
    EXPECT_EQ(visibilityClassText(yallopCriterion, 1), "A: Easily visible");
    EXPECT_EQ(visibilityClassText(yallopCriterion, 2), "B: Visible if conditions perfect");
    EXPECT_EQ(visibilityClassText(yallopCriterion, 3), "C: May need optical aid to find moon");
    EXPECT_EQ(visibilityClassText(yallopCriterion, 4), "D: Visible with optical aid only");
    EXPECT_EQ(visibilityClassText(yallopCriterion, 5), "");
    for (const Criterion c : {Criterion{0}, Criterion{8}, Criterion{10}, rgoAltitudeOnlyCriterion}) {
        EXPECT_EQ(visibilityClassText(c, 0), "Not visible");
        EXPECT_EQ(visibilityClassText(c, 1), "Should be visible");
        EXPECT_EQ(visibilityClassText(c, 2), "Improbable");
        EXPECT_EQ(visibilityClassText(c, 3), "");
    }
}

TEST(CriterionModel, SunsetKindRefractionAndShift) {
    for (int c = 0; c <= 255; ++c) {
        SCOPED_TRACE(c);
        const auto criterion = static_cast<Criterion>(c);
        const bool geometric = (c >= 1 && c <= 6) || c == 8;
        EXPECT_EQ(criterionSunsetKind(criterion), geometric ? SunsetKind::geometric : SunsetKind::apparent);
        EXPECT_EQ(criterionRefractsAltitudes(criterion), c >= 9 && c != 12 && c != 14);
        EXPECT_EQ(criterionIsTopocentric(criterion), c == 0 || c >= 9);
    }
}

// One boundary test's cases: two arguments and the class expected.
struct Case2 {
    double a, b;
    VisibilityClass expected;
};

void expectCases(const char* name, VisibilityClass (*test)(double, double), const std::vector<Case2>& cases) {
    for (const Case2& c : cases) EXPECT_EQ(test(c.a, c.b), c.expected) << name << "(" << c.a << ", " << c.b << ")";
}

TEST(BoundaryTests, IbnTariq) {
    expectCases("testIbnTariq", testIbnTariq,
                {
                    {40, 15, 0},         // on the line: 15 is not exceeded
                    {40, 15.0001, 1},
                    {39.9, 80, 0},       // a lag below 40 minutes is never visible
                    {44, 13.125, 0},     // on the line
                    {44, 13.13, 1},
                    {48, 11.25, 0},      // the line's end
                    {48, 11.2501, 1},
                    {60, 11.25, 1},      // level beyond: the line lies below 11.25
                    {60, 11.2499, 0},
                });
}

TEST(BoundaryTests, Fotheringham) {
    expectCases("testFotheringham", testFotheringham,
                {
                    {6.9999, 90, 0},
                    {7.7, 23.0, 0},      // DAZ 23 is judged by the curve (8.0098 there)
                    {7.7, 23.0001, 1},   // above 23 the 7.7-degree rule holds
                    {7.6999, 23.0001, 0},
                    {8.0098, 23, 0},
                    {8.0099, 23, 1},
                    {11.950482, 0, 0},   // the curve's value at 0 is not exceeded
                    {11.9505, 0, 1},
                    {7.7, 358, 1},       // azimuths 359 and 1: DAZ 358, not 2
                    {7.7, 2, 0},
                });
}

TEST(BoundaryTests, Maunder) {
    expectCases("testMaunder", testMaunder,
                {
                    {2.9999, 90, 0},
                    {6, 20.0001, 1},
                    {5.9999, 20.0001, 0},  // below 6: the curve, 5.99995 there
                    {11, 0, 0},
                    {11.0001, 0, 1},
                    {9.49, 10, 0},         // curve 9.5
                    {9.51, 10, 1},
                });
}

TEST(BoundaryTests, IndianSchoch) {
    expectCases("testIndianSchoch", testIndianSchoch,
                {
                    {6.2, 20.0001, 1},
                    {2.9999, 0, 0},
                    {3, 30, 1},            // the curve lies below 3 there
                    {10.3942857142857, 0, 0},
                    {10.3943, 0, 1},
                    {9.26, 10, 0},         // curve 9.2657
                    {9.27, 10, 1},
                });
}

TEST(BoundaryTests, Bruin) {
    // The elongation that gives a semi-diameter of 16' a crescent width w.
    const auto arclOfWidth = [](double w) { return std::acos(1 - w / 16) * degreesPerRadian; };
    EXPECT_EQ(testBruin(20, 10, 16), 0);                 // width 0.243 < 0.25, however high
    // At ARCL 180 the width is twice the semi-diameter, exactly.
    EXPECT_EQ(testBruin(9.70, 180, 0.1249), 0);          // width 0.2498
    EXPECT_EQ(testBruin(9.69, 180, 0.125), 0);           // width 0.25 is judged: curve 9.692
    EXPECT_EQ(testBruin(9.70, 180, 0.125), 1);
    EXPECT_EQ(testBruin(6.285, arclOfWidth(1), 16), 0);    // curve 6.2856
    EXPECT_EQ(testBruin(6.286, arclOfWidth(1), 16), 1);
    EXPECT_EQ(testBruin(4.0999, arclOfWidth(4), 16), 0);   // above the curve (4.0894), below 4.1
    EXPECT_EQ(testBruin(4.1, arclOfWidth(4), 16), 1);
}

TEST(BoundaryTests, IlyasA) {
    expectCases("testIlyasA", testIlyasA,
                {
                    {3.9999, 40, 0},
                    {6.96, 20, 0},         // curve 6.9677
                    {6.97, 20, 1},
                });
}

TEST(BoundaryTests, IlyasBTakesTheAbsoluteLatitude) {
    // 41.038674 - 0.030663 x 30 + 0.006105 x 900 = 45.613284 minutes.
    expectCases("testIlyasB", testIlyasB,
                {
                    {30, 45.61, 0},
                    {-30, 45.61, 0},
                    {30, 45.613284, 0},
                    {30, 45.62, 1},
                    {-30, 45.62, 1},
                    {0, 41.038674, 0},
                    {0, 41.0387, 1},
                });
}

TEST(BoundaryTests, IlyasC) {
    expectCases("testIlyasC", testIlyasC,
                {
                    {3.9999, 90, 0},
                    {4, 50, 0},            // curve 4.0231 at 50
                    {4, 50.0001, 1},
                    {10.45193, 0, 0},
                    {10.4520, 0, 1},
                    {6.38, 20, 0},         // curve 6.3828
                    {6.39, 20, 1},
                });
}

TEST(BoundaryTests, Saao) {
    // The lines at DAZ 20, summed as they are written.
    const double upper20 = 7.899206 - 0.094418 * 20 - 0.005222 * 400 + 0.000059 * 8000;
    const double lower20 = 6.699206 - 0.094418 * 20 - 0.005222 * 400 + 0.000059 * 8000;
    expectCases("testSaao", testSaao,
                {
                    {7.899206, 0, 0},      // on the upper line: neither above it nor below
                    {7.8993, 0, 1},
                    {6.699206, 0, 0},      // on the lower line
                    {6.6993, 0, 2},
                    {7.8991, 0, 2},
                    {upper20, 20, 0},
                    {upper20 + 1e-9, 20, 1},
                    {lower20 + 1e-9, 20, 2},
                    {lower20, 20, 0},
                    // DAZ 30: upper line 1.9599, lower 0.7599.
                    {2.0, 30, 2},          // above the upper line, but below 2.5
                    {0.9, 30, 2},          // step 2's class stands
                    {0.7, 30, 0},
                    {1.0, 30, 2},
                    {2.5, 30, 1},          // step 2's class stands
                    {2.5001, 30, 1},
                    // The wide-angle rule needs DAZ above 25 (lines 3.1969 and 1.9969 at 25).
                    {2.6, 25, 2},
                    {2.6, 25.0001, 1},
                });
}

TEST(BoundaryTests, Shaukat) {
    constexpr double distance = 384400;
    EXPECT_EQ(testShaukat(3.4, 90, distance), 0);  // 3.4 is never visible, whatever the width
    EXPECT_EQ(testShaukat(3.4001, 90, distance), 1);
    EXPECT_EQ(testShaukat(10, 5, distance), 0);     // 10/12.7 + W/1.2 = 0.816
    EXPECT_EQ(testShaukat(12.7, 5, distance), 1);
}

TEST(BoundaryTests, Yallop) {
    struct Case {
        double arcv, arcl, semiDiameter;
        VisibilityClass expected;
        double q;
    };
    // ARCL 0: no crescent width, so P is 0 and the lines are the constants.
    // ARCL 180 with a semi-diameter of 0.5: W' = 1, P = -5.6925.
    const double p1 = -6.3226 + 0.7319 - 0.1018;
    const std::vector<Case> cases = {
        {13.9972, 0, 15, 1, 0.21601},
        {13.9971, 0, 15, 2, 0.2160},
        {11.6972, 0, 15, 2, -0.01399},
        {11.6971, 0, 15, 3, -0.0140},
        {10.2372, 0, 15, 3, -0.15999},
        {10.2371, 0, 15, 4, -0.1600},  // not above the C line: D
        {9.5171, 0, 15, 4, -0.2320},   // on the D line: D
        {9.5170, 0, 15, 0, -0.23201},  // q is set even below D
        {0, 0, 15, 0, -1.18371},       // ARCV 0 is not below 0
        {-0.0001, 0, 15, 0, noYallopQ},
        {-5, 10, 15, 0, noYallopQ},
        {p1 + 9.5171, 180, 0.5, 4, (9.5171 - 11.8371) / 10},
        {p1 + 13.9972, 180, 0.5, 1, (13.9972 - 11.8371) / 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arcv);
        const YallopVerdict verdict = testYallop(c.arcv, c.arcl, c.semiDiameter);
        EXPECT_EQ(verdict.visibility, c.expected);
        EXPECT_NEAR(verdict.q, c.q, 1e-9);
    }
    EXPECT_FALSE(hasYallopQ(noYallopQ));
    EXPECT_FALSE(hasYallopQ(-99));
    EXPECT_TRUE(hasYallopQ(-98.9));
}

TEST(BoundaryTests, RelativeAzimuthIsAPlainDifference) {
    EXPECT_EQ(azimuthDifference(359, 1), 358);
    EXPECT_EQ(azimuthDifference(1, 359), 358);
    EXPECT_EQ(azimuthDifference(250.5, 270), 19.5);
}

// The radian value whose degrees, as the dispatcher converts them, are
// exactly `degrees`.
double radiansOfExactly(double degrees) {
    double r = degrees / degreesPerRadian;
    while (r * degreesPerRadian < degrees) r = std::nextafter(r, 1.0);
    while (r * degreesPerRadian > degrees) r = std::nextafter(r, 0.0);
    return r;
}

// A dispatcher call on given quantities with a setting Sun.
VisibilityClass judged(Criterion criterion, const SightingQuantities& q, double latitude = 30) {
    EveningContext evening;
    evening.rgoMinAltitude = 10;
    evening.rgoMaxRelAzimuth = 5;
    return evaluateCriterion(criterion, latitude, evening, SunRiseSet{}, q).visibility;
}

SightingQuantities sighting(double altitude, double relativeAzimuth, double elongationDegrees) {
    SightingQuantities q;
    q.moonAltitude = altitude;
    q.relativeAzimuth = relativeAzimuth;
    q.elongation = elongationDegrees / degreesPerRadian;
    q.eveningSemiDiameter = 0.0045;
    q.moonHorizontalParallax = 0.0166;
    q.moonDistance = 384400;
    return q;
}

TEST(Dispatcher, PassesTheQuantitiesToEachTest) {
    // DAZ 23.0001 and 7.7: Fotheringham by its rule, Maunder and Schoch
    // above 20, Ilyas C by its curve (5.73 at 23).
    const SightingQuantities q = sighting(7.7, 23.0001, 25);
    EXPECT_EQ(judged(fotheringhamCriterion, q), 1);
    EXPECT_EQ(judged(maunderCriterion, q), 1);
    EXPECT_EQ(judged(indianSchochCriterion, q), 1);
    EXPECT_EQ(judged(ilyasCCriterion, q), 1);
    EXPECT_EQ(judged(fotheringhamCriterion, sighting(7.7, 23.0, 25)), 0);
    EXPECT_EQ(judged(ilyasCCriterion, sighting(5.7, 23.0, 25)), 0);
}

TEST(Dispatcher, BruinTakesTheGeocentricSemiDiameterFromTheParallax) {
    // Horizontal parallax p: S = arcsin(0.272481 sin p); with p = 0.0166 rad
    // S is 15.55', the width at ARCL 20.364 degrees 0.972', the curve 6.37.
    SightingQuantities q = sighting(6.4, 0, std::acos(1 - 1.0 / 16) * degreesPerRadian);
    EXPECT_EQ(judged(bruinCriterion, q), 1);
    q.moonHorizontalParallax = 0.0160;  // S 14.99': width 0.937', curve 6.48
    EXPECT_EQ(judged(bruinCriterion, q), 0);
}

TEST(Dispatcher, IlyasANeedsAnElongationAbove10AndAHalfDegrees) {
    SightingQuantities q = sighting(30, 0, 0);
    q.elongation = radiansOfExactly(10.5);
    ASSERT_EQ(q.elongation * degreesPerRadian, 10.5);
    EXPECT_EQ(judged(ilyasACriterion, q), 0);
    q.elongation = std::nextafter(q.elongation, 1.0);
    EXPECT_EQ(judged(ilyasACriterion, q), 1);
}

TEST(Dispatcher, RgoCriteria) {
    // Minimum altitude 10, maximum relative azimuth 5.
    EXPECT_EQ(judged(rgoCriterion, sighting(10.01, 4.99, 20)), 1);
    EXPECT_EQ(judged(rgoCriterion, sighting(10.0, 4.99, 20)), 0);
    EXPECT_EQ(judged(rgoCriterion, sighting(10.01, 5.0, 20)), 0);
    EXPECT_EQ(judged(rgoAltitudeOnlyCriterion, sighting(10.01, 90, 20)), 1);
    EXPECT_EQ(judged(rgoAltitudeOnlyCriterion, sighting(10.0, 0, 20)), 0);
}

TEST(Dispatcher, SaaoAndShaukatJudgeTheLowerLimb) {
    // SD 0.0045 rad is 0.2578 degrees: the centre at 8.16 puts the lower
    // limb just above the upper line of 7.8992 at DAZ 0.
    EXPECT_EQ(judged(saaoCriterion, sighting(8.16, 0, 20)), 1);
    EXPECT_EQ(judged(saaoCriterion, sighting(8.15, 0, 20)), 2);
    EXPECT_EQ(judged(shaukatCriterion, sighting(3.6578, 90, 90)), 0);  // lower limb 3.39998
    EXPECT_EQ(judged(shaukatCriterion, sighting(3.6580, 90, 90)), 1);
}

TEST(Dispatcher, UnusedNumbersAndANonSettingSunGiveZero) {
    const SightingQuantities q = sighting(40, 90, 60);
    for (int c = 13; c <= 255; ++c) {
        if (c == rgoAltitudeOnlyCriterion || (c >= odehCriterion && c <= fcnaCriterion)) continue;
        EXPECT_EQ(judged(static_cast<Criterion>(c), q), 0) << c;
    }
    SunRiseSet polar;
    for (const std::int16_t status : {neverSets, neverRises}) {
        polar.sunStatus = status;
        for (int c = 0; c <= 255; ++c)
            EXPECT_EQ(evaluateCriterion(static_cast<Criterion>(c), 30, EveningContext{}, polar, q).visibility, 0) << c;
    }
}

}  // namespace
}  // namespace lunovis
