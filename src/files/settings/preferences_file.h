// DEFAULTS.LV, the preferences file: its record as the program holds it,
// the factory values, the 80 bytes as stored, writing the file, and the
// options the core takes built from the record.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/real48.h"
#include "platform/files.h"
#include "scan/scan_engine.h"
#include "visibility/criteria.h"

namespace lunovis {

// The stored preferences, each field as the file holds it, and what a
// session keeps beside them.
struct Preferences {
    std::string defaultCity;                // up to 15 characters
    std::uint8_t timeMode = 0;              // 0 local time, 1 universal time
    std::uint8_t summerStartMonth = 0, summerEndMonth = 0;
    std::uint8_t summerStartOrdinal = 0, summerEndOrdinal = 0;
    std::string summerStartWeekday, summerEndWeekday;  // "Sunday".."Saturday" or "Day"
    char monitorType = 'C';                 // 'C' colour, 'B' black and white
    Real48 rgoChartAltitude;                // degrees
    Real48 rgoMinAltitude;                  // degrees
    std::int16_t reserved = 0;
    Real48 rgoMaxRelAzimuth;                // degrees
    std::uint8_t criterion = 0;
    std::uint8_t scanLongitudeStep = 0, scanLatitudeStep = 0;  // degrees
    std::int16_t scanLatitudeMin = 0, scanLatitudeMax = 0;     // degrees
    std::uint8_t topocentric = 0;           // 1 topocentric, 0 geocentric
    std::uint8_t refraction = 0;            // 1 refracted altitudes
    std::int16_t mapType = 0;               // 0 flat, 1 split flat, 2 split sphere
    char sunriseKind = 'A';                 // 'A' apparent, otherwise geometric ('T')
    std::int16_t temperature = 0;           // degrees Celsius
    std::int16_t pressure = 0;              // millibars
    std::uint8_t yallopMoment = 0;          // 0 sunset, 1 best time, 5 Sun 5 degrees down

    // Derived by updateSummerTime, not stored.
    std::uint8_t summerStartDay = 0, summerEndDay = 0;
    std::uint8_t summerTimeActive = 0;

    // Set by the factory defaults, not stored.
    std::int16_t starChartMaxMagnitude = 5;  // 1..7: the sky charts draw stars brighter than this
    Real48 skyZoomX = 1.0, skyZoomY = 1.0;   // 0.1..3.0: the local sky's scale across and up
    char skyFacing = 'N';                    // N, E, S or W: the local sky's horizon view
};

// The groups of factory values: the first group (default city, time mode,
// summer-time rule, monitor, map), what a session starts with beside the
// stored preferences, and the advanced group (criterion, scan, corrections).
void setFactoryGroup(Preferences& prefs);
void setSessionStart(Preferences& prefs);
void setAdvancedGroup(Preferences& prefs);
// Every preference as the three groups leave it.
Preferences factoryPreferences();

inline constexpr const char* preferencesFileName = "DEFAULTS.LV";
inline constexpr std::size_t preferencesRecordSize = 80;
using PreferencesRecord = std::array<std::uint8_t, preferencesRecordSize>;

// The weekday texts of the summer-time rules, numbered as the preference
// screen numbers them: "Day" (a fixed day of the month) 0, then "Sunday" 1
// to "Saturday" 7.
inline constexpr std::array<std::string_view, 8> ruleWeekdays{"Day",       "Sunday",   "Monday", "Tuesday",
                                                              "Wednesday", "Thursday", "Friday", "Saturday"};

// The record as stored, with the given year of writing.
PreferencesRecord encodePreferences(const Preferences& prefs, std::int16_t year);
// Copies every stored field of the record into prefs; values outside their
// ranges are replaced by the factory values.  False when there was one.
bool decodePreferences(std::span<const std::uint8_t, preferencesRecordSize> record, Preferences& prefs);

// Writes the record under the file's lock (see platform::FileLock), merged
// onto a whole file that another program saved since base, the record as
// it was read or last saved: each field as ours has it where that differs
// from base, else as the file now has it.
platform::WriteResult writePreferencesFile(const PreferencesRecord& ours, std::span<const std::uint8_t> base);
// The new file of the first run, under the file's lock, unless another
// program has made one since it was found missing, which then stays.
platform::WriteResult createPreferencesFile(const PreferencesRecord& record);

// The Yallop moment of its stored code (0, 1 or 5; any other is sunset),
// and the code of a moment.
YallopMoment yallopMomentOf(std::uint8_t stored);
std::uint8_t storedYallopMoment(YallopMoment moment);

// The options the core judges under, as the preferences give them, and
// the position model and the time mode among them.
ObservingOptions observingOptionsOf(const Preferences& prefs);
PositionModel positionModelOf(const Preferences& prefs);
TimeMode timeModeOf(const Preferences& prefs);
// The grid of the global scan.
ScanGrid scanGridOf(const Preferences& prefs);

}  // namespace lunovis
