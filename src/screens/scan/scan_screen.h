// Main-menu entry 5, the first crescent sighting over the whole globe: the
// date and the conjunction, the start-day prompt, the walk over the grid
// drawn on the map as it goes, and the map screen with the most easterly
// and the youngest sighting, their readouts, the map views and printing.
#pragma once

#include <cstdint>
#include <string>

#include "scan/scan_engine.h"
#include "scan/world_map.h"
#include "program/screen_records.h"

namespace lunovis {

struct State;

// The working date, and the date the next entry offers, move to the date of
// a day number (its 0h becomes the working day number).
void setWorkingDate(State& state, double dayNumber);
// The new moon (TD day number) of the working date's lunation.
double workingConjunction(const State& state);

// "12S 40W": the magnitudes of a grid place with the letter of the
// hemisphere, none at 0.
std::string placeText(int latitude, int longitude);

// The screen: the date, the scan, the map screen until SPACE or ESC; it
// returns in text mode.  ESC at the date or the start-day prompt, and a
// graphics screen that cannot start, return to the menu.
void runGlobalScan(State& state);

// The conjunction of the working date's lunation, the start-day prompt, the
// map and the walk, which writes scan.dat afresh.  False when ESC answered
// the prompt or graphics could not start.
[[nodiscard]] bool scanForFirstSighting(State& state);

// Plots every sighting of scan.dat on the current map (those of the last
// walk when scan.dat could not be written); nothing when it cannot be read.
void replotScanFile(State& state);

// One section of the panel around the map: 1 the header with the new moon
// (and, on the split maps, the criterion chart), 2 the evening scanned, 3
// the footer with the sightings and the readout; then, withLegend, the
// criterion legend.
void drawScanPanel(State& state, int section, bool withLegend);

}  // namespace lunovis
