// The print dialog of the graphics screens and the screen dumps for Epson
// dot-matrix and HP PCL printers.
#pragma once

#include "platform/printer.h"

namespace lunovis {

struct UiContext;

// The print prompt in the bottom strip, until SPACE or ESC.  With printNow
// the printer questions are asked at once.
void printDialog(UiContext& state, bool printNow);
// Whether the printer port reports ready (status 90h).
bool printerReady(UiContext& state);

// During a dump a waiting key is read after each data byte is assembled;
// ESC stops the dump before that byte is sent.  The bytes sent so far are
// handed to the printer either way.
struct DumpResult {
    platform::PrintOutcome outcome;  // what became of the job
    bool stoppedByEsc;
};

// The whole graphics screen as Epson bit-image bands of density mode m:
// orientation 0 portrait, 1 landscape (turned a quarter turn).
DumpResult dumpEpson(UiContext& state, int densityMode, int orientation);
// The whole graphics screen as PCL raster rows: 0 portrait, 1 landscape.
DumpResult dumpHP(UiContext& state, int orientation);

}  // namespace lunovis
