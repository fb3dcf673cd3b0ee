// The page band of the summary tables (screen rows 7 to 13): the Moon and
// the Sun at the working instant (page 1), at sunset with the "New Moon
// Visibility" verdict (page 2) and with the Sun 5 degrees below the horizon
// (page 3); page 4 is the Hijri page.  The pages show the values of
// State::summary.
#pragma once

namespace lunovis {

struct State;

inline constexpr int summaryPageCount = 4;

// The page label "n of 4" in the separator line above the band, then the
// band as the current window, cleared.
void beginPage(State& state, int page);

// Each page ends with the summary key bar.
void showPageAtTime(State& state);
void showPageAtSunset(State& state);
void showPageSunMinus5(State& state);
// The page of that number (1 to 4).
void drawSummaryPage(State& state, int page);

}  // namespace lunovis
