/*
 * Computes the Moon's geocentric longitude, latitude, parallax and distance from sums of periodic
 * terms, and converts such a place to equatorial coordinates. moonPosition forms the mean
 * elements, corrects them, builds their multiples and runs the three term tables through series;
 * the corrections have to come before the multiples, which are fixed once built. moonEquatorial
 * takes its place from the table in the settings when that holds one, and EphemerisTable in turn
 * fills its nodes with moonPosition.
 */
#include "astro/moon.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>

#include "astro/coordinates.h"
#include "astro/ephemeris_table.h"
#include "base/calendar.h"

namespace lunovis {
namespace {

// One periodic term: coefficient (degrees) x E^|m| x the sine or cosine of
// dD + mM + m'M' + fF.
struct Term {
    // The integer multipliers of the four arguments. They also index Multiples, which holds -4 to
    // 4 and does not check, so a term with a larger multiple would read outside its array.
    std::int8_t d, m, mp, f;
    double coefficient;
};

// Sine terms. The row 2, -1, -1, 0 adds 0.057212 * E * sin(2D - M - M') degrees.
constexpr std::array<Term, 50> longitudeTerms{{
    { 0,  0,  1,  0,   6.28875},
    { 2,  0, -1,  0,  1.274018},
    { 2,  0,  0,  0,  0.658309},
    { 0,  0,  2,  0,  0.213616},
    { 0,  1,  0,  0, -0.185596},
    { 0,  0,  0,  2, -0.114336},
    { 2,  0, -2,  0,  0.058793},
    { 2, -1, -1,  0,  0.057212},
    { 2,  0,  1,  0,   0.05332},
    { 2, -1,  0,  0,  0.045874},
    { 0, -1,  1,  0,  0.041024},
    { 1,  0,  0,  0, -0.034718},
    { 0,  1,  1,  0, -0.030465},
    { 2,  0,  0, -2,  0.015326},
    { 0,  0,  1,  2, -0.012528},
    { 0,  0, -1,  2,  -0.01098},
    { 4,  0, -1,  0,  0.010674},
    { 0,  0,  3,  0,  0.010034},
    { 4,  0, -2,  0,  0.008548},
    { 2,  1, -1,  0,  -0.00791},
    { 2,  1,  0,  0, -0.006783},
    {-1,  0,  1,  0,  0.005162},
    { 1,  1,  0,  0,     0.005},
    { 4,  0,  0,  0,  0.003862},
    { 2, -1,  1,  0,  0.004049},
    { 2,  0,  2,  0,  0.003996},
    { 2,  0, -3,  0,  0.003665},
    { 0, -1,  2,  0,  0.002695},
    {-2,  0,  1, -2,  0.002602},
    { 2, -1, -2,  0,  0.002396},
    { 1,  0,  1,  0, -0.002349},
    { 2, -2,  0,  0,  0.002249},
    { 0,  1,  2,  0, -0.002125},
    { 0,  2,  0,  0, -0.002079},
    { 2, -2, -1,  0,  0.002059},
    { 2,  0,  1, -2, -0.001773},
    { 2,  0,  0,  2, -0.001595},
    { 4, -1, -1,  0,   0.00122},
    { 0,  0,  2,  2,  -0.00111},
    {-3,  0,  1,  0,  0.000892},
    { 2,  1,  1,  0, -0.000811},
    { 4, -1, -2,  0,  0.000761},
    {-2, -2,  1,  0,  0.000704},
    { 2,  1, -2,  0,  0.000693},
    { 2, -1,  0, -2,  0.000598},
    { 4,  0,  1,  0,   0.00055},
    { 0,  0,  4,  0,  0.000538},
    { 4, -1,  0,  0,  0.000521},
    {-1,  0,  2,  0,  0.000486},
    { 0, -2,  1,  0,  0.000717},
}};

// Each term has an odd multiple of F, where those for longitude and parallax have even ones, so
// this sum changes sign when F moves on by half a turn.
constexpr std::array<Term, 45> latitudeTerms{{
    { 0,  0,  0,  1,  5.128189},
    { 0,  0,  1,  1,  0.280606},
    { 0,  0,  1, -1,  0.277693},
    { 2,  0,  0, -1,  0.173238},
    { 2,  0, -1,  1,  0.055413},
    { 2,  0, -1, -1,  0.046272},
    { 2,  0,  0,  1,  0.032573},
    { 0,  0,  2,  1,  0.017198},
    { 2,  0,  1, -1,  0.009267},
    { 0,  0,  2, -1,  0.008823},
    { 2, -1,  0, -1,  0.008247},
    { 2,  0, -2, -1,  0.004323},
    { 2,  0,  1,  1,    0.0042},
    {-2, -1,  0,  1,  0.003372},
    { 2, -1, -1,  1,  0.002472},
    { 2, -1,  0,  1,  0.002222},
    { 2, -1, -1, -1,  0.002072},
    { 0, -1,  1,  1,  0.001877},
    { 4,  0, -1, -1,  0.001828},
    { 0,  1,  0,  1, -0.001803},
    { 0,  0,  0,  3,  -0.00175},
    { 0, -1,  1, -1,   0.00157},
    { 1,  0,  0,  1, -0.001487},
    { 0,  1,  1,  1, -0.001481},
    { 0, -1, -1,  1,  0.001417},
    { 0, -1,  0,  1,   0.00135},
    {-1,  0,  0,  1,   0.00133},
    { 0,  0,  3,  1,  0.001106},
    { 4,  0,  0, -1,   0.00102},
    { 4,  0, -1,  1,  0.000833},
    { 0,  0,  1, -3,  0.000781},
    { 4,  0, -2,  1,   0.00067},
    { 2,  0,  0, -3,  0.000606},
    { 2,  0,  2, -1,  0.000597},
    { 2, -1,  1, -1,  0.000492},
    {-2,  0,  2, -1,   0.00045},
    { 0,  0,  3, -1,  0.000439},
    { 2,  0,  2,  1,  0.000423},
    { 2,  0, -3, -1,  0.000422},
    { 2,  1, -1,  1, -0.000367},
    { 2,  1,  0,  1, -0.000353},
    { 4,  0,  0,  1,  0.000331},
    { 2, -1,  1,  1,  0.000317},
    { 2, -2,  0, -1,  0.000306},
    { 0,  0,  1,  3, -0.000283},
}};

constexpr std::array<Term, 30> parallaxTerms{{
    { 0,  0,  1,  0,  0.051818},
    { 2,  0, -1,  0,  0.009531},
    { 2,  0,  0,  0,  0.007843},
    { 0,  0,  2,  0,  0.002824},
    { 2,  0,  1,  0,  0.000857},
    { 2, -1,  0,  0,  0.000533},
    { 2, -1, -1,  0,  0.000401},
    { 0, -1,  1,  0,   0.00032},
    { 1,  0,  0,  0, -0.000271},
    { 0,  1,  1,  0, -0.000264},
    { 0,  0, -1,  2, -0.000198},
    { 0,  0,  3,  0,  0.000173},
    { 4,  0, -1,  0,  0.000167},
    { 0,  1,  0,  0, -0.000111},
    { 4,  0, -2,  0,  0.000103},
    {-2,  0,  2,  0, -0.000084},
    { 2,  1,  0,  0, -0.000083},
    { 2,  0,  2,  0,  0.000079},
    { 4,  0,  0,  0,  0.000072},
    { 2, -1,  1,  0,  0.000064},
    { 2,  1, -1,  0, -0.000063},
    { 1,  1,  0,  0,  0.000041},
    { 0, -1,  2,  0,  0.000035},
    {-2,  0,  3,  0, -0.000033},
    { 1,  0,  1,  0,  -0.00003},
    {-2,  0,  0,  2, -0.000029},
    { 0,  1,  2,  0, -0.000029},
    { 2, -2,  0,  0,  0.000026},
    {-2,  0,  1,  2, -0.000023},
    { 4, -1, -1,  0,  0.000019},
}};

// The fractional part counted with floorInt, so that it stays non-negative
// for dates before 1900 too.
double frac(double x) { return x - floorInt(x); }

// The cosine and sine of one angle, scaled.
struct Phase {
    double cos, sin;
};

// Multiplying two phases adds their angles and multiplies their scales, as with complex numbers;
// that is how E^|m| arises without a separate power.
Phase operator*(Phase a, Phase b) { return {a.cos * b.cos - a.sin * b.sin, a.sin * b.cos + a.cos * b.sin}; }
double sinOfSum(Phase a, Phase b) { return a.sin * b.cos + a.cos * b.sin; }
double cosOfSum(Phase a, Phase b) { return a.cos * b.cos - a.sin * b.sin; }

// scale^|k| (cos kx, sin kx) for k = -4 to 4, each multiple built from the one
// before by the addition theorem: one sine and one cosine per angle instead of
// one per term.
class Multiples {
public:
    explicit Multiples(double angle, double scale = 1) {
        table_[4] = {1, 0};
        table_[5] = {scale * std::cos(angle), scale * std::sin(angle)};
        // The scale grows with the angle: with scale e the entry for k = 2 is e * e * (cos 2x, sin
        // 2x). The positive half has to be complete before the next loop mirrors it.
        for (std::size_t k = 6; k < table_.size(); ++k) table_[k] = table_[k - 1] * table_[5];
        // Index 3 (k = -1) copies index 5 with the sine negated, so a negative multiple keeps the
        // scale of its positive twin, e^|k| and not e^k.
        for (std::size_t k = 0; k < 4; ++k) table_[k] = {table_[8 - k].cos, -table_[8 - k].sin};
    }
    Phase operator[](int k) const { return table_[k + 4]; }

private:
    std::array<Phase, 9> table_;
};

// The fundamental arguments as multiples; those of M carry the eccentricity
// factor E^|m| of the terms.
struct Arguments {
    Multiples d, m, mp, f;
};

// Sum of coefficient x part(dD + mM, m'M' + fF), part the sine or cosine of the sum.
template <double (*part)(Phase, Phase), std::size_t N>
double series(const std::array<Term, N>& terms, const Arguments& a) {
    double sum = 0;
    // A multiple of 0 is the phase (1, 0) and leaves the product unchanged, so each term goes
    // through the same steps without a branch.
    for (const Term& t : terms) sum += t.coefficient * part(a.d[t.d] * a.m[t.m], a.mp[t.mp] * a.f[t.f]);
    return sum;
}

}  // namespace

MoonPosition moonPosition(double d, double hours) {
    const double T = d / 36525 + hours / 876600;  // Julian centuries from 1900 January 0.5
    const double t = d + hours / 24;              // days
    const double T2 = T * T, T3 = T2 * T;

    // Mean elements in degrees; the linear part is the number of revolutions.
    double meanLongitude = 270.434164 + 360 * frac(t / 27.32158213) - 0.001133 * T2 + 0.0000019 * T3;
    // Dropping whole revolutions before the factor 360 keeps the angle small and its last digits
    // intact. The element still climbs up to 360 degrees above its constant, here from about 358
    // to 718, and falls back when the fraction wraps; the anomalies are returned that way, which
    // is why the table unwraps them.
    double sunAnomaly = 358.475833 + 360 * frac(t / 365.2596407) - 0.00015 * T2 - 0.0000033 * T3;
    double moonAnomaly = 296.104608 + 360 * frac(t / 27.55455094) + 0.009192 * T2 + 0.0000144 * T3;
    double elongation = 350.737486 + 360 * frac(t / 29.53058868) - 0.001436 * T2 + 0.0000019 * T3;
    double latitudeArgument = 11.250889 + 360 * frac(t / 27.21222039) - 0.003211 * T2 - 0.0000003 * T3;
    // The turn is subtracted because the node moves backwards along the ecliptic, once round in
    // 6798 days or about 18.6 years.
    const double node = 259.183275 - 360 * frac(t / 6798.363307) + 0.002078 * T2 + 0.0000022 * T3;

    // Additive corrections; the node itself is not corrected.
    const double s1 = std::sin((51.2 + 20.2 * T) * radiansPerDegree);
    const double v = 0.003964 * std::sin((346.56 + 132.87 * T - 0.0091731 * T2) * radiansPerDegree);
    const double sinNode = std::sin(node * radiansPerDegree);
    const double nodeArgument = (node + 275.05 - 2.3 * T) * radiansPerDegree;
    meanLongitude += 0.000233 * s1 + v + 0.001964 * sinNode;
    sunAnomaly -= 0.001778 * s1;
    moonAnomaly += 0.000817 * s1 + v + 0.002541 * sinNode;
    latitudeArgument += v - 0.024691 * sinNode - 0.004328 * std::sin(nodeArgument);
    elongation += 0.002011 * s1 + v + 0.001964 * sinNode;

    MoonPosition p;
    p.sunMeanAnomaly = sunAnomaly * radiansPerDegree;
    p.moonMeanAnomaly = moonAnomaly * radiansPerDegree;
    // E is 1 at T = 0 and 0.9974975 at T = 1; of the four arguments only the multiples of M
    // receive it.
    const double e = 1 - 0.002495 * T - 0.00000752 * T2;
    const Arguments a{Multiples(elongation * radiansPerDegree), Multiples(p.sunMeanAnomaly, e),
                      Multiples(p.moonMeanAnomaly), Multiples(latitudeArgument * radiansPerDegree)};
    p.eclipticLongitude =
        reduceRadians(meanLongitude * radiansPerDegree + series<sinOfSum>(longitudeTerms, a) * radiansPerDegree);
    const double omega1 = 0.0004664 * std::cos(node * radiansPerDegree);
    const double omega2 = 0.0000754 * std::cos(nodeArgument);
    // The factor changes the sum by at most 0.0005418 of itself, about 0.0028 degrees on the
    // leading term of 5.128.
    p.eclipticLatitude = series<sinOfSum>(latitudeTerms, a) * (1 - omega1 - omega2) * radiansPerDegree;
    p.horizontalParallax = (0.950724 + series<cosOfSum>(parallaxTerms, a)) * radiansPerDegree;
    // The mean parallax of 0.950724 degrees alone gives 6378.14 / 0.0165925, about 384,400 km.
    // EphemerisTable::moonAt repeats this formula, so the two must change together.
    p.distanceKm = 6378.14 / std::sin(p.horizontalParallax);
    return p;
}

EquatorialPosition moonEquatorial(const DateFrame& frame, const Place& place, const PositionSettings& settings,
                                  const MoonPosition& moon, double hours) {
    // The table answers only when frame is that of its own date and the instant is covered;
    // otherwise the conversion below uses the longitude and latitude in moon. The table path takes
    // just the parallax from moon, so moon must belong to the same instant as hours.
    if (settings.ephemeris) {
        if (const std::optional<EquatorPlace> p = settings.ephemeris->moonEquator(frame.dayNumber, hours))
            return equatorialOf({p->rightAscension, p->declination}, frame, place, settings, hours, EquatorialMode::moon,
                                moon.horizontalParallax);
    }
    // The table adds the same nutation in longitude before it rotates its nodes, so both paths
    // describe the same apparent place.
    const double lambda = moon.eclipticLongitude + frame.nutation.longitude * radiansPerDegree;
    return eclipticToEquatorial(frame, place, settings, lambda, moon.eclipticLatitude, hours, EquatorialMode::moon,
                                moon.horizontalParallax);
}

}  // namespace lunovis
