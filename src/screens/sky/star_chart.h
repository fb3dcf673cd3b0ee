// The star chart: declination against right ascension for the band from
// -50 to +50 degrees, with the catalogue stars, the constellation figures,
// the named bright stars, the Sun's yearly path, the Sun and the Moon with
// its phase for the working instant.
#pragma once

#include <optional>

#include "platform/graphics.h"
#include "sky/sky_view.h"

namespace lunovis {

struct State;

// The chart area: W = maximum x - 45 pixels across, H = maximum y - 60 down.
struct ChartArea {
    int width = 0, height = 0;
    static ChartArea of(const platform::Graphics& g);
    // Right ascension (hours) grows to the left from the right end, x = W at
    // 0h; declination +50 is at the top and -50 at y = H.
    platform::Point position(double rightAscension, double declination) const;
};

// One drawing of the chart.  Without a previous instant the whole screen is
// drawn; after a time step only the old Moon and Sun are erased and the
// catalogue stars within an hour of them drawn again, then the layers above
// them.  False when STARDATA.DAT is missing (after its message).  Without
// the key bar the bottom line stays empty.
bool drawStarChart(State& state, const SkyInstant& instant, const std::optional<SkyInstant>& previous,
                   bool withKeyBar = true);

// Main-menu entry 2: asks for the place, the moment and the maximum
// magnitude, then shows the chart until SPACE or ESC and returns in text mode.
void runStarChart(State& state);

}  // namespace lunovis
