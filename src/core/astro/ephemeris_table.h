// The Sun's and the Moon's places tabulated over the evenings of one date,
// for engines that judge millions of places on one evening.  The series are
// computed once an hour and interpolated between (eight points, degree 7),
// which reproduces them to the last bits of a double; the nutation of the
// date and of its neighbours is computed once.
//
// An engine hands the table to the computations through
// PositionSettings::ephemeris; without one every place is computed directly.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "astro/coordinates.h"
#include "astro/moon.h"
#include "astro/sun.h"

namespace lunovis {

// A body's geocentric place on the equator of a date: right ascension and
// declination (radians, as rotateToEquator gives them) and the sine and
// cosine of the declination.
struct EquatorPlace {
    double rightAscension, declination, sinDeclination, cosDeclination;
};

// The Sun and the Moon at one instant.
struct SunAndMoon {
    SunPosition sun;
    MoonPosition moon;
};

class EphemerisTable {
public:
    // The hours from 0h UT of the date (day number dayNumber) that the table
    // covers: every evening and morning of the date in every zone, and the
    // moonrises and moonsets of the neighbouring days.
    static constexpr double firstHour = -30;
    static constexpr double lastHour = 54;

    explicit EphemerisTable(double dayNumber);

    double dayNumber() const { return dayNumber_; }
    // Whether the instant `hours` UT after 0h of day d lies in the table.
    bool covers(double d, double hours) const;
    // As moonPosition, sunTrueLongitude and sunPosition's longitude and
    // distance give them; the instant must be covered.
    MoonPosition moon(double d, double hours) const;
    SunPosition sun(double d, double hours) const;
    // Both at one instant, interpolated with the same weights.
    SunAndMoon sunAndMoon(double d, double hours) const;
    // The Sun's apparent place with the frame of day d (the date or a
    // neighbour), and the Moon's with the frame of the date, at the instant
    // `hours` UT after 0h of day d; none where the table has no such place.
    std::optional<EquatorPlace> sunEquator(double d, double hours) const;
    std::optional<EquatorPlace> moonEquator(double d, double hours) const;
    // The frame of day d (the date or a neighbour; any other day is
    // computed).
    DateFrame frame(double d) const;

private:
    // Interpolation weights and the first node for an instant.
    struct Stencil {
        std::size_t first;
        std::array<double, 8> weights;
    };
    Stencil stencil(double d, double hours) const;
    static double at(const std::vector<double>& nodes, const Stencil& s);
    MoonPosition moonAt(const Stencil& s) const;
    SunPosition sunAt(const Stencil& s) const;

    double dayNumber_;
    // Node i is at firstHour + i hours; angles are unwrapped (no jumps of a turn).
    std::vector<double> moonLongitude_, moonLatitude_, moonParallax_, sunMeanAnomaly_, moonMeanAnomaly_;
    std::vector<double> sunLongitude_, sunRadius_;
    std::array<DateFrame, 3> frames_;  // days dayNumber - 1, dayNumber, dayNumber + 1
    // The Sun's apparent place in each frame, the Moon's in the date's.
    struct EquatorNodes {
        std::vector<double> rightAscension, declination, sinDeclination, cosDeclination;
    };
    std::array<EquatorNodes, 3> sunEquator_;
    EquatorNodes moonEquator_;
    static EquatorPlace equatorAt(const EquatorNodes& nodes, const Stencil& s);
};

// The Moon's position through the table of the settings when there is one
// that covers the instant, otherwise computed.
MoonPosition moonPositionOf(const PositionSettings& settings, double d, double hours);
// sunPosition, sunTrueLongitude and dateFrame likewise.
SunPosition sunPositionOf(const PositionSettings& settings, double d, double hours);
SunAndMoon sunAndMoonOf(const PositionSettings& settings, double d, double hours);
double sunTrueLongitudeOf(const PositionSettings& settings, double d, double hours);
DateFrame dateFrameOf(const PositionSettings& settings, double d);

}  // namespace lunovis
