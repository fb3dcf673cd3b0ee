// The screen as a picture: the text screen drawn with the 8 x 16 font in the
// PC colours, or the graphics screen through its palette, and PNG output.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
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

// What a PNG says of itself: text chunks, each a keyword and its text in
// UTF-8 (written as tEXt when the text is ASCII, else as iTXt), and the
// physical size of its pixels.
struct PngMetadata {
    std::vector<std::pair<std::string, std::string>> text;
    unsigned pixelsPerMetre = 0;  // both ways; 0: not said
};
// An 8-bit RGB PNG with no time stamp, so the same image gives the same
// bytes; nothing when the encoder fails.
std::optional<std::vector<std::uint8_t>> encodePng(const Image& image, const PngMetadata& metadata = {});
// The same written as an output (see writeOutputFile): false, with a
// message on standard error, when it cannot be.
bool writePng(const std::filesystem::path& path, const Image& image);

}  // namespace lunovis::platform
