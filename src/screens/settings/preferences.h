// The preferences at start-up and on saving: the factory defaults of the
// program's state, reading or creating DEFAULTS.LV with its warnings, the
// save dialog, and the summer-time rule of the working year.
#pragma once

#include <string>

#include "settings/preferences_file.h"

namespace lunovis {

struct State;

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
