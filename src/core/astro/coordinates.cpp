/*
 * Converts ecliptic places to equatorial and horizontal ones, for the Earth's centre or for an
 * observer on its surface, and solves Kepler's equation. A DateFrame carries the nutation and
 * obliquity of one date, so they are worked out once and reused for many bodies. The rotation to
 * the equator comes first, then the observer's parallax where it is in force, and altitude,
 * azimuth and refraction last. Equatorial places are in radians, while Place, Nutation, the
 * frame's obliquity and the horizontal results are in degrees. The only state kept between calls
 * is two per-thread records of the last place used, which save repeated trigonometry.
 */
#include "astro/coordinates.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "astro/timescales.h"
#include "base/calendar.h"

namespace lunovis {

namespace {

constexpr double pi = std::numbers::pi;
constexpr double twoPi = 2 * std::numbers::pi;

// Adds or subtracts whole turns until 0 <= x < turn.
double reduceTurns(double x, double turn) {
    // An infinite x would never leave the loops below. Their order matters as well: a tiny
    // negative x plus a turn can round to the full turn, which the second loop then takes back to
    // 0.
    if (!std::isfinite(x)) return x;
    // Far out, single steps would not reach the range.
    if (std::fabs(x) > 1e6 * turn) x = std::fmod(x, turn);
    while (x < 0) x += turn;
    while (x >= turn) x -= turn;
    return x;
}

// The sine and cosine of one angle, and those of sums and differences.
struct SinCos {
    double sin;
    double cos;
};
SinCos sinCosOf(double angle) { return {std::sin(angle), std::cos(angle)}; }
// The addition theorems replace two library calls with a few multiplications; nutation builds its
// combined arguments this way.
SinCos plus(SinCos a, SinCos b) { return {a.sin * b.cos + a.cos * b.sin, a.cos * b.cos - a.sin * b.sin}; }
SinCos minus(SinCos a, SinCos b) { return {a.sin * b.cos - a.cos * b.sin, a.cos * b.cos + a.sin * b.sin}; }

constexpr double earthFlattening = 0.99664719;  // polar / equatorial radius
constexpr double earthRadius = 6378140;          // metres
constexpr double moonRadiusRatio = 0.272481;     // Moon / Earth equatorial radius
constexpr double solarParallax = 0.00004263451511677259;  // 8.794 arcseconds, radians
constexpr double poleLatitude = 89.99999989999924;

}  // namespace

Place placeOf(const Site& site) {
    return Place{site.latitude, site.longitude, site.timeZone, static_cast<double>(site.height)};
}

// The nearest multiple of 15 degrees, one hour of time: -74 gives -4.93, then -5, then -75.
double longitudeZone(double longitude) { return static_cast<double>(RoundEven(longitude / 15) * 15); }

PositionSettings positionSettingsOf(const PositionModel& model, int workingYear) {
    PositionSettings settings;
    // Assigns only the base part; whatever PositionSettings adds beyond it keeps its default,
    // apart from the working year set next.
    static_cast<PositionModel&>(settings) = model;
    settings.workingYear = workingYear;
    return settings;
}

double arcSin(double x) {
    // Rounding in the callers' sums can carry x slightly beyond 1 or -1. Both ends are cut off
    // here, which also keeps the square root below from being 0 or NaN.
    if (1 - x <= 0) return pi / 2;
    if (x + 1 <= 0) return -pi / 2;
    return std::atan(x / std::sqrt(1 - x * x));
}

double arcCos(double x) {
    if (x == 0) return pi / 2;
    if (x >= 1) return 0;
    if (x <= -1) return pi;
    // The arctangent is negative for x below 0, so pi is added: -0.5 gives -pi/3 and then 2 pi/3.
    // An x of 0 was answered above because it would be the divisor here.
    const double a = std::atan(std::sqrt(1 - x * x) / x);
    return x < 0 ? a + pi : a;
}

double safeTan(double angle) {
    const double c = std::cos(angle);
    // Where the cosine is exactly 0 the result is the largest finite double, so later products and
    // arctangents get no infinity from a division.
    if (c == 0) return signOf(std::sin(angle)) * signOf(c) * std::numeric_limits<double>::max();
    return std::sin(angle) / c;
}

// Zero counts as positive, and so does -0; safeTan relies on a factor that is not 0.
double signOf(double x) { return x >= 0 ? 1 : -1; }

// The full-circle arctangent of y / x, from 0 up to 2 pi, with y passed first. For y = -1 and x =
// 1 the arctangent is -pi/4, and a turn is added to give 7 pi/4; for x below 0 half a turn is
// added instead. When both are 0 the answer is 0.
double quadrantAngle(double y, double x) {
    if (x == 0) {
        if (y > 0) return pi / 2;
        if (y < 0) return 3 * pi / 2;
        return 0;
    }
    const double a = std::atan(y / x);
    if (x < 0) return a + pi;
    return y < 0 ? a + twoPi : a;
}

double reduceDegrees(double angle) { return reduceTurns(angle, 360); }

double reduceRadians(double angle) { return reduceTurns(angle, twoPi); }

Nutation nutation(double dayNumber) {
    // Julian centuries from day 0 of the day count; trueObliquity counts from one century later.
    const double t = dayNumber / 36525;
    const double t2 = t * t;
    // Whole turns are dropped before the factor 360, so the angle stays small and its sine loses
    // little precision far from day 0. The other four arguments do the same.
    const double l = (279.6967 + 360 * fracTowardZero(100.0021358 * t) + 0.000303 * t2) * radiansPerDegree;
    const double lm = (270.4342 + 360 * fracTowardZero(1336.855231 * t) - 0.001133 * t2) * radiansPerDegree;
    const double m = (358.4758 + 360 * fracTowardZero(99.99736056 * t) - 0.00015 * t2) * radiansPerDegree;
    const double mm = (296.1046 + 360 * fracTowardZero(1325.552359 * t) + 0.009192 * t2) * radiansPerDegree;
    const double node = (259.1833 - 360 * fracTowardZero(5.372616667 * t) + 0.002078 * t2) * radiansPerDegree;

    // Every argument of the series is a sum of these five; the addition
    // theorems give the other sines and cosines.
    const SinCos sun2 = sinCosOf(2 * l), moon2 = sinCosOf(2 * lm);
    const SinCos sunAnomaly = sinCosOf(m), moonAnomaly = sinCosOf(mm), nodeAngle = sinCosOf(node);
    const SinCos node2 = plus(nodeAngle, nodeAngle);
    const SinCos sun2PlusM = plus(sun2, sunAnomaly), sun2MinusM = minus(sun2, sunAnomaly);
    const SinCos sun2MinusNode = minus(sun2, nodeAngle), moon2MinusNode = minus(moon2, nodeAngle);
    const SinCos moon2PlusMm = plus(moon2, moonAnomaly), moon2MinusMm = minus(moon2, moonAnomaly);
    const SinCos sun2MinusMoon2PlusMm = plus(minus(sun2, moon2), moonAnomaly);

    // The coefficients of both series are in arcseconds, and the return divides by 3600 to give
    // degrees. The small multiples of t let the larger terms change slowly over the centuries.
    const double psi = (-17.2327 - 0.01737 * t) * nodeAngle.sin + (-1.2729 - 0.00013 * t) * sun2.sin
                     + 0.2088 * node2.sin - 0.2037 * moon2.sin + (0.1261 - 0.00031 * t) * sunAnomaly.sin
                     + 0.0675 * moonAnomaly.sin - (0.0497 - 0.00012 * t) * sun2PlusM.sin
                     - 0.0342 * moon2MinusNode.sin - 0.0261 * moon2PlusMm.sin + 0.0214 * sun2MinusM.sin
                     - 0.0149 * sun2MinusMoon2PlusMm.sin + 0.0124 * sun2MinusNode.sin + 0.0114 * moon2MinusMm.sin;
    const double eps = (9.21 + 0.00091 * t) * nodeAngle.cos + (0.5522 - 0.00029 * t) * sun2.cos
                     - 0.0904 * node2.cos + 0.0884 * moon2.cos + 0.0216 * sun2PlusM.cos
                     + 0.0183 * moon2MinusNode.cos + 0.0113 * moon2PlusMm.cos - 0.0093 * sun2MinusM.cos
                     - 0.0066 * sun2MinusNode.cos;
    return {psi / 3600, eps / 3600};
}

double trueObliquity(double dayNumber, const Nutation& nutation) {
    // The polynomial starts at day 36525, where t is 0 and the mean obliquity is 23.43929167
    // degrees. Its terms are in arcseconds, while the nutation added at the end is already in
    // degrees.
    const double t = dayNumber / 36525 - 1;
    return 23.43929167 - (46.815 * t + 0.0006 * t * t - 0.00181 * t * t * t) / 3600 + nutation.obliquity;
}

DateFrame dateFrame(double dayNumber) { return dateFrame(dayNumber, nutation(dayNumber)); }

// For callers that already hold the nutation. It must belong to the same dayNumber, because the
// obliquity and its sine and cosine are built from both.
DateFrame dateFrame(double dayNumber, const Nutation& nutation) {
    DateFrame frame;
    frame.dayNumber = dayNumber;
    frame.nutation = nutation;
    frame.obliquity = trueObliquity(dayNumber, nutation);
    const double eps = frame.obliquity * radiansPerDegree;
    frame.sinObliquity = std::sin(eps);
    frame.cosObliquity = std::cos(eps);
    return frame;
}

bool topocentricInForce(const PositionSettings& settings) {
    // An explicit shift overrides the user's setting, which counts only when the shift is left at
    // preference.
    switch (settings.shift) {
    case ObserverShift::topocentric: return true;
    case ObserverShift::geocentric: return false;
    case ObserverShift::preference: break;
    }
    return settings.topocentric;
}

EquatorialPoint rotateToEquator(double sinObliquity, double cosObliquity, double lambda, double beta) {
    // On the ecliptic (the Sun) the sine and the tangent of the latitude are
    // the latitude itself (+-0) and its cosine is 1, as the functions give
    // them: the same values without the calls.
    const bool onEcliptic = beta == 0;
    const double sinBeta = onEcliptic ? beta : std::sin(beta);
    const double cosBeta = onEcliptic ? 1 : std::cos(beta);
    const double tanBeta = onEcliptic ? beta : safeTan(beta);
    const double sinLambda = std::sin(lambda), cosLambda = std::cos(lambda);
    const double delta = arcSin(sinBeta * cosObliquity + cosBeta * sinObliquity * sinLambda);
    // The arctangent covers only half a circle, so pi is added where the cosine of lambda is
    // negative. The result lies between -pi/2 and 3 pi/2 and is not reduced: lambda 300 degrees on
    // the ecliptic gives about -57.8 degrees.
    double alpha = std::atan((sinLambda * cosObliquity - tanBeta * sinObliquity) / cosLambda);
    if (cosLambda < 0) alpha += pi;
    return {alpha, delta};
}

EquatorialPosition eclipticToEquatorial(const DateFrame& frame, const Place& place, const PositionSettings& settings,
                                        double lambda, double beta, double universalTime, EquatorialMode mode,
                                        double parallax) {
    return equatorialOf(rotateToEquator(frame.sinObliquity, frame.cosObliquity, lambda, beta), frame, place, settings,
                        universalTime, mode, parallax);
}

EquatorialPosition equatorialOf(const EquatorialPoint& point, const DateFrame& frame, const Place& place,
                                const PositionSettings& settings, double universalTime, EquatorialMode mode,
                                double parallax) {
    double alpha = point.rightAscension;
    EquatorialPosition result;
    result.rightAscension = result.geocentricRightAscension = alpha;
    result.declination = result.geocentricDeclination = point.declination;
    // This return, like the geocentricRightAscension field in every mode, leaves the right
    // ascension as the point holds it, so it can be negative. Only the final rightAscension of the
    // other modes is reduced to one turn.
    if (mode == EquatorialMode::geocentric) return result;

    if (topocentricInForce(settings)) {
        const TimeSettings time{TimeMode::local, 0, place.timeZone, place.longitude, settings.workingYear};
        // The time zone is held in degrees of longitude, so dividing by 15 gives hours: -75 means
        // 5 hours behind universal time.
        const double h =
            hourAngle(frame.dayNumber, alpha / radiansPerDegree, universalTime + place.timeZone / 15, time);
        // For the Moon the parallax argument is an angle; otherwise it is a distance in
        // astronomical units, which must not be 0, and p is already the sine of the parallax.
        // topocentricShift makes the same distinction by mode.
        const double p = mode == EquatorialMode::moon ? parallax : std::sin(solarParallax) / parallax;
        const TopocentricShift shift = topocentricShift(place.latitude * radiansPerDegree, place.height,
                                                        point.declination, 15 * h * radiansPerDegree, p, mode);
        // The right ascension comes back as a difference to add, the declination as the finished
        // value.
        alpha += shift.rightAscension;
        result.declination = shift.declination;
        result.moonSemiDiameter = shift.moonSemiDiameter;
    }
    result.rightAscension = reduceRadians(alpha);
    return result;
}

namespace {

// The observer's geocentric place (rho sin phi', rho cos phi'), kept for the
// last latitude and height asked on the thread: a place's evening asks for
// it at every step of its Sun and Moon.
// (Compared bit for bit: -0 and 0 give zeros of their own sign.)
struct GeocentricPlace {
    // Needed because the zero bits of a fresh record would otherwise match a place at latitude 0
    // and height 0 before anything was computed.
    bool known = false;
    std::uint64_t phiBits = 0, heightBits = 0;
    double rhoSin = 0, rhoCos = 0;
};

const GeocentricPlace& geocentricPlace(double phi, double height) {
    thread_local GeocentricPlace last;
    const auto phiBits = std::bit_cast<std::uint64_t>(phi), heightBits = std::bit_cast<std::uint64_t>(height);
    if (!last.known || phiBits != last.phiBits || heightBits != last.heightBits) {
        // The latitude reduced to the flattened Earth. The height is then added along the true
        // vertical, in Earth radii; at sea level on the equator the pair is 0 and 1.
        const double u = std::atan(earthFlattening * std::tan(phi));
        last = {true, phiBits, heightBits, earthFlattening * std::sin(u) + height / earthRadius * std::sin(phi),
                std::cos(u) + height / earthRadius * std::cos(phi)};
    }
    // The reference points to the thread's one record, which the next call for another place
    // overwrites, so callers copy the numbers out at once.
    return last;
}

// The sine and cosine of the latitude (radians) of the horizontal
// conversions, kept for the last one asked on the thread: the conversions
// of a place's evening all ask for the same.  (Compared bit for bit.)
const SinCos& latitudeSinCos(double phi) {
    struct Last {
        bool known = false;
        std::uint64_t phiBits = 0;
        SinCos value{};
    };
    thread_local Last last;
    const auto phiBits = std::bit_cast<std::uint64_t>(phi);
    if (!last.known || phiBits != last.phiBits) last = {true, phiBits, sinCosOf(phi)};
    return last.value;
}

}  // namespace

TopocentricShift topocentricShift(double phi, double height, double delta, double hourAngleRadians, double p,
                                  EquatorialMode mode) {
    const GeocentricPlace& observer = geocentricPlace(phi, height);
    const double rhoSin = observer.rhoSin, rhoCos = observer.rhoCos;
    const double s = mode == EquatorialMode::moon ? std::sin(p) : p;
    // With a parallax of 0 this is just the cosine of the declination; the shift is then 0 and the
    // declination comes out unchanged.
    const double denominator = std::cos(delta) - rhoCos * s * std::cos(hourAngleRadians);
    const double shift = std::atan(-rhoCos * s * std::sin(hourAngleRadians) / denominator);
    TopocentricShift result;
    result.rightAscension = shift;
    result.declination = std::atan((std::sin(delta) - rhoSin * s) * std::cos(shift) / denominator);
    if (mode != EquatorialMode::moon) return result;
    // j, k and l are the vector from the observer to the Moon in units of its geocentric distance,
    // and q is its length. With the Moon overhead at the equator and s = 0.0166, q is 0.9834, so
    // the disc appears 1.7 percent larger than from the Earth's centre.
    const double j = std::cos(delta) * std::sin(hourAngleRadians);
    const double k = std::cos(delta) * std::cos(hourAngleRadians) - rhoCos * s;
    const double l = std::sin(delta) - rhoSin * s;
    const double q = std::sqrt(j * j + k * k + l * l);
    result.moonSemiDiameter = arcSin(moonRadiusRatio * s / q);
    return result;
}

double poleSafeLatitude(double latitude) {
    // At the exact pole the cosine of the latitude would vanish and leave no direction to measure
    // azimuth from, so a latitude about a ten-millionth of a degree short of it is used.
    if (latitude == 90) return poleLatitude;
    if (latitude == -90) return -poleLatitude;
    return latitude;
}

HorizontalPosition equatorialToHorizontal(const Place& place, const PositionSettings& settings, double dayNumber,
                                          double declinationDegrees, double rightAscensionDegrees, double zoneTime,
                                          int refractionSwitch) {
    const double latitude = poleSafeLatitude(place.latitude);
    const bool south = latitude < 0;
    const double phi = std::fabs(latitude) * radiansPerDegree;
    // A southern place is solved as its mirror image.
    const double d = (south ? -declinationDegrees : declinationDegrees) * radiansPerDegree;

    const TimeSettings time{TimeMode::local, 0, place.timeZone, place.longitude, settings.workingYear};
    HorizontalPosition result;
    result.hourAngle = hourAngle(dayNumber, rightAscensionDegrees, zoneTime, time);
    const double h = 15 * result.hourAngle * radiansPerDegree;

    const SinCos latitudeAngle = latitudeSinCos(phi);
    const double sinPhi = latitudeAngle.sin, cosPhi = latitudeAngle.cos;
    const double a = arcSin(std::sin(d) * sinPhi + std::cos(d) * std::cos(h) * cosPhi);
    // In the zenith the cosine of the altitude goes to 0 or, by rounding, just past it; the lower
    // bound keeps the division defined and its sign positive.
    const double c = std::max(cosPhi * std::cos(a), std::numeric_limits<double>::min());
    double azimuth = arcCos((std::sin(d) - sinPhi * std::sin(a)) / c) / radiansPerDegree;
    // arcCos covers only 0 to 180 degrees, the eastern half. A positive sine of the hour angle
    // means the body is west of the meridian, so the angle is taken from the other side.
    if (std::sin(h) >= 0) azimuth = 360 - azimuth;
    if (south) {
        // Undoes the mirroring: north and south change places while east stays at 90. A mirrored
        // 350 gives -170 and then 190.
        azimuth = 180 - azimuth;
        if (azimuth >= 360) azimuth -= 360;
        if (azimuth < 0) azimuth += 360;
    }
    result.altitude = a / radiansPerDegree;
    result.azimuth = azimuth;

    // 1 forces refraction, 0 follows the settings, and other values leave the altitude airless.
    if (refractionSwitch == 1 || (refractionSwitch == 0 && settings.refraction))
        result.altitude = refractedAltitude(result.altitude, settings.temperature, settings.pressure);
    return result;
}

HorizontalPosition horizontalOf(const Place& place, const PositionSettings& settings, double dayNumber,
                                double declination, double rightAscension, double zoneTime, int refractionSwitch) {
    return equatorialToHorizontal(place, settings, dayNumber, declination * degreesPerRadian,
                                  rightAscension * degreesPerRadian, zoneTime, refractionSwitch);
}

double refractedAltitude(double altitude, int temperature, int pressure) {
    // Written as a negation so that NaN is returned too. Above -5 the divisor altitude + 5.11
    // stays positive.
    if (!(altitude > -5)) return altitude;
    double r = 1.02 / std::tan((altitude + 10.3 / (altitude + 5.11)) * radiansPerDegree);  // arcminutes
    // Scales from 1010 millibars and 10 degrees Celsius, where both factors are 1 and an altitude
    // of 0 is raised by about 29 arcminutes. The decimal points matter, because temperature and
    // pressure are integers.
    r = r * (pressure / 1010.0) * (283.0 / (273 + temperature));
    return altitude + r / 60;
}

KeplerSolution solveKepler(double meanAnomaly, double eccentricity) {
    // Reduced to one turn, so the starting value is close to the root however many revolutions the
    // mean anomaly has counted.
    const double m = meanAnomaly - floorInt(meanAnomaly / twoPi) * twoPi;
    const double e = eccentricity;
    // Newton's method from E = M until |E - e sin E - M| < 1E-10.  A step
    // from the residual f leaves at most e/2 (f/(1-e))^2 (Taylor), so when
    // that is far below the limit the next residual would end the loop and
    // is not computed: the anomaly is the same, one sine and cosine fewer.
    const double bound = std::fabs(e) < 1 ? std::fabs(e) / (2 * (1 - std::fabs(e)) * (1 - std::fabs(e)))
                                          : std::numeric_limits<double>::infinity();
    double anomaly = m;
    for (;;) {
        const double f = anomaly - e * std::sin(anomaly) - m;
        // The negated test also ends the loop on a NaN residual, which would otherwise run
        // forever.
        if (!(std::fabs(f) >= 1e-10)) break;
        anomaly -= f / (1 - e * std::cos(anomaly));
        // For an eccentricity of 0.0167 the bound is about 0.0086. The first residual is at most
        // 0.0167 and fails this test, the second is at most 2.4E-6 and passes, so two steps are
        // enough.
        if (bound * f * f < 1e-12) break;
    }
    // The eccentricity must be below 1 for the square root. The true anomaly lies between -pi and
    // pi, although the eccentric one runs over a full turn from 0: past pi the tangent of the half
    // angle is negative.
    return {anomaly, 2 * std::atan(std::sqrt((1 + e) / (1 - e)) * safeTan(anomaly / 2))};
}

}  // namespace lunovis
