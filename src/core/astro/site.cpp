// The factory values of the preferences.
#include "astro/site.h"

namespace lunovis {

// The first group: default city, time mode, summer-time rule, monitor and map.
void setFactoryGroup(Preferences& prefs) {
    prefs.defaultCity = "BIRMINGHAM";
    prefs.timeMode = 0;
    prefs.summerStartMonth = 3;
    prefs.summerEndMonth = 10;
    prefs.summerStartOrdinal = 4;
    prefs.summerEndOrdinal = 4;
    prefs.summerStartWeekday = "Sunday";
    prefs.summerEndWeekday = "Sunday";
    prefs.monitorType = 'C';
    prefs.mapType = 0;
}

// What a session starts with beside the stored preferences.
void setSessionStart(Preferences& prefs) {
    prefs.summerTimeActive = 0;
    prefs.starChartMaxMagnitude = 5;
    prefs.skyZoomX = 1.0;
    prefs.skyZoomY = 1.0;
    prefs.skyFacing = 'N';
}

// The advanced group: the criterion and its parameters, the scan, the
// corrections and the sunset kind.
void setAdvancedGroup(Preferences& prefs) {
    prefs.criterion = 8;
    prefs.rgoMinAltitude = 10.0;
    prefs.rgoMaxRelAzimuth = 0.2;
    prefs.rgoChartAltitude = 10.0;
    prefs.reserved = 10;
    prefs.scanLongitudeStep = 2;
    prefs.scanLatitudeStep = 2;
    prefs.scanLatitudeMin = -60;
    prefs.scanLatitudeMax = 60;
    prefs.topocentric = 1;
    prefs.refraction = 1;
    prefs.sunriseKind = 'A';
    prefs.temperature = 25;
    prefs.pressure = 1010;
    prefs.yallopMoment = 0;
}

Preferences factoryPreferences() {
    Preferences prefs;
    setFactoryGroup(prefs);
    setSessionStart(prefs);
    setAdvancedGroup(prefs);
    return prefs;
}

}  // namespace lunovis
