#include "closeup/craters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <numbers>
#include <string>

#include "base/calendar.h"
#include "support/data_files.h"
#include "support/graphics_rig.h"

namespace lunovis {
namespace {

using platform::Graphics;

constexpr double pi = std::numbers::pi;

std::size_t countOf(const std::vector<std::uint8_t>& pixels, int colour) {
    return static_cast<std::size_t>(std::count(pixels.begin(), pixels.end(), colour));
}

// A line of moonface.dat in its fixed columns.
std::string craterLine(const std::string& name, double latitude, char ns, double longitude, char ew,
                       double diameter) {
    char line[128];
    std::snprintf(line, sizeof line, "   %-24s    %5.2f  %c    %5.2f  %c    %6.1f\n", name.c_str(), latitude, ns,
                  longitude, ew, diameter);
    return line;
}

// A ring in white at the centre of a disc large enough for every dot to
// land on a pixel of its own.
SurfaceRing wideRing(double size) {
    SurfaceRing ring;
    ring.cx = 320;
    ring.cy = 240;
    ring.radius = 600;
    ring.size = size;
    ring.scale = size / 0.3;
    ring.colour = platform::White;
    return ring;
}

TEST(DrawSurfaceRing, DotCountsBySize) {
    const struct {
        double size;
        std::size_t dots;
    } cases[] = {{0.5, 8}, {39, 8}, {40, 16}, {149.9, 16}, {150, 32}, {399, 32}, {400, 64}, {2999, 64}};
    for (const auto& c : cases) {
        Graphics g = Graphics();
        int driverNumber = platform::driver::Detect, modeNumber = 0;
        g.initGraph(driverNumber, modeNumber);
        CraterLabels labels;
        drawSurfaceRing(g, labels, wideRing(c.size));
        EXPECT_EQ(countOf(g.pixels(), platform::White), c.dots) << c.size;
        EXPECT_EQ(g.getColor(), platform::LightRed) << c.size;
    }
}

TEST(DrawSurfaceRing, LabelsOfLargeCratersOnly) {
    const struct {
        double size;
        bool wanted;
        const char* name;
        int count;
        const char* stored;
    } cases[] = {
        {200, true, "Exactly Two Hundred", 0, ""},
        {201, true, "Just Over", 1, "Just Over"},
        {201, false, "Not Wanted", 0, ""},
        {500, true, "Mare Of A Very Long Name", 1, "Mare Of A Very Long "},  // cut to 20 characters
    };
    for (const auto& c : cases) {
        Graphics g;
        CraterLabels labels;
        SurfaceRing ring = wideRing(c.size);
        ring.radius = 100;
        ring.scale = 3475;
        ring.latitude = 0.2;
        ring.longitude = -0.3;
        ring.labelWanted = c.wanted;
        ring.name = c.name;
        drawSurfaceRing(g, labels, ring);
        ASSERT_EQ(labels.entries.size(), static_cast<std::size_t>(c.count)) << c.name;
        if (c.count == 0) continue;
        EXPECT_EQ(labels.entries[0].name, c.stored);
        // The projected centre: x = R cos(lat) sin(lon), y = R sin(lat).
        EXPECT_EQ(labels.entries[0].x, 320 + RoundEven(100 * std::cos(0.2) * std::sin(-0.3)));
        EXPECT_EQ(labels.entries[0].y, 240 - RoundEven(100 * std::sin(0.2)));
        EXPECT_EQ(labels.entries[0].size, c.size);
    }
}

TEST(DrawSurfaceRing, EveryLargeCraterStoresItsLabel) {
    Graphics g;
    CraterLabels labels;
    for (int i = 0; i < 25; ++i) {
        SurfaceRing ring = wideRing(250);
        ring.name = "Crater " + std::to_string(i);
        ring.longitude = 0.01 * (i + 1);
        ring.labelWanted = true;
        drawSurfaceRing(g, labels, ring);
    }
    ASSERT_EQ(labels.entries.size(), 25u);
    EXPECT_EQ(labels.entries[24].name, "Crater 24");
}

TEST(DrawSurfaceRing, AVanishingCosineEndsTheRing) {
    // The ring reaches the pole at its sixteenth dot: fifteen dots, no label,
    // and the colour stays as it was.
    Graphics g;
    int driverNumber = platform::driver::Detect, modeNumber = 0;
    g.initGraph(driverNumber, modeNumber);
    g.setColor(platform::Yellow);
    CraterLabels labels;
    SurfaceRing ring = wideRing(400);
    ring.radius = 100;
    ring.latitude = pi / 2 - 0.3;
    ring.labelWanted = true;
    drawSurfaceRing(g, labels, ring);
    EXPECT_GT(countOf(g.pixels(), platform::White), 0u);
    EXPECT_LE(countOf(g.pixels(), platform::White), 15u);
    EXPECT_TRUE(labels.entries.empty());
    EXPECT_EQ(g.getColor(), platform::Yellow);
}

// The largest crater's label first; a label that would overlap one already
// written is left out, whatever the order the craters came in.
TEST(DrawCraterLabels, LargestFirstAndNoneOverAnother) {
    Graphics g;
    int driverNumber = platform::driver::Detect, modeNumber = 0;
    g.initGraph(driverNumber, modeNumber);
    CraterLabels labels;
    labels.entries = {{"Tycho", 100, 50, 85},  {"Plato", 200, 60, 101}, {"Small", 110, 49, 50},
                      {"Big", 130, 43, 900},   {"Touching", 140, 60, 20}, {"Apart", 100, 58, 10}};
    g.setColor(platform::LightRed);
    drawCraterLabels(g, labels);
    Graphics expected = g;
    expected.clearDevice();
    std::vector<std::string> written;
    for (const CraterLabel& label : labels.entries) {
        expected.outTextXY(label.x, label.y, label.name);
        written.push_back(label.name);
    }
    // Big covers Tycho's row; Small and Touching meet Big or Plato.
    EXPECT_EQ(written, (std::vector<std::string>{"Big", "Plato", "Apart"}));
    EXPECT_EQ(g.pixels(), expected.pixels());
}

// The crater drawing of a close-up on a white screen, the disc of radius 100
// at (320, 240).
struct CraterRig : test::Rig {
    CraterRig() {
        graphics = &test::openDetected(*this);
        graphics->setFillStyle(platform::FillStyle::Solid, platform::White);
        graphics->bar(0, 0, graphics->getMaxX(), graphics->getMaxY());
    }
    void draw(double b = 0, double l = 0, double rotation = 0) { drawCraters(state, 320, 240, 100, b, l, rotation); }
    std::size_t black() const { return countOf(graphics->pixels(), platform::Black); }
    std::size_t lightRed() const { return countOf(graphics->pixels(), platform::LightRed); }
    test::ScratchDirectory dir;
    Graphics* graphics;
};

TEST(DrawCraters, MissingFileIsReportedThenCovered) {
    CraterRig rig;
    rig.state.closeUp.showCraterNames = 1;
    rig.state.craterLabels.entries.resize(5);
    rig.draw();
    ASSERT_EQ(rig.frontend.waits.size(), 1u);
    const test::Wait& wait = rig.frontend.waits[0];
    EXPECT_EQ(wait.milliseconds, 2000);
    Graphics message = *rig.graphics;
    message.setFillStyle(platform::FillStyle::Solid, platform::White);
    message.bar(0, 0, message.getMaxX(), message.getMaxY());
    message.setColor(platform::Yellow);
    message.outTextXY(10, 10, "Crater database not found...");
    EXPECT_EQ(wait.graphics, message.pixels());
    // Afterwards a black bar from (9, 9) to (300, 20) is all that is left.
    EXPECT_EQ(rig.black(), std::size_t{292 * 12});
    EXPECT_EQ(rig.graphics->getPixel(9, 9), platform::Black);
    EXPECT_EQ(rig.graphics->getPixel(300, 20), platform::Black);
    EXPECT_TRUE(rig.state.craterLabels.entries.empty());
}

TEST(DrawCraters, DrawsTheCratersBelow3000Km) {
    CraterRig rig;
    test::writeFile("moonface.dat", craterLine("Big", 10, 'N', 10, 'E', 2999.9));
    rig.draw();
    EXPECT_GT(rig.black(), 0u);
    EXPECT_TRUE(rig.frontend.waits.empty());

    CraterRig skipped;
    test::writeFile("moonface.dat", craterLine("Too Big", 10, 'N', 10, 'E', 3000));
    skipped.draw();
    EXPECT_EQ(skipped.black(), 0u);
}

TEST(DrawCraters, PlaceLessTheLibrationsAndTurned) {
    // A crater of 1 km is one dot at its place: 30 degrees south and east,
    // seen with librations of 10 degrees in latitude and 20 in longitude, and
    // then turned a quarter anticlockwise.
    CraterRig rig;
    test::writeFile("moonface.dat", craterLine("Dot", 30, 'S', 30, 'E', 1));
    const double degree = pi / 180;
    rig.draw(10 * degree, 20 * degree, -pi / 2);
    const double lat = -40 * degree, lon = 10 * degree;
    const double x = 100 * std::cos(lat) * std::sin(lon), y = 100 * std::sin(lat);
    EXPECT_EQ(rig.graphics->getPixel(320 - static_cast<int>(RoundEven(y)), 240 - static_cast<int>(RoundEven(x))),
              platform::Black);
}

TEST(DrawCraters, NamesOnlyWhenAskedFor) {
    // Five craters 30 degrees apart down the meridian of 10 E, and a small one.
    std::string file;
    for (int i = 0; i < 5; ++i)
        file += craterLine("Crater " + std::to_string(i), std::abs(30 * (i - 2)), i < 2 ? 'N' : 'S', 10, 'E', 250 + i);
    file += craterLine("Small", 5, 'S', 5, 'E', 150);
    for (const int names : {-1, 1}) {
        CraterRig rig;
        test::writeFile("moonface.dat", file);
        rig.state.closeUp.showCraterNames = static_cast<std::int8_t>(names);
        rig.draw();
        if (names == 1) {
            ASSERT_EQ(rig.state.craterLabels.entries.size(), 5u);
            // The largest first, the name as read: squeezed, its last two blanks kept.
            EXPECT_EQ(rig.state.craterLabels.entries[0].name, "Crater 4  ");
            EXPECT_EQ(rig.state.craterLabels.entries[4].name, "Crater 0  ");
            EXPECT_GT(rig.lightRed(), 0u);
        } else {
            EXPECT_TRUE(rig.state.craterLabels.entries.empty());
            EXPECT_EQ(rig.lightRed(), 0u);
        }
    }
}

}  // namespace
}  // namespace lunovis
