#include "eclipse/eclipses.h"

#include <cmath>

#include "base/calendar.h"

namespace lunovis {

namespace {

constexpr double radiansPerDegree = 0.017453292519943295;  // pi / 180

// Beyond this |gamma| the shadow axis misses the Earth.
constexpr double centralLimit = 0.9972;

enum class Syzygy { newMoon, fullMoon };

std::optional<Eclipse> greatestEclipse(const PhaseArguments& p, Syzygy syzygy) {
    const double f = p.argumentOfLatitude;
    if (std::abs(std::sin(f)) > 0.36) return std::nullopt;

    const double e = p.eccentricityFactor;
    const double m = p.sunMeanAnomaly;
    const double mm = p.moonMeanAnomaly;  // M'
    const double node = p.nodeLongitude;
    const double f1 = f - 0.02665 * radiansPerDegree * std::sin(node);
    const double a1 = (299.77 + 0.107408 * p.k - 0.009173 * p.centuries * p.centuries) * radiansPerDegree;

    const bool solar = syzygy == Syzygy::newMoon;
    Eclipse eclipse;
    eclipse.greatestEclipse =
        (p.meanJde - julianDayOfDayNumberZero) + (solar ? -0.4075 : -0.4065) * std::sin(mm) +
        (solar ? 0.1721 : 0.1727) * e * std::sin(m) + 0.0161 * std::sin(2 * mm) - 0.0097 * std::sin(2 * f1) +
        0.0073 * e * std::sin(mm - m) - 0.0050 * e * std::sin(mm + m) - 0.0023 * std::sin(mm - 2 * f1) +
        0.0021 * e * std::sin(2 * m) + 0.0012 * std::sin(mm + 2 * f1) + 0.0006 * e * std::sin(2 * mm + m) -
        0.0004 * std::sin(3 * mm) - 0.0003 * e * std::sin(m + 2 * f1) + 0.0003 * std::sin(a1) -
        0.0002 * e * std::sin(m - 2 * f1) - 0.0002 * e * std::sin(2 * mm - m) - 0.0002 * std::sin(node);

    const double pp = 0.2070 * e * std::sin(m) + 0.0024 * e * std::sin(2 * m) - 0.0392 * std::sin(mm) +
                      0.0116 * std::sin(2 * mm) - 0.0073 * e * std::sin(mm + m) + 0.0067 * e * std::sin(mm - m) +
                      0.0118 * std::sin(2 * f1);
    const double q = 5.2207 - 0.0048 * e * std::cos(m) + 0.0020 * e * std::cos(2 * m) - 0.3299 * std::cos(mm) -
                     0.0060 * e * std::cos(mm + m) + 0.0041 * e * std::cos(mm - m);
    const double w = std::abs(std::cos(f1));
    eclipse.gamma = (pp * std::cos(f1) + q * std::sin(f1)) * (1 - 0.0048 * w);
    eclipse.u = 0.0059 + 0.0046 * e * std::cos(m) - 0.0182 * std::cos(mm) + 0.0004 * std::cos(2 * mm) -
                0.0005 * std::cos(m + mm);

    const EclipseClass c = solar ? classifySolarEclipse(eclipse.gamma, eclipse.u)
                                 : classifyLunarEclipse(eclipse.gamma, eclipse.u);
    eclipse.kind = c.kind;
    eclipse.magnitude = c.magnitude;
    return eclipse;
}

// The eclipses at the new moons or at the full moons of the year.  Every
// lunation whose phase falls in the year, or within a day of it (greatest
// eclipse and phase lie minutes apart), is examined once, in order; the
// year of greatest eclipse decides which are listed.
std::vector<Eclipse> eclipsesAt(int year, Syzygy syzygy) {
    // The phase of the lunation whose new moon has index k.
    const auto phaseOf = [syzygy](double k) {
        const LunationPhases phases = lunarPhases(2000 + k / 12.3685, LunationMode::nearest);
        return syzygy == Syzygy::newMoon ? phases.newMoon : phases.fullMoon;
    };
    constexpr double margin = 1;  // days
    const double first = dateToDayNumber(year, 1, 1) - margin;
    const double last = dateToDayNumber(year + 1, 1, 1) + margin;

    // From the lunation nearest the start of the year, back to the last
    // phase before it.
    double k = lunarPhases(phaseDecimalYear(year, 1, 1), LunationMode::nearest).newMoon.k;
    while (phaseOf(k).dayNumber >= first) --k;

    std::vector<Eclipse> found;
    for (PhaseArguments phase = phaseOf(++k); phase.dayNumber < last; phase = phaseOf(++k)) {
        const std::optional<Eclipse> eclipse =
            syzygy == Syzygy::newMoon ? solarEclipse(phase) : lunarEclipse(phase);
        if (eclipse && eclipse->kind != EclipseKind::missed &&
            RoundEven(dayNumberToDate(eclipse->greatestEclipse).year) == year)
            found.push_back(*eclipse);
    }
    return found;
}

}  // namespace

EclipseClass classifySolarEclipse(double gamma, double u) {
    const double g = std::abs(gamma);
    if (g > 1.5433 + u) return {EclipseKind::missed, 0};
    if (g <= centralLimit) {
        if (u < 0) return {EclipseKind::centralTotal, 0};
        if (u > 0.0047) return {EclipseKind::centralAnnular, 0};
        if (u < 0.00464 * std::sqrt(1 - gamma * gamma)) return {EclipseKind::centralAnnularTotal, 0};
        return {EclipseKind::centralAnnular, 0};
    }
    if (g < centralLimit + std::abs(u)) return {EclipseKind::nonCentralTotalOrAnnular, 0};
    return {EclipseKind::partial, (1.5433 + u - g) / (0.5461 + 2 * u)};
}

EclipseClass classifyLunarEclipse(double gamma, double u) {
    const double g = std::abs(gamma);
    const double penumbral = (1.5573 + u - g) / 0.5450;
    const double umbral = (1.0128 - u - g) / 0.5450;
    if (penumbral < 0 && umbral < 0) return {EclipseKind::missed, 0};
    if (umbral > 0) return {EclipseKind::umbral, umbral};
    if (penumbral > 0) return {EclipseKind::penumbral, penumbral};
    return {EclipseKind::zeroMagnitude, 0};
}

std::optional<Eclipse> solarEclipse(const PhaseArguments& newMoon) {
    return greatestEclipse(newMoon, Syzygy::newMoon);
}

std::optional<Eclipse> lunarEclipse(const PhaseArguments& fullMoon) {
    return greatestEclipse(fullMoon, Syzygy::fullMoon);
}

YearEclipses eclipsesOfYear(int year) {
    return {eclipsesAt(year, Syzygy::newMoon), eclipsesAt(year, Syzygy::fullMoon)};
}

}  // namespace lunovis
