// Boxes, menu bars and waits of the text screens.
#pragma once

#include <optional>
#include <string_view>

#include "platform/console.h"

namespace lunovis {

struct UiContext;

// A framed box of light-shade cells covering columns left..left+width and
// rows top..top+height; the letter picks the background ("c" cyan,
// "m" magenta, "r" light red, "g" green, others keep the current one).
// Leaves the full-screen window in force.
void drawBox(UiContext& state, int left, int top, int width, int height, char colourLetter);
// A box that looks raised: a black area two columns wider and one row deeper
// is cleared first, and the box drawn over its upper-left part leaves a
// shadow on the right and below.
void drawRaisedBox(UiContext& state, int left, int top, int width, int height, char colourLetter);
// Sets the colours of one menu entry and writes width blanks in them.
void drawMenuBar(UiContext& state, int selected, int index, int width);
// The boxed heading of the menus: programme name, version and credit line,
// then the banner between two rules (on its own background when given),
// with the text window left at columns 18-65, rows 4 to windowBottom.
void drawMenuHeading(UiContext& state, int windowBottom, std::string_view banner,
                     std::optional<platform::Colour> bannerBackground);
// Reads keys until SPACE or ESC; false when it was ESC.
bool waitForSpace(UiContext& state);
// Blanks n columns of each of the first rows of the current window.
void clearTopLines(UiContext& state, int rows, int columns);
// Clears from the cursor to the end of the screen and puts the cursor back.
void clearToScreenEnd(UiContext& state);
// Reads one key press as a character code; an extended key is read whole
// and gives 0, so that its code is never taken for a character.
int readCharacterKey(UiContext& state);

}  // namespace lunovis
