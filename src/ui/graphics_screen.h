// Entering graphics mode, the one-line key help of the screens and the pixel
// marker of the maps and charts.
#pragma once

#include <string_view>

namespace lunovis {

struct UiContext;

// Registers the drivers built into the program (Hercules, CGA, EGA-VGA and
// the 256-colour SVGA256); a failure is reported on the console.
void registerGraphicsDrivers(UiContext& state);
// Enters graphics mode: the 256-colour driver in 640 x 480 for the first
// argument "s" or "S", in 800 x 600 for "h" or "H", detection otherwise.  On
// failure shows a warning box on the text screen and returns false.
[[nodiscard]] bool openGraphics(UiContext& state);

// The text-mode key line of the summary pages, on row 24.
void drawSummaryKeyBar(UiContext& state);
// The key lines in the bottom strip of the graphics screens.
void drawSkyKeyBar(UiContext& state, bool clearOnly, bool withArrows);
void drawCloseUpKeyBar(UiContext& state);
void drawScanKeyBar(UiContext& state, int mapType);
// The viewport of the bottom strip (the last 11 pixel rows), clipped.
void setBottomStrip(UiContext& state);
// Clears the bottom strip and writes the text in light grey from its corner.
void drawKeyBar(UiContext& state, std::string_view text);

// Sets the pixel and, by size: 1 a 3 x 3 square, 2 a plus sign, 3 a vertical
// bar of three pixels, any other size the pixel alone.
void plotMarker(UiContext& state, int x, int y, int colour, int size);

}  // namespace lunovis
