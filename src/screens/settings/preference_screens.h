// The preferences screen (main-menu entry 8: default city, time mode,
// summer-time rule, monitor, map type) and the advanced options screen
// (entry 9: criterion and its parameters, scan grid, corrections, sunset
// kind, atmosphere).  Each shows its settings in a panel; SPACE walks through
// one question per setting, storing every answer at once, D restores the
// screen's factory group, ESC leaves; both end with the save dialog.
#pragma once

#include <string>
#include <string_view>

namespace lunovis {

struct State;

// "last ", "first ", "second ", "third ", "fourth " for 0-4; "" otherwise.
std::string_view ordinalWord(int ordinal);
// "Day" 0, "Sunday" 1, ..., "Saturday" 7; any other text counts as Sunday (1),
// the factory weekday.
int weekdayNumber(std::string_view weekday);
// The inverse of weekdayNumber; outside 0-7 the factory "Sunday".
std::string_view weekdayFieldText(int number);
// A summer-time boundary as the screens show it: "fourth Sunday", "Day 15".
std::string summerRuleText(std::string_view weekday, int ordinal);

void runPreferencesScreen(State& state);
void runAdvancedScreen(State& state);

}  // namespace lunovis
