#include "astro/phases.h"

#include <array>
#include <cmath>
#include <span>

#include "astro/coordinates.h"
#include "base/calendar.h"

namespace lunovis {

namespace {

constexpr double radiansPerDegree = 0.017453292519943295;  // pi / 180

// One periodic term of the phases: coefficient x E^eccentricityPower x
// sin(moonAnomaly M' + sunAnomaly M + latitude F + node Omega), the
// multiples given.
struct PhaseTerm {
    int moonAnomaly, sunAnomaly, latitude, node;
    int eccentricityPower;
    double newMoon, fullMoon;  // coefficients, days
};

constexpr std::array<PhaseTerm, 25> phaseTerms{{
    {1, 0, 0, 0, 0, -0.40720, -0.40614},   // M'
    {0, 1, 0, 0, 1, +0.17241, +0.17302},   // M
    {2, 0, 0, 0, 0, +0.01608, +0.01614},   // 2M'
    {0, 0, 2, 0, 0, +0.01039, +0.01043},   // 2F
    {1, -1, 0, 0, 1, +0.00739, +0.00734},  // M' - M
    {1, 1, 0, 0, 1, -0.00514, -0.00515},   // M' + M
    {0, 2, 0, 0, 2, +0.00208, +0.00209},   // 2M
    {1, 0, -2, 0, 0, -0.00111, -0.00111},  // M' - 2F
    {1, 0, 2, 0, 0, -0.00057, -0.00057},   // M' + 2F
    {2, 1, 0, 0, 1, +0.00056, +0.00056},   // 2M' + M
    {3, 0, 0, 0, 0, -0.00042, -0.00042},   // 3M'
    {0, 1, 2, 0, 1, +0.00042, +0.00042},   // M + 2F
    {0, 1, -2, 0, 1, +0.00038, +0.00038},  // M - 2F
    {2, -1, 0, 0, 1, -0.00024, -0.00024},  // 2M' - M
    {0, 0, 0, 1, 0, -0.00017, -0.00017},   // Omega
    {1, 2, 0, 0, 0, -0.00007, -0.00007},   // M' + 2M
    {2, 0, -2, 0, 0, +0.00004, +0.00004},  // 2M' - 2F
    {0, 3, 0, 0, 0, +0.00004, +0.00004},   // 3M
    {1, 1, -2, 0, 0, +0.00003, +0.00003},  // M' + M - 2F
    {2, 0, 2, 0, 0, +0.00003, +0.00003},   // 2M' + 2F
    {1, 1, 2, 0, 0, -0.00003, -0.00003},   // M' + M + 2F
    {1, -1, 2, 0, 0, +0.00003, +0.00003},  // M' - M + 2F
    {1, -1, -2, 0, 0, -0.00002, -0.00002}, // M' - M - 2F
    {3, 1, 0, 0, 0, -0.00002, -0.00002},   // 3M' + M
    {4, 0, 0, 0, 0, +0.00002, +0.00002},   // 4M'
}};

// One planetary term: coefficient x sin(base + rate k + squareRate T^2),
// the argument in degrees.
struct AdditionalTerm {
    double base, rate, squareRate;
    double coefficient;  // days
};

constexpr std::array<AdditionalTerm, 14> additionalTerms{{
    {299.77, 0.107408, -0.009173, 0.000325},  // A1
    {251.88, 0.016321, 0, 0.000165},          // A2
    {251.83, 26.651886, 0, 0.000164},         // A3
    {349.42, 36.412478, 0, 0.000126},         // A4
    {84.66, 18.206239, 0, 0.000110},          // A5
    {141.74, 53.303771, 0, 0.000062},         // A6
    {207.14, 2.453732, 0, 0.000060},          // A7
    {154.84, 7.30686, 0, 0.000056},           // A8
    {34.52, 27.261239, 0, 0.000047},          // A9
    {207.19, 0.121824, 0, 0.000042},          // A10
    {291.34, 1.844379, 0, 0.000040},          // A11
    {161.72, 24.198154, 0, 0.000037},         // A12
    {239.56, 25.513099, 0, 0.000035},         // A13
    {331.55, 3.592518, 0, 0.000023},          // A14
}};

// One periodic term of the apsides: (coefficient + centuryRate T) x
// sin(elongation D + anomaly M + latitude F), the multiples given.
struct ApsisTerm {
    int elongation, anomaly, latitude;
    double coefficient, centuryRate;  // days, days per century
};

constexpr std::array<ApsisTerm, 32> apogeeTerms{{
    {2, 0, 0, +0.4392, 0},           // 2D
    {4, 0, 0, +0.0684, 0},           // 4D
    {0, 1, 0, +0.0456, -0.00011},    // M
    {2, -1, 0, +0.0426, -0.00011},   // 2D - M
    {0, 0, 2, +0.0212, 0},           // 2F
    {1, 0, 0, -0.0189, 0},           // D
    {6, 0, 0, +0.0144, 0},           // 6D
    {4, -1, 0, +0.0113, 0},          // 4D - M
    {2, 0, 2, +0.0047, 0},           // 2D + 2F
    {1, 1, 0, +0.0036, 0},           // D + M
    {8, 0, 0, +0.0035, 0},           // 8D
    {6, -1, 0, +0.0034, 0},          // 6D - M
    {2, 0, -2, -0.0034, 0},          // 2D - 2F
    {2, -2, 0, +0.0022, 0},          // 2D - 2M
    {3, 0, 0, -0.0017, 0},           // 3D
    {4, 0, 2, +0.0013, 0},           // 4D + 2F
    {8, -1, 0, +0.0011, 0},          // 8D - M
    {4, -2, 0, +0.0010, 0},          // 4D - 2M
    {10, 0, 0, +0.0009, 0},          // 10D
    {3, 1, 0, +0.0007, 0},           // 3D + M
    {0, 2, 0, +0.0006, 0},           // 2M
    {2, 1, 0, +0.0005, 0},           // 2D + M
    {2, 2, 0, +0.0005, 0},           // 2D + 2M
    {6, 0, 2, +0.0004, 0},           // 6D + 2F
    {6, -2, 0, +0.0004, 0},          // 6D - 2M
    {10, -1, 0, +0.0004, 0},         // 10D - M
    {5, 0, 0, -0.0004, 0},           // 5D
    {4, 0, -2, -0.0004, 0},          // 4D - 2F
    {0, 1, 2, +0.0003, 0},           // 2F + M
    {12, 0, 0, +0.0003, 0},          // 12D
    {2, -1, 2, +0.0003, 0},          // 2D + 2F - M
    {1, -1, 0, -0.0003, 0},          // D - M
}};

constexpr std::array<ApsisTerm, 60> perigeeTerms{{
    {2, 0, 0, -1.6769, 0},           // 2D
    {4, 0, 0, +0.4589, 0},           // 4D
    {6, 0, 0, -0.1856, 0},           // 6D
    {8, 0, 0, +0.0883, 0},           // 8D
    {2, -1, 0, -0.0773, +0.00019},   // 2D - M
    {0, 1, 0, +0.0502, -0.00013},    // M
    {10, 0, 0, -0.0460, 0},          // 10D
    {4, -1, 0, +0.0422, -0.00011},   // 4D - M
    {6, -1, 0, -0.0256, 0},          // 6D - M
    {12, 0, 0, +0.0253, 0},          // 12D
    {1, 0, 0, +0.0237, 0},           // D
    {8, -1, 0, +0.0162, 0},          // 8D - M
    {14, 0, 0, -0.0145, 0},          // 14D
    {0, 0, 2, +0.0129, 0},           // 2F
    {3, 0, 0, -0.0112, 0},           // 3D
    {10, -1, 0, -0.0104, 0},         // 10D - M
    {16, 0, 0, +0.0086, 0},          // 16D
    {12, -1, 0, +0.0069, 0},         // 12D - M
    {5, 0, 0, +0.0066, 0},           // 5D
    {2, 0, 2, -0.0053, 0},           // 2D + 2F
    {18, 0, 0, -0.0052, 0},          // 18D
    {14, -1, 0, -0.0046, 0},         // 14D - M
    {7, 0, 0, -0.0041, 0},           // 7D
    {2, 1, 0, +0.0040, 0},           // 2D + M
    {20, 0, 0, +0.0032, 0},          // 20D
    {1, 1, 0, -0.0032, 0},           // D + M
    {16, -1, 0, +0.0031, 0},         // 16D - M
    {4, 1, 0, -0.0029, 0},           // 4D + M
    {9, 0, 0, +0.0027, 0},           // 9D
    {4, 0, 2, +0.0027, 0},           // 4D + 2F
    {2, -2, 0, -0.0027, 0},          // 2D - 2M
    {4, -2, 0, +0.0024, 0},          // 4D - 2M
    {6, -2, 0, -0.0021, 0},          // 6D - 2M
    {22, 0, 0, -0.0021, 0},          // 22D
    {18, -1, 0, -0.0021, 0},         // 18D - M
    {6, 1, 0, +0.0019, 0},           // 6D + M
    {11, 0, 0, -0.0018, 0},          // 11D
    {8, 1, 0, -0.0014, 0},           // 8D + M
    {4, 0, -2, -0.0014, 0},          // 4D - 2F
    {6, 0, 2, -0.0014, 0},           // 6D + 2F
    {3, 1, 0, +0.0014, 0},           // 3D + M
    {5, 1, 0, -0.0014, 0},           // 5D + M
    {13, 0, 0, +0.0013, 0},          // 13D
    {20, -1, 0, +0.0013, 0},         // 20D - M
    {3, 2, 0, +0.0011, 0},           // 3D + 2M
    {4, -2, 2, -0.0011, 0},          // 4D + 2F - 2M
    {1, 2, 0, -0.0010, 0},           // D + 2M
    {22, -1, 0, -0.0009, 0},         // 22D - M
    {0, 0, 4, -0.0008, 0},           // 4F
    {6, 0, -2, +0.0008, 0},          // 6D - 2F
    {2, 1, -2, +0.0008, 0},          // 2D - 2F + M
    {0, 2, 0, +0.0007, 0},           // 2M
    {0, -1, 2, +0.0007, 0},          // 2F - M
    {2, 0, 4, +0.0007, 0},           // 2D + 4F
    {0, -2, 2, -0.0006, 0},          // 2F - 2M
    {2, 2, -2, -0.0006, 0},          // 2D - 2F + 2M
    {24, 0, 0, +0.0006, 0},          // 24D
    {4, 0, -4, +0.0005, 0},          // 4D - 4F
    {2, 2, 0, +0.0005, 0},           // 2D + 2M
    {1, -1, 0, -0.0004, 0},          // D - M
}};

enum class Phase { newMoon, fullMoon };

PhaseArguments phaseArguments(double k, Phase phase) {
    PhaseArguments p;
    p.k = k;
    const double t = k / 1236.85;
    const double t2 = t * t;
    const double t3 = t2 * t;
    const double t4 = t3 * t;
    p.centuries = t;
    p.eccentricityFactor = 1 - 0.002516 * t - 0.0000074 * t2;
    p.sunMeanAnomaly = (2.5534 + 29.10535669 * k - 0.0000218 * t2 - 0.00000011 * t3) * radiansPerDegree;
    p.moonMeanAnomaly =
        (201.5643 + 385.81693528 * k + 0.0107438 * t2 + 0.00001239 * t3 - 0.000000058 * t4) * radiansPerDegree;
    p.argumentOfLatitude =
        (160.7108 + 390.67050274 * k - 0.0016341 * t2 - 0.00000227 * t3 + 0.000000011 * t4) * radiansPerDegree;
    p.nodeLongitude = (124.7746 - 1.5637558 * k + 0.0020691 * t2 + 0.00000215 * t3) * radiansPerDegree;

    const double e = p.eccentricityFactor;
    const double eccentricityPowers[] = {1, e, e * e};
    double periodic = 0;
    for (const PhaseTerm& term : phaseTerms) {
        const double argument = term.moonAnomaly * p.moonMeanAnomaly + term.sunAnomaly * p.sunMeanAnomaly +
                                term.latitude * p.argumentOfLatitude + term.node * p.nodeLongitude;
        const double coefficient = phase == Phase::newMoon ? term.newMoon : term.fullMoon;
        periodic += coefficient * eccentricityPowers[term.eccentricityPower] * std::sin(argument);
    }
    p.periodicCorrection = periodic;

    double additional = 0;
    for (const AdditionalTerm& term : additionalTerms) {
        additional += term.coefficient * std::sin((term.base + term.rate * k + term.squareRate * t2) * radiansPerDegree);
    }
    p.additionalCorrection = additional;

    p.meanJde = lunationZeroJde + meanSynodicMonth * k + 0.0001337 * t2 - 0.00000015 * t3 + 0.00000000073 * t4;
    p.dayNumber = p.meanJde + p.periodicCorrection + p.additionalCorrection - julianDayOfDayNumberZero;
    return p;
}

double lunationIndex(double decimalYear) { return static_cast<double>(RoundEven((decimalYear - 2000) * lunationsPerYear)); }

double apsisJde(double k, std::span<const ApsisTerm> terms) {
    const double t = k / 1325.55;
    const double t2 = t * t;
    const double t3 = t2 * t;
    const double t4 = t3 * t;
    const double meanJde = 2451534.6698 + 27.55454988 * k - 0.0006886 * t2 - 0.000001098 * t3 + 0.0000000052 * t4;
    const double d =
        reduceDegrees(171.9179 + 335.9106046 * k - 0.0100250 * t2 - 0.00001156 * t3 + 0.000000055 * t4) *
        radiansPerDegree;
    const double m = reduceDegrees(347.3477 + 27.1577721 * k - 0.0008323 * t2 - 0.0000010 * t3) * radiansPerDegree;
    const double f = reduceDegrees(316.6109 + 364.5287911 * k - 0.0125131 * t2 - 0.0000148 * t3) * radiansPerDegree;
    double sum = 0;
    for (const ApsisTerm& term : terms) {
        sum += (term.coefficient + term.centuryRate * t) *
               std::sin(term.elongation * d + term.anomaly * m + term.latitude * f);
    }
    return meanJde + sum;
}

}  // namespace

double phaseDecimalYear(int year, int month, int day) {
    return year + (dateToDayNumber(year, month, day) - dateToDayNumber(year, 1, 0)) / 365;
}

LunationPhases lunarPhases(double decimalYear, LunationMode mode, double dayNumber, double hoursUt) {
    double k = lunationIndex(decimalYear);
    PhaseArguments newMoon = phaseArguments(k, Phase::newMoon);
    if (mode == LunationMode::current) {
        // The index from the decimal year leans late (lunation 0 is January 6,
        // the year counts from January 0), so step to the new moon nearest to
        // the instant, whichever side of it that lies.
        const double instant = dayNumber + hoursUt / 24;
        for (;;) {
            const PhaseArguments next = phaseArguments(k + 1, Phase::newMoon);
            if (next.dayNumber - instant >= instant - newMoon.dayNumber) break;
            k += 1;
            newMoon = next;
        }
        for (;;) {
            const PhaseArguments previous = phaseArguments(k - 1, Phase::newMoon);
            if (instant - previous.dayNumber >= newMoon.dayNumber - instant) break;
            k -= 1;
            newMoon = previous;
        }
    }
    return {newMoon, phaseArguments(k + 0.5, Phase::fullMoon)};
}

Real48 apsisIndex(int year, int month, int day) {
    const Real48 y = year + (dateToDayNumber(year, month, day) - dateToDayNumber(year, 1, 1)) / 365.25;
    const Real48 p = (y - 1999.97) * 13.2555;
    return static_cast<double>(RoundEven(p));
}

double perigeeJde(int year, int month, int day) {
    return apsisJde(apsisIndex(year, month, day), perigeeTerms);
}

double apogeeJde(int year, int month, int day) {
    return apsisJde(apsisIndex(year, month, day) + 0.5, apogeeTerms);
}

}  // namespace lunovis
