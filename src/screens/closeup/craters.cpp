/*
 * Overlays the craters of the data file on the close-up disc. drawCraters passes each crater to
 * drawSurfaceRing, which dots its outline in orthographic projection and may add a label to
 * state.craterLabels; drawCraterLabels then thins that shared list and writes what remains. The
 * names have to wait until the whole file has been read, because precedence goes by size and not
 * by file order.
 */
#include "closeup/craters.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <utility>
#include <vector>

#include "program/state.h"
#include "astro/coordinates.h"
#include "closeup/moonface_file.h"
#include "platform/files.h"
#include "base/calendar.h"

namespace lunovis {

namespace {

using platform::Colour;

constexpr double vanishing = 1E-10;
constexpr double labelSize = 200;         // km: larger craters get their names
constexpr double largestCrater = 3000;    // km: this and larger are not drawn
constexpr double moonDiameterKm = 3475;   // the scale of the crater rings

// Half the number of dots, since the caller steps through 2n of them: an 87 km crater gives 8, so
// 16 dots 22.5 degrees apart.
int dotSteps(double size) {
    if (size >= 400) return 32;
    if (size >= 150) return 16;
    if (size >= 40) return 8;
    return 4;
}

// A surface point seen on the disc: its screen position, or nothing when it
// falls on the centre of the projection.
std::optional<platform::Point> projected(const SurfaceRing& ring, double x, double y) {
    // rho takes the sign of x because arcSin covers only the right half of the disc; a negative
    // radius turns the point over to the left. Unrotated, x = -0.3 and y = 0.4 give rho = -0.5 and
    // an angle of -53.1 degrees, which lands at (-0.3, 0.4) again.
    double rho = std::sqrt(x * x + y * y);
    if (x < 0) rho = -rho;
    if (std::fabs(rho) < vanishing) return std::nullopt;
    const double a = arcSin(y / rho) - ring.rotation;
    const double r = ring.radius * rho;
    return platform::Point{ring.cx + static_cast<int>(RoundEven(r * std::cos(a))),
                           ring.cy - static_cast<int>(RoundEven(r * std::sin(a)))};
}

}  // namespace

void drawSurfaceRing(platform::Graphics& g, CraterLabels& labels, const SurfaceRing& ring) {
    const int n = dotSteps(ring.size);
    for (int i = 1; i <= 2 * n; ++i) {
        const double t = i * std::numbers::pi / n;
        // For craters this is diameter over diameter, which equals radius over radius and so the
        // angle in radians: 347.5 / 3475 = 0.1, about 5.7 degrees. The longitude offset below is
        // also divided by c, as meridians draw together towards the poles.
        const double latitude = ring.latitude + ring.size * std::sin(t) / ring.scale;
        const double c = std::cos(latitude);
        if (std::fabs(c) <= vanishing) return;
        const double longitude = ring.longitude + ring.size * std::cos(t) / (ring.scale * c);
        const auto dot = projected(ring, std::sin(longitude) * c, std::sin(latitude));
        if (!dot) return;
        g.putPixel(dot->x, dot->y, ring.colour);
    }
    g.setColor(Colour::LightRed);
    if (!ring.labelWanted || ring.size <= labelSize) return;
    const auto centre =
        projected(ring, std::cos(ring.latitude) * std::sin(ring.longitude), std::sin(ring.latitude));
    if (!centre) return;
    labels.entries.push_back({ring.name.substr(0, 20), static_cast<std::int16_t>(centre->x),
                              static_cast<std::int16_t>(centre->y), ring.size});
}

void drawCraterLabels(platform::Graphics& g, CraterLabels& labels) {
    struct Box {
        int left, top, right, bottom;
        bool meets(const Box& o) const { return left <= o.right && o.left <= right && top <= o.bottom && o.top <= bottom; }
    };
    std::vector<CraterLabel> candidates = std::move(labels.entries);
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const CraterLabel& a, const CraterLabel& b) { return a.size > b.size; });
    // A moved-from vector has no guaranteed contents, so it is emptied before the written labels
    // go back in.
    labels.entries.clear();
    std::vector<Box> written;
    for (CraterLabel& label : candidates) {
        // The edges are inclusive, hence the -1: a name 40 pixels wide at x = 100 covers 100 to
        // 139, and one starting at 140 does not meet it.
        const Box box{label.x, label.y, label.x + g.textWidth(label.name) - 1, label.y + g.textHeight(label.name) - 1};
        if (std::any_of(written.begin(), written.end(), [&](const Box& other) { return box.meets(other); })) continue;
        g.outTextXY(label.x, label.y, label.name);
        written.push_back(box);
        labels.entries.push_back(std::move(label));
    }
}

void drawCraters(State& state, int cx, int cy, int radius, double librationLatitude, double librationLongitude,
                 double rotation) {
    auto& g = state.machine.graphics;
    g.setColor(Colour::Black);
    state.craterLabels.entries.clear();
    const bool names = state.closeUp.showCraterNames == 1;
    const bool found =
        forEachCrater(platform::resolveDataFile(state.dataDirectory, craterFileName), [&](const CraterEntry& crater) {
            if (crater.diameter >= largestCrater) return;
            drawSurfaceRing(g, state.craterLabels,
                            {cx, cy, radius, crater.latitude * radiansPerDegree - librationLatitude,
                             crater.longitude * radiansPerDegree - librationLongitude, crater.diameter,
                             moonDiameterKm, rotation, Colour::Black, crater.name, names});
        });
    if (!found) {
        g.setColor(Colour::Yellow);
        g.outTextXY(10, 10, "Crater database not found...");
        state.machine.delay(2000);
        g.setColor(Colour::Black);
        g.setFillStyle(platform::FillStyle::Empty, Colour::Black);
        g.bar(9, 9, 300, 20);
        return;
    }
    if (names) drawCraterLabels(g, state.craterLabels);
}

}  // namespace lunovis
