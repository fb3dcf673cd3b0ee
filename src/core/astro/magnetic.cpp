#include "astro/magnetic.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>
#include <system_error>

#include "base/data_text.h"
#include "base/fixed_columns.h"

namespace lunovis {

namespace {

// The WGS-84 ellipsoid and the reference sphere of the model, km.
constexpr double equatorialRadius = 6378.137;
constexpr double polarRadius = 6356.7523142;
constexpr double referenceRadius = 6371.2;
constexpr double a2 = equatorialRadius * equatorialRadius;
constexpr double b2 = polarRadius * polarRadius;
constexpr double a4 = a2 * a2;
constexpr double b4 = b2 * b2;
constexpr double c2 = a2 - b2;
constexpr double c4 = a4 - b4;

constexpr double degreesToRadians = 0.017453293;
constexpr double radiansToDegrees = 57.29577951;

// A whole number after leading blanks, with an optional sign; 0 for any
// other text.
int wholeValue(std::string_view text) {
    const std::size_t at = text.find_first_not_of(' ');
    if (at == std::string_view::npos) return 0;
    std::string_view digits = text.substr(at);
    const bool negative = digits.front() == '-';
    if (negative || digits.front() == '+') digits.remove_prefix(1);
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) return 0;
    int value = 0;
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (result.ec != std::errc{}) return 0;
    return negative ? -value : value;
}

void computeFactors(MagneticModel& model) {
    MagneticTable& s = model.schmidtFactor;
    s[0][0] = 1.0;
    for (int n = 1; n <= maxMagneticDegree; ++n) {
        s[n][0] = s[n - 1][0] * (2.0 * n - 1.0) / n;
        for (int m = 1; m <= n; ++m) {
            const double j = m == 1 ? 2.0 : 1.0;
            s[n][m] = s[n][m - 1] * std::sqrt((n - m + 1) * j / (n + m));
        }
    }
    for (int n = 1; n <= maxMagneticDegree; ++n) {
        for (int m = 0; m <= n; ++m) {
            model.recursionFactor[n][m] = static_cast<double>((n - 1) * (n - 1) - m * m) / ((2 * n - 1) * (2 * n - 3));
        }
    }
    model.recursionFactor[1][1] = 0.0;
}

}  // namespace

MagneticModel emptyMagneticModel() {
    MagneticModel model;
    computeFactors(model);
    return model;
}

void addMagneticModelLine(MagneticModel& model, std::string_view line, bool firstLine) {
    if (firstLine) {
        model.epoch = decimalValue(columnText(line, 5, 10));
        return;
    }
    if (line == "9999") return;
    const int n = wholeValue(columnText(line, 1, 3));
    const int m = wholeValue(columnText(line, 5, 6));
    if (m < 0 || m > n || n > maxMagneticDegree) return;
    const double s = model.schmidtFactor[n][m];
    model.gaussG[n][m] = decimalValue(columnText(line, 9, 16)) * s;
    model.gaussH[n][m] = decimalValue(columnText(line, 20, 26)) * s;
    model.secularG[n][m] = decimalValue(columnText(line, 33, 37)) * s;
    model.secularH[n][m] = decimalValue(columnText(line, 43, 49)) * s;
    if (n > model.maxDegree) model.maxDegree = n;
}

void evaluateMagneticModel(MagneticModel& model, double heightKm, double latitude, double longitude, double decimalYear) {
    const int maxDegree = model.maxDegree;
    const double dt = decimalYear - model.epoch;
    model.approximate = std::abs(dt) > 5.0;

    // The coefficients at the date.
    MagneticTable g{}, h{};
    for (int n = 1; n <= maxDegree; ++n) {
        for (int m = 0; m <= n; ++m) {
            g[n][m] = model.gaussG[n][m] + dt * model.secularG[n][m];
            h[n][m] = model.gaussH[n][m] + dt * model.secularH[n][m];
        }
    }

    const double phi = latitude * degreesToRadians;
    const double lambda = longitude * degreesToRadians;
    const double sinPhi = std::sin(phi), cosPhi = std::cos(phi);
    const double sinLambda = std::sin(lambda), cosLambda = std::cos(lambda);

    // Geodetic to geocentric: ct and st the cosine and sine of the
    // geocentric colatitude, r the radius, ca and sa the cosine and sine of
    // the angle between the two verticals.
    const double q = std::sqrt(a2 - c2 * sinPhi * sinPhi);
    const double q1 = heightKm * q;
    const double ratio = (q1 + a2) / (q1 + b2);
    const double q2 = ratio * ratio;
    const double ct = sinPhi / std::sqrt(q2 * cosPhi * cosPhi + sinPhi * sinPhi);
    const double st = std::sqrt(1.0 - ct * ct);
    const double r = std::sqrt(heightKm * heightKm + 2.0 * q1 + (a4 - c4 * sinPhi * sinPhi) / (q * q));
    const double d = std::sqrt(a2 * cosPhi * cosPhi + b2 * sinPhi * sinPhi);
    const double ca = (heightKm + d) / r;
    const double sa = c2 * cosPhi * sinPhi / (r * d);

    // The sines and cosines of the multiples of the longitude.
    std::array<double, maxMagneticDegree + 1> sp{}, cp{};
    cp[0] = 1.0;
    sp[1] = sinLambda;
    cp[1] = cosLambda;
    for (int m = 2; m <= maxDegree; ++m) {
        sp[m] = sinLambda * cp[m - 1] + cosLambda * sp[m - 1];
        cp[m] = cosLambda * cp[m - 1] - sinLambda * sp[m - 1];
    }

    // The associated Legendre functions and their derivatives; those of an
    // order above their degree stay 0.
    MagneticTable p{}, dp{};
    const MagneticTable& k = model.recursionFactor;
    p[0][0] = 1.0;
    for (int n = 1; n <= maxDegree; ++n) {
        for (int m = 0; m <= n; ++m) {
            if (m == n) {
                p[n][n] = st * p[n - 1][n - 1];
                dp[n][n] = st * dp[n - 1][n - 1] + ct * p[n - 1][n - 1];
            } else if (n == 1) {
                p[1][0] = ct * p[0][0];
                dp[1][0] = ct * dp[0][0] - st * p[0][0];
            } else {
                p[n][m] = ct * p[n - 1][m] - k[n][m] * p[n - 2][m];
                dp[n][m] = ct * dp[n - 1][m] - st * p[n - 1][m] - k[n][m] * dp[n - 2][m];
            }
        }
    }

    // The field in geocentric components.
    const double aor = referenceRadius / r;
    double ar = aor * aor;
    double br = 0.0, bt = 0.0, bp = 0.0;
    for (int n = 1; n <= maxDegree; ++n) {
        ar *= aor;
        for (int m = 0; m <= n; ++m) {
            const double par = ar * p[n][m];
            const double t1 = m == 0 ? g[n][0] * cp[0] : g[n][m] * cp[m] + h[n][m] * sp[m];
            const double t2 = m == 0 ? g[n][0] * sp[0] : g[n][m] * sp[m] - h[n][m] * cp[m];
            bt -= ar * t1 * dp[n][m];
            bp += m * t2 * par;
            br += (n + 1) * t1 * par;
        }
    }
    bp /= st;

    // North and east components on the ellipsoid, and the declination.
    const double x = -bt * ca - br * sa;
    const double y = bp;
    const double horizontal = std::sqrt(x * x + y * y);
    double w = x + horizontal;
    if (w == 0.0) w = std::numeric_limits<double>::denorm_min();
    model.declinationDegrees = 2.0 * std::atan(y / w) * radiansToDegrees;
}

bool magneticModelValid(const MagneticModel& model, int workingYear) { return std::abs(workingYear - model.epoch) < 10.0; }

}  // namespace lunovis
