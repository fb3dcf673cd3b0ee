// The solar and lunar eclipses of a year, from the mean phases of the
// lunations and their arguments: the instant of greatest eclipse (TD), the
// least distance gamma of the shadow axis from the Earth's centre in Earth
// radii, the radius u of the umbral cone in the fundamental plane, and the
// kind of eclipse with its magnitude.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "astro/phases.h"

namespace lunovis {

enum class EclipseKind : std::uint8_t {
    // Solar eclipses.
    centralTotal,
    centralAnnular,
    centralAnnularTotal,       // annular on part of the track, total on the rest
    nonCentralTotalOrAnnular,  // the axis misses the Earth, the umbra touches it
    partial,
    // Lunar eclipses.
    umbral,
    penumbral,
    zeroMagnitude,  // the Moon just touches the penumbra
    // The shadow misses: nothing to list.
    missed,
};

// The greatest eclipse of one lunation.
struct Eclipse {
    double greatestEclipse = 0;  // DayNumber, TD
    double gamma = 0;
    double u = 0;
    EclipseKind kind = EclipseKind::missed;
    double magnitude = 0;  // of a partial solar, an umbral or a penumbral lunar eclipse; otherwise 0
};

// The kind and magnitude of a solar eclipse and of a lunar eclipse from
// gamma and u.
struct EclipseClass {
    EclipseKind kind = EclipseKind::missed;
    double magnitude = 0;
};
EclipseClass classifySolarEclipse(double gamma, double u);
EclipseClass classifyLunarEclipse(double gamma, double u);

// The greatest eclipse at a new moon (solar) or a full moon (lunar), or
// nothing when the Moon is too far from a node for an eclipse to be
// examined (|sin F| above 0.36).
std::optional<Eclipse> solarEclipse(const PhaseArguments& newMoon);
std::optional<Eclipse> lunarEclipse(const PhaseArguments& fullMoon);

// The eclipses whose greatest eclipse falls in the year, in order of time.
struct YearEclipses {
    std::vector<Eclipse> solar;
    std::vector<Eclipse> lunar;
};
YearEclipses eclipsesOfYear(int year);

}  // namespace lunovis
