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

// The whole graphics screen as Epson bit-image bands of density mode m:
// orientation 0 portrait, 1 landscape (turned a quarter turn); what became
// of the job.
platform::PrintOutcome dumpEpson(UiContext& state, int densityMode, int orientation);
// The whole graphics screen as PCL raster rows: 0 portrait, 1 landscape.
platform::PrintOutcome dumpHP(UiContext& state, int orientation);
// During a dump a waiting key is read after each data byte is assembled;
// ESC stops the dump before that byte is sent and sets dumpAborted.

}  // namespace lunovis
