// Every value the summary tables show, computed in one go from the working
// instant, the place and the preferences: the header and the four pages.
// Drawing (summary_screen, summary_pages, hijri_page) only formats these.
#pragma once

#include <optional>

#include "astro/appearance.h"
#include "astro/magnetic.h"
#include "astro/moon.h"
#include "astro/phases.h"
#include "astro/riseset.h"
#include "hijri/hijri.h"
#include "visibility/sighting.h"
#include "program/screen_records.h"

namespace lunovis {

struct State;

// The values for the working instant as refreshTimeScales left it.
SummaryValues computeSummary(const State& state);

// A time in the display time scale: the UT in UT mode, the zone time plus
// the summer hour in local-time mode.
double displayTime(const State& state, double universalTime, double zoneTime);

}  // namespace lunovis
