// The crater overlay of the Moon close-up: a ring of dots around each crater
// of moonface.dat, and the names of the large ones.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/graphics.h"
#include "program/screen_records.h"

namespace lunovis {

struct State;

// The crater list, read from the working directory or the data directory.
inline constexpr const char* craterFileName = "moonface.dat";

// One ring of dots around a point of the lunar surface.  The ring has the
// angular radius size / scale radians on the Moon; latitude and longitude
// are relative to the centre of the disc, radians; rotation turns the
// picture (radians, anticlockwise).
struct SurfaceRing {
    int cx = 0, cy = 0;
    int radius = 0;  // of the disc, pixels
    double latitude = 0, longitude = 0;
    double size = 0, scale = 1;
    double rotation = 0;
    int colour = 0;
    std::string name;
    bool labelWanted = false;  // a ring of size above 200 then stores its label
};

// Dots the ring (8, 16, 32 or 64 dots by size: below 40, below 150, below
// 400, larger), then makes light red the current colour and stores the
// label when one is wanted.  A dot that would need a division by a
// vanishing cosine or radius ends the ring there, without a label.
void drawSurfaceRing(platform::Graphics& g, CraterLabels& labels, const SurfaceRing& ring);

// Writes the stored labels in the current colour, the largest crater's
// first, leaving out a label whose text would overlap one already written;
// keeps those written.
void drawCraterLabels(platform::Graphics& g, CraterLabels& labels);

// Reads moonface.dat and draws a black ring for every crater below 3000 km,
// at its place less the librations b (latitude) and l (longitude, radians),
// turned by rotation (q - P); the names of the craters above 200 km follow
// when the close-up's showCraterNames is 1.  A missing file is reported in
// yellow for 2 seconds at the top left, then covered.
void drawCraters(State& state, int cx, int cy, int radius, double librationLatitude, double librationLongitude,
                 double rotation);

}  // namespace lunovis
