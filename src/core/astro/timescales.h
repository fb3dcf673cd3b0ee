// The time scales of the working instant, Delta T, sidereal time and the
// hour angle.  Times of day are decimal hours; UT is universal time, zone
// time is UT + timeZone/15, local (clock) time adds the summer hour, and TD
// is UT + Delta T.
#pragma once

#include "base/real48.h"
#include "astro/observing_options.h"
#include "astro/working_time.h"

namespace lunovis {

// The derived times of the working instant.
struct InstantTimes {
    double dayNumber = 0;  // 0h of the working date
    Real48 enteredHours;   // the entered time less the summer hour: zone time (LT mode) or UT (UT mode)
    Real48 universalTime;  // hours from 0h of the working date, not reduced into 0..24
    Real48 zoneTime;       // likewise
    Real48 displayHours;   // the time of day shown: clock time (LT mode) or UT, below 24
    Real48 deltaTHours;    // TD - UT for the working date
};

// What the time-scale operations read of the preferences, the place and the
// working date at the moment of the call.
struct TimeSettings {
    TimeMode timeMode = TimeMode::local;
    int summerTimeActive = 0;  // hours, 0 or 1
    double timeZone = 0;       // degrees: (zone time - UT) in hours x 15
    double longitude = 0;      // degrees, east positive
    int workingYear = 2000;
};

// Takes the summer hour off the working hour (it may become -1) and fills
// dayNumber, enteredHours, universalTime and zoneTime.
void deriveInstantTimes(WorkingDateTime& working, InstantTimes& times, const TimeSettings& settings);
// universalTime and zoneTime from enteredHours.
void deriveUniversalAndZoneTime(InstantTimes& times, const TimeSettings& settings);
// The moment as the screens show it, stored as the default of the next
// entry, and displayHours: in LT mode the summer hour is added back, moving
// the date on past midnight.
void localDisplayTime(WorkingDateTime& working, InstantTimes& times, const TimeSettings& settings);

// TD - UT in hours for a civil date.
Real48 deltaT(int year, int month, int day);
// The same for the civil date an instant (a day number) falls on.
double deltaTOn(double dayNumber);

// Greenwich mean sidereal time at 0h UT of the date whose 0h is d0, in
// [0, 24).  The working year only keeps the intermediate sum small.
double greenwichSidereal0(double d0, int workingYear);

struct SiderealTimes {
    double universalTime = 0;      // brought into [0, 24)
    double greenwichSidereal = 0;
    double localSidereal = 0;
};
SiderealTimes civilToSidereal(double d0, double zoneTime, const TimeSettings& settings);

struct CivilTimes {
    double localTime = 0;          // clock time
    double universalTime = 0;
    double greenwichSidereal = 0;
    bool ambiguous = false;        // the sidereal time occurs twice in that civil day
};
CivilTimes siderealToCivil(double d0, double localSidereal, const TimeSettings& settings);

// Local hour angle in hours, [0, 24) for a right ascension in [0, 360].
double hourAngle(double d0, double rightAscensionDegrees, double zoneTime, const TimeSettings& settings);

}  // namespace lunovis
