/*
 * Checks star shapes, the maximum-magnitude setting and the date and clock texts of the sky
 * screens by direct calls, without running a whole chart. Shapes are read back from a graphics
 * screen and compared as sets of pixel offsets. The magnitude limit is changed through the
 * preferences in the program state, once by key and once by prompt.
 */
#include "sky/sky_view.h"

#include <set>
#include <utility>

#include <gtest/gtest.h>

#include "program/state.h"
#include "support/rig.h"

namespace lunovis {
namespace {

using Pixel = std::pair<int, int>;

// The pixels plotStar sets around (20, 20), relative to it.
std::set<Pixel> starPixels(double magnitude, char marker) {
    platform::Graphics g;
    int driverNumber = platform::driver::Detect, modeNumber = 0;
    g.initGraph(driverNumber, modeNumber);
    // The longest ray reaches 3 pixels, so with the centre at 20 a stray pixel well outside the
    // shape still lands in the scanned square and spoils the comparison.
    plotStar(g, 20, 20, magnitude, marker, platform::LightGrey);
    std::set<Pixel> set;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            const int colour = g.getPixel(x, y);
            if (colour == 0) continue;
            EXPECT_EQ(colour, platform::LightGrey);
            set.insert({x - 20, y - 20});
        }
    return set;
}

TEST(PlotStar, SizesByMagnitudeAndTheRayMarker) {
    const std::set<Pixel> dot{{0, 0}};
    const std::set<Pixel> plus{{0, 0}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    std::set<Pixel> block = plus;
    block.insert({{1, 1}, {1, -1}, {-1, 1}, {-1, -1}});
    // Rays begin two pixels out, so they do not overlap the plus or the block; around a dot they
    // leave a gap at distance 1.
    const std::set<Pixel> rays{{0, 2}, {0, 3}, {0, -2}, {0, -3}, {2, 0}, {3, 0}, {-2, 0}, {-3, 0}};
    const auto with = [](std::set<Pixel> a, const std::set<Pixel>& b) {
        a.insert(b.begin(), b.end());
        return a;
    };
    struct Case {
        double magnitude;
        char marker;
        std::set<Pixel> pixels;
    };
    // Smaller numbers are brighter, and each limit belongs to the fainter shape: 4.0 is still a
    // dot but 3.99 a plus, 2.0 a plus but 1.99 a block, 1.0 a block but 0.99 gains rays.
    const Case cases[] = {
        {6.5, ' ', dot},   {4.0, ' ', dot},   {3.99, ' ', plus},          {2.0, ' ', plus},
        {1.99, ' ', block}, {1.0, ' ', block}, {0.99, ' ', with(block, rays)}, {-1.46, ' ', with(block, rays)},
        // A "-" star of magnitude 5: one pixel with its eight rays.
        {5.0, '-', with(dot, rays)}, {3.0, '-', with(plus, rays)},
    };
    for (const Case& c : cases) EXPECT_EQ(starPixels(c.magnitude, c.marker), c.pixels) << c.magnitude << c.marker;
}

TEST(MaxMagnitude, MAndLowerCaseMStayWithinOneToSeven) {
    test::Rig rig;
    std::int16_t& maximum = rig.state.prefs.starChartMaxMagnitude;
    maximum = 1;
    // Six steps lead from 1 to 7. The result tells whether the key was recognised, so it stays
    // true even at the limit.
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(changeMaxMagnitude(rig.state, {false, 'M'}));
    EXPECT_EQ(maximum, 7);
    EXPECT_TRUE(changeMaxMagnitude(rig.state, {false, 'M'}));  // a seventh changes nothing
    EXPECT_EQ(maximum, 7);
    for (int i = 0; i < 8; ++i) changeMaxMagnitude(rig.state, {false, 'm'});
    EXPECT_EQ(maximum, 1);
    EXPECT_FALSE(changeMaxMagnitude(rig.state, {false, 'N'}));
    EXPECT_FALSE(changeMaxMagnitude(rig.state, {true, 'M'}));  // an extended code that happens to be "M"
    EXPECT_EQ(maximum, 1);
}

TEST(MaxMagnitude, ThePromptOffersTheCurrentValue) {
    test::Rig rig("9{ENTER}3{ENTER}");
    rig.state.prefs.starChartMaxMagnitude = 5;
    askMaxMagnitude(rig.state);
    EXPECT_EQ(rig.state.prefs.starChartMaxMagnitude, 3);
    EXPECT_EQ(rig.row(8), "The star data is from the Yale Bright Star Database");
    EXPECT_EQ(rig.row(9), "and contains stars down to 7th magnitude.");
    EXPECT_EQ(rig.row(10), "");
    EXPECT_EQ(rig.row(11), "ENTER MAXIMUM MAGNITUDE OF STAR TO BE PLOTTED (1-7)?  3");
    // 9 was refused; the valid answer cleared the box and the warning.
    EXPECT_EQ(rig.row(2), "");

    // With no keys the prompt throws EndOfInput while it waits, which leaves its box on the screen
    // to be read.
    test::Rig shown("");
    shown.state.prefs.starChartMaxMagnitude = 6;
    EXPECT_THROW(askMaxMagnitude(shown.state), platform::EndOfInput);
    // The literal is split because C is a hex digit and would otherwise be taken into the escape
    // before it.
    EXPECT_EQ(test::textAt(shown.machine.console, 1, 2, 30), "\xb0" "Current Maximum Magnitude = 6");
    EXPECT_EQ(test::textAt(shown.machine.console, 1, 3, 53), "\xb0" "Press ENTER to accept or type new maximum magnitude\xb0");
    // The high four bits of a text attribute hold the background.
    EXPECT_EQ(shown.machine.console.cell(2, 2).attr >> 4, platform::Cyan);

    test::Rig kept("{ENTER}");
    kept.state.prefs.starChartMaxMagnitude = 6;
    askMaxMagnitude(kept.state);
    EXPECT_EQ(kept.state.prefs.starChartMaxMagnitude, 6);
}

TEST(SkyTexts, DateAndClockOfTheMomentShown) {
    test::Rig rig;
    WorkingDateTime& w = rig.state.working;
    w.defaultDay = 5;
    w.defaultMonth = 3;
    w.defaultYear = 2026;
    w.defaultHour = 18;
    w.defaultMinute = 5;
    w.defaultSecond = 0;
    EXPECT_EQ(skyDateText(rig.state), "5 Mar 2026");
    EXPECT_EQ(skyClockText(rig.state), "18h 5m 0s LT");
    rig.state.prefs.summerTimeActive = 1;
    EXPECT_EQ(skyClockText(rig.state), "18h 5m 0s * LT");
    // Summer time is switched off first, so the last text shows the effect of timeMode alone.
    rig.state.prefs.summerTimeActive = 0;
    rig.state.prefs.timeMode = 1;
    EXPECT_EQ(skyClockText(rig.state), "18h 5m 0s UT");
}

}  // namespace
}  // namespace lunovis
