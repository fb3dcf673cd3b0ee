#include "ui/graphics_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <utility>

#include "ui/format.h"
#include "support/graphics_rig.h"

namespace lunovis {
namespace {

using platform::Adapter;
using test::Rig;

TEST(OpenGraphics, ArgumentPicksTheDriverAndMode) {
    struct Case {
        Adapter adapter;
        const char* argument;
        int width, height, colours;
    };
    const Case cases[] = {
        {Adapter::Vga, "S", 640, 480, 256},      {Adapter::Vga, "s", 640, 480, 256},
        {Adapter::Vga, "h", 800, 600, 256},      {Adapter::Vga, "H", 800, 600, 256},
        {Adapter::Vga, "x", 640, 480, 16},       {Adapter::Vga, "", 640, 480, 16},
        {Adapter::Vga, "sh", 640, 480, 16},      {Adapter::Ega, "", 640, 350, 16},
        {Adapter::Cga, "q", 640, 200, 2},        {Adapter::Hercules, "", 720, 348, 2},
    };
    for (const auto& c : cases) {
        Rig rig("", test::testMoment(), c.adapter);
        rig.state.firstArgument = c.argument;
        EXPECT_TRUE(openGraphics(rig.state)) << c.argument;
        const auto& g = rig.machine.graphics;
        EXPECT_TRUE(g.isOpen()) << c.argument;
        EXPECT_EQ(g.width(), c.width) << c.argument;
        EXPECT_EQ(g.height(), c.height) << c.argument;
        EXPECT_EQ(g.maxColor() + 1, c.colours) << c.argument;
    }
}

TEST(OpenGraphics, FailureShowsTheWarningBoxAndIsReported) {
    struct Case {
        Adapter adapter;
        const char* argument;
    };
    for (const Case c : {Case{Adapter::Ega, "S"}, Case{Adapter::Hercules, "h"}, Case{Adapter::Cga, "H"}}) {
        Rig rig("", test::testMoment(), c.adapter);
        rig.state.firstArgument = c.argument;
        EXPECT_FALSE(openGraphics(rig.state));
        const auto& con = rig.machine.console;
        EXPECT_FALSE(rig.machine.graphics.isOpen());
        EXPECT_EQ(test::textAt(con, 15, 2, 25), "WARNING: Graphics Error !");
        EXPECT_EQ(test::textAt(con, 2, 3, 30), "Graphics hardware not detected");
        EXPECT_EQ(con.cell(15, 2).attr >> 4, platform::LightRed);
        EXPECT_EQ(con.cell(1, 1).ch, 176);  // the frame
        EXPECT_EQ(con.textAttr() >> 4, platform::Blue);
        ASSERT_EQ(rig.frontend.waits.size(), 1u);
        EXPECT_EQ(rig.frontend.waits[0].milliseconds, 3000);
    }
}

TEST(KeyBars, GraphicsBarsFillTheBottomStrip) {
    struct Case {
        const char* name;
        std::function<void(State&)> draw;
        std::string text;
    };
    const Case cases[] = {
        {"sky, print allowed", [](State& s) { drawSkyKeyBar(s, false, true); },
         "Xx/Yy/Zz/Fkey:ZOOM,[D]ef,[V]iew,[C]on[L]abel,[Mm]ore*,Cle[a]n,[P]rn,\x18\x1a\x19\x1b,SP:Menu"},
        {"sky", [](State& s) { drawSkyKeyBar(s, false, false); },
         "Xx/Yy/Zz/Fkey:ZOOM,[D]ef,[V]iew,[C]on[L]abel,[Mm]ore*,Cle[a]n,[P]rint,SP:Menu"},
        {"sky, clear only", [](State& s) { drawSkyKeyBar(s, true, true); }, ""},
        {"close-up", [](State& s) { drawCloseUpKeyBar(s); },
         "[P]rn,[C]rater[N]ame,[G]rid,[L]imb,DEL/IN:\xf1" "Day,END/HOM:\xf1Hr,PG DN/UP:\xf1Min,SP:Menu"},
        {"scan, full map", [](State& s) { drawScanKeyBar(s, 0); },
         "[P]rint, [M]ap:Full/Split/Sphere, [G]rid, SPACE:Menu"},
        {"scan, split maps", [](State& s) { drawScanKeyBar(s, 1); },
         "[P]rint, [M]ap:Full/Split/Sphere, [G]rid, SPACE:Menu"},
        {"scan, sphere", [](State& s) { drawScanKeyBar(s, 2); },
         "[P]rint, [M]ap:Full/Split/Sphere, [G]rid, \x18\x1a\x19\x1b, [C]entre, [N]o Tilt, SPACE:Menu"},
    };
    for (const auto& c : cases) {
        for (const char* argument : {"", "H"}) {  // 640 x 480 and 800 x 600
            Rig rig;
            rig.state.firstArgument = argument;
            ASSERT_TRUE(openGraphics(rig.state));
            auto& g = rig.machine.graphics;
            g.setFillStyle(platform::FillStyle::Solid, platform::Red);
            g.bar(0, 0, g.getMaxX(), g.getMaxY());
            c.draw(rig.state);
            const auto above = test::pixelRows(g.pixels(), g.width(), 0, g.getMaxY() - 11);
            EXPECT_EQ(std::count(above.begin(), above.end(), platform::Red), std::ssize(above)) << c.name;
            EXPECT_EQ(test::stripRows(g), test::stripWith(g, c.text)) << c.name << ' ' << g.width();
        }
    }
}

TEST(KeyBars, SummaryBarAlternatesGreenAndRedOnRow24) {
    Rig rig;
    drawSummaryKeyBar(rig.state);
    EXPECT_EQ(rig.row(24),
              " ENTER:More [H]elp +/-:\u00b1Month DEL/INS:\u00b1Day END/HOME:\u00b1Hr DN/UP:\u00b1Min SPACE:Menu");
    const auto& con = rig.machine.console;
    struct Part {
        int column;
        int colour;
    };
    // The first and last character of each part.
    for (const Part p : {Part{2, platform::Green}, Part{12, platform::Green}, Part{13, platform::Red},
                         Part{20, platform::Green}, Part{31, platform::Red}, Part{44, platform::Green},
                         Part{57, platform::Red}, Part{68, platform::Green}, Part{77, platform::Green}})
        EXPECT_EQ(con.cell(p.column, 24).attr & 0x0F, p.colour) << p.column;
    EXPECT_EQ(con.cursorColumn(), 78);
    EXPECT_EQ(con.cursorRow(), 24);
    EXPECT_EQ(con.textAttr() & 0x0F, platform::White);
}

TEST(PlotMarker, SizesGiveSquarePlusBarOrPoint) {
    using Offsets = std::set<std::pair<int, int>>;
    const Offsets square{{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {0, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
    const Offsets plus{{0, -1}, {-1, 0}, {0, 0}, {1, 0}, {0, 1}};
    const Offsets bar{{0, -1}, {0, 0}, {0, 1}};
    const Offsets point{{0, 0}};
    const std::pair<int, Offsets> cases[] = {{1, square}, {2, plus}, {3, bar}, {4, point}, {0, point}};
    for (const auto& [size, expected] : cases) {
        Rig rig;
        const auto& g = test::openDetected(rig);
        plotMarker(rig.state, 100, 50, platform::Yellow, size);
        Offsets set;
        for (int y = 0; y < g.height(); ++y)
            for (int x = 0; x < g.width(); ++x) {
                const int colour = g.getPixel(x, y);
                if (colour == 0) continue;
                EXPECT_EQ(colour, platform::Yellow);
                set.insert({x - 100, y - 50});
            }
        EXPECT_EQ(set, expected) << size;
    }
}

TEST(GraphicsFormat, DrawsTheTextAtThePixelPosition) {
    const std::string degrees = "\xf8'\"";
    struct Case {
        std::function<void(State&, int, int)> draw;
        std::string text;
    };
    const Case cases[] = {
        {[&](State& s, int x, int y) { formatDMS(s, 52.9999999, degrees, x, y); }, "53\xf8 00' 00\""},
        {[&](State& s, int x, int y) { formatDMS(s, -0.5, degrees, x, y); }, "-0\xf8 30' 00\""},
        {[](State& s, int x, int y) { formatDMS(s, -12.5125, "hms", x, y); }, "-12h 30m 45s"},
        {[](State& s, int x, int y) { formatDMS(s, 7.25, "", x, y); }, "7 15 00"},
        {[](State& s, int x, int y) { formatDHM(s, 1.25, "dhm", x, y); }, "1d 06h 00m"},
        {[](State& s, int x, int y) { formatDHM(s, 2.9999, "dhm", x, y); }, "3d 00h 00m"},
        {[](State& s, int x, int y) { formatHM(s, 1.5, 'N', 'S', x, y); }, "1:30N"},
        {[](State& s, int x, int y) { formatHM(s, -33.5, 'N', 'S', x, y); }, "33:30S"},
        {[](State& s, int x, int y) { formatHM(s, 0, 'N', 'S', x, y); }, "0:00"},
        {[](State& s, int x, int y) { formatHM(s, -0.9999999, 'E', 'W', x, y); }, "1:00W"},
    };
    for (const auto& c : cases) {
        Rig rig;
        auto& g = test::openDetected(rig);
        g.setColor(platform::LightCyan);
        g.setViewPort(20, 30, 400, 300, true);
        c.draw(rig.state, 37, 11);
        EXPECT_EQ(g.pixels(), test::textRows(g, 57, 41, c.text, platform::LightCyan, 0, g.getMaxY())) << c.text;
    }
}

}  // namespace
}  // namespace lunovis
