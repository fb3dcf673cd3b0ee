// The preferences file DEFAULTS.LV, the factory defaults and the summer-time
// rule.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "astro/site.h"

namespace lunovis {

struct State;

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

void applyFactoryDefaults(State& state);
void applyAdvancedDefaults(State& state);
// Start-up: clock into the working moment, defaults, then read or create the file.
void loadPreferences(State& state);
// The "SAVE THESE DEFAULTS TO DISK (Y/N) ? " dialog and the write.
void savePreferences(State& state);

int daysInMonth(const State& state, int month);  // in the working year
// Day of the month in the working year named by a summer-time rule field.
int ruleDay(const State& state, const std::string& weekday, int ordinal, int month);
void updateSummerTime(State& state, int month);

}  // namespace lunovis
