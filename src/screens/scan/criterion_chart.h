// The explanation of the visibility criterion beside the scan's map: a small
// chart of the criterion's boundary in the plane of the two quantities it
// compares, and the legend with the criterion's name, its subject and, on
// the split-screen maps, how to read the chart and the map's symbols.
#pragma once

#include "base/real48.h"
#include "visibility/criteria.h"

namespace lunovis {

struct State;

// Where the split-screen panel puts the criterion's title and subject, its
// chart and the notes below it, for a screen of maxY + 1 lines: as always on
// screens of 480 lines and more; on shorter ones the chart shrinks so that
// the notes end above the "Scan terminated" line and the age legend; on a
// screen of 200 lines, with no room for a chart, only the title and subject
// are shown.
struct SplitPanelLayout {
    int titleY = 90;  // the subject line 10 below
    bool chart = true;  // and the notes
    int chartTop = 120, chartHeight = 90;
    int notesY = 240;  // the notes' offsets count from here
};
SplitPanelLayout splitPanelLayout(int maxY);

// The chart in the frame from (left, top) to (left + width, top + height):
// axes with their ranges, ticks and titles, and the boundary lines and
// curves, which may run outside the frame.  Nothing for criterion 0 and for
// numbers above 12.  chartAltitude marks the RGO 67 optimum.
void drawCriterionChart(State& state, int left, int top, int width, int height, Criterion criterion,
                        Real48 chartAltitude);

// The title line (full-screen map) or the split-screen legend of the
// criterion for the current map type; nothing for numbers above 12.
void drawCriterionLegend(State& state, Criterion criterion, Real48 chartAltitude, Real48 maxRelAzimuth);

}  // namespace lunovis
