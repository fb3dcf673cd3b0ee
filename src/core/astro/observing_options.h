// The user's choices of how the Sun and the Moon are observed: the clock the
// times are read on, the observer's position model and the sunset kind.
// Each is a small value the callers build once from the preferences (or
// from a command's, the web's or Python's own options).
#pragma once

#include <cstdint>

namespace lunovis {

// The clock the user enters and reads times on.
enum class TimeMode : std::uint8_t {
    local,      // the place's clock: zone time plus the summer hour
    universal,  // UT
};

// The sunset (and sunrise) a computation takes.
enum class SunsetKind : std::uint8_t {
    apparent,   // the Sun's upper limb on the refracted horizon
    geometric,  // the Sun's centre on the horizon, without refraction
};

// The observer's position model: where the Sun and the Moon are seen from
// and whether their altitudes are refracted.
struct PositionModel {
    bool topocentric = false;  // seen from the place on the Earth's surface, not from its centre
    bool refraction = false;   // altitudes refracted (refraction switch 0)
    int temperature = 10;      // degrees Celsius, of the refraction
    int pressure = 1010;       // millibars, of the refraction
};

}  // namespace lunovis
