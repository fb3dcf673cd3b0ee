// The instants of new and full moon of a lunation, and of the Moon's perigee
// and apogee near a date, from the mean phase and apsis series with their
// periodic terms.  Every instant is in dynamical time (TD): no Delta T is
// applied here.
#pragma once

#include <cstdint>

#include "base/real48.h"

namespace lunovis {

// The quantities of one phase.  Angles are radians, not reduced to one turn.
struct PhaseArguments {
    double k = 0;                     // lunation index: whole for a new moon, + 0.5 for a full moon; 0 is 2000 January 6
    double centuries = 0;             // T = k / 1236.85, Julian centuries from 2000.0
    double eccentricityFactor = 0;    // E = 1 - 0.002516 T - 0.0000074 T^2
    double sunMeanAnomaly = 0;        // M
    double moonMeanAnomaly = 0;       // M'
    double nodeLongitude = 0;         // longitude of the Moon's ascending node
    double additionalCorrection = 0;  // the fourteen planetary terms, days
    double periodicCorrection = 0;    // the 25 periodic terms, days
    double dayNumber = 0;             // of the true phase, TD: JDE - 2415020
    double meanJde = 0;               // Julian Ephemeris Day of the mean phase
    double argumentOfLatitude = 0;    // F
};

// The new moon of a lunation and the full moon that follows it.
struct LunationPhases {
    PhaseArguments newMoon;
    PhaseArguments fullMoon;  // k of the new moon + 0.5
};

enum class LunationMode : std::uint8_t {
    // The lunation whose new moon is nearest to an instant of the working
    // date (its evening, or the moment shown), before or after it.
    current = 0,
    // The lunation whose index is nearest to the decimal year.
    nearest = 1,
};

// The phase series' mean new moon of lunation 0 (2000 January 6), JDE; its
// mean synodic month, days; and the lunations in a year of its decimal year.
inline constexpr double lunationZeroJde = 2451550.09765;
inline constexpr double meanSynodicMonth = 29.530588853;
inline constexpr double lunationsPerYear = 12.3685;

// The decimal year the phase search takes for a civil date:
// year + (days since January 0) / 365.
double phaseDecimalYear(int year, int month, int day);

// The phases of the lunation for a decimal year.  In current mode the
// instant is the day number of 0h of the working date plus hours UT (of its
// sunset, or of the moment); nearest mode does not read them.
LunationPhases lunarPhases(double decimalYear, LunationMode mode, double dayNumber = 0, double hoursUt = 0);

// The index of the perigee nearest to the date (a whole number).
Real48 apsisIndex(int year, int month, int day);
// JDE (TD) of the perigee of apsisIndex(year, month, day).
double perigeeJde(int year, int month, int day);
// JDE (TD) of the apogee that follows that perigee (index + 0.5).
double apogeeJde(int year, int month, int day);

}  // namespace lunovis
