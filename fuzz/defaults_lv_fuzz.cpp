// DEFAULTS.LV: the start-up read, the summer-time rule of every month, both
// preference screens and the criterion chart and legend of the global scan
// drawn with what was read, and the record written back.
#include "fuzz.h"

#include <algorithm>

#include "platform/files.h"
#include "scan/criterion_chart.h"
#include "scan/world_map.h"
#include "ui/graphics_screen.h"
#include "settings/preference_screens.h"
#include "settings/preferences.h"

namespace {

using namespace lunovis;

// Draws a screen up to its first key read.
template <typename Screen>
void showUntilFirstKey(Screen screen, Preferences prefs) {
    fuzz::Program program;
    program.state.prefs = std::move(prefs);
    try {
        screen(program.state);
    } catch (const platform::EndOfInput&) {
    }
}

}  // namespace

LUNOVIS_FUZZ_TARGET(defaults_lv) {
    const fuzz::InWorkDirectory here;
    fuzz::writeFile(preferencesFileName, input);
    fuzz::Program program;
    State& state = program.state;
    loadPreferences(state);
    const Preferences& p = state.prefs;

    // What is read is either the factory value or within its range.
    fuzz::check(p.criterion <= 12 && p.timeMode <= 1 && p.mapType >= 0 && p.mapType <= 2, "criterion, time or map");
    fuzz::check(p.yallopMoment == 0 || p.yallopMoment == 1 || p.yallopMoment == 5, "yallop moment");
    fuzz::check(p.summerStartMonth >= 1 && p.summerStartMonth <= 12 && p.summerEndMonth >= 1 && p.summerEndMonth <= 12,
                "summer months");
    fuzz::check(p.scanLongitudeStep >= 1 && p.scanLongitudeStep <= 5 && p.scanLatitudeStep >= 1 && p.scanLatitudeStep <= 5,
                "scan steps");
    fuzz::check(p.scanLatitudeMin >= -90 && p.scanLatitudeMin <= -30 && p.scanLatitudeMax >= 30 && p.scanLatitudeMax <= 90,
                "scan limits");

    for (int month = 1; month <= 12; ++month) {
        for (const int day : {1, 15, 28, 31}) {
            state.working.month = static_cast<std::int16_t>(month);
            state.working.day = static_cast<std::int16_t>(day);
            updateSummerTime(state, month);
            fuzz::check(p.summerTimeActive <= 1, "summer time flag");
            fuzz::check(p.summerStartDay <= 31 && p.summerEndDay <= 31, "summer-time days");
        }
    }

    showUntilFirstKey(runPreferencesScreen, p);
    showUntilFirstKey(runAdvancedScreen, p);

    fuzz::check(openGraphics(state), "graphics start");
    const std::int16_t readMapType = p.mapType;
    for (const int mapType : {fullFlatMap, splitFlatMap}) {
        state.prefs.mapType = static_cast<std::int16_t>(mapType);
        drawCriterionChart(state, 465, 120, 145, 90, p.criterion, p.rgoChartAltitude);
        drawCriterionLegend(state, p.criterion, p.rgoChartAltitude, p.rgoMaxRelAzimuth);
    }
    state.prefs.mapType = readMapType;

    // Written back, the record reads as the same settings.
    const PreferencesRecord written = encodePreferences(p, 2026);
    Preferences again = p;
    decodePreferences(written, again);
    fuzz::check(encodePreferences(again, 2026) == written, "the record written back reads differently");
}
