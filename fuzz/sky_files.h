// What the three star files feed: the star chart, drawn whole and after a
// time step, and the local sky in both views, with every layer and label on.
#pragma once

#include <string_view>

#include "program.h"
#include "ui/graphics_screen.h"
#include "sky/local_sky.h"
#include "sky/star_chart.h"

namespace lunovis::fuzz {

// The star files are the input as the named one and empty files as the
// others (an empty catalogue holds no stars; it is there, so the other
// layers are drawn).
inline void drawSkiesWith(std::string_view fileName, Input input) {
    const InWorkDirectory here;
    for (const char* name : {"STARDATA.DAT", "BRIGHTST.DAT", "consteln.dat"}) writeFile(name, Input());
    writeFile(fileName, input);

    Program program;
    State& state = program.state;
    state.sky.showConstellations = 1;
    state.sky.showConstellationLabels = 1;
    state.prefs.starChartMaxMagnitude = 7;
    check(openGraphics(state), "graphics start");

    const SkyInstant before = computeSkyInstant(state);
    drawStarChart(state, before, std::nullopt);
    state.times.enteredHours = state.times.enteredHours + 1.0;
    refreshTimeScales(state);
    drawStarChart(state, computeSkyInstant(state), before);

    for (const int view : {1, -1}) {
        state.sky.skyView = static_cast<std::int16_t>(view);
        drawLocalSky(state, before, false);
    }
}

}  // namespace lunovis::fuzz
