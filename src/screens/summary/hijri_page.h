// Page 4 of the summary tables: the Hijri date of the working date at the
// current place, with the evening the month began.
#pragma once

namespace lunovis {

struct State;

// The page from State::summary, with the summary key bar.
void showHijriPage(State& state);

}  // namespace lunovis
