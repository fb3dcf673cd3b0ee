// The screen as a picture: the text screen drawn with the 8 x 16 font in the
// PC colours, or the graphics screen through its palette, and PNG output.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "platform/console.h"
#include "platform/graphics.h"

namespace lunovis::platform {

class Machine;

struct Image {
    int width = 0, height = 0;
    std::vector<Rgb> pixels;  // row by row from the top-left corner
};

// 640 x 400: each cell is 8 x 16 pixels, the glyph in the text colour over
// the background colour.  The cursor is not drawn.
Image renderTextScreen(const Console& console);
// The whole graphics screen, pixel for pixel.
Image renderGraphics(const Graphics& graphics);
// What the machine shows: the graphics screen while it is open, else the text.
Image renderFrame(const Machine& machine);

// An 8-bit RGB PNG with no time stamp, so the same image gives the same
// bytes; nothing when the encoder fails.
std::optional<std::vector<std::uint8_t>> encodePng(const Image& image);
// The same written as an output (see writeOutputFile): false, with a
// message on standard error, when it cannot be.
bool writePng(const std::filesystem::path& path, const Image& image);

}  // namespace lunovis::platform
