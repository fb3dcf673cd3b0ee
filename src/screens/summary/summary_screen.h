// The summary tables, main-menu entry 1: the place and moment are asked
// for, every value is computed, and the header is shown with one of four
// pages; single keys turn the page or step the moment and recompute.
#pragma once

namespace lunovis {

struct State;

// The driver: the place and date dialogs, then the compute, display and
// step loop until ESC or SPACE.
void runSummary(State& state);

// The header and the page from State::summary.
void drawSummaryScreen(State& state, int page);

// Draws the header and the current page from State::summary, then reads
// keys: ENTER turns the page, "h", "H" or F1 shows the information screen,
// other keys redraw the page.  Returns the key that leaves: ESC, SPACE,
// "+" ("=" counts as "+"), "-", or the extended code of Home, End, PgUp,
// PgDn, Ins or Del.
int drawSummaryHeader(State& state, int& page);

}  // namespace lunovis
