#include "ui/graphics_screen.h"

#include <array>
#include <string>
#include <string_view>

#include "ui/context.h"
#include "ui/dialogs.h"

namespace lunovis {

namespace {

using platform::Colour;

// Code page 437: the arrows up, right, down and left, and the plus-minus sign.
constexpr std::string_view arrows = "\x18\x1a\x19\x1b";
constexpr std::string_view plusMinus = "\xf1";

}  // namespace

void drawKeyBar(UiContext& state, std::string_view text) {
    auto& g = state.machine.graphics;
    setBottomStrip(state);
    g.clearViewPort();
    g.setColor(Colour::LightGrey);
    g.outTextXY(0, 0, text);
}

void registerGraphicsDrivers(UiContext& state) {
    auto& g = state.machine.graphics;
    struct Driver {
        const char* name;
        bool user;  // installed as a user driver
    };
    constexpr std::array<Driver, 4> drivers{{{"HERC", false}, {"CGA", false}, {"EGAVGA", false}, {"SVGA256", true}}};
    for (const Driver& d : drivers) {
        const int result = d.user ? g.installUserDriver(d.name) : g.registerDriver(d.name);
        if (result < 0) {
            state.con.writeln();
            state.con.writeln(std::string(d.name) + " : " + platform::Graphics::graphErrorMsg(result));
        }
    }
}

bool openGraphics(UiContext& state) {
    auto& g = state.machine.graphics;
    int driverNumber = platform::driver::Detect, modeNumber = 0;
    const std::string& argument = state.firstArgument;
    if (argument == "s" || argument == "S" || argument == "h" || argument == "H") {
        driverNumber = g.installUserDriver("SVGA256");
        modeNumber = argument == "s" || argument == "S" ? platform::mode::Svga640 : platform::mode::Svga800;
    }
    g.initGraph(driverNumber, modeNumber);
    const int result = g.graphResult();
    if (result == platform::grResult::Ok) return true;
    auto& con = state.con;
    drawBox(state, 1, 1, 52, 3, 'r');
    con.gotoXY(15, 2);
    con.write("WARNING: Graphics Error !");
    con.gotoXY(2, 3);
    con.write(platform::Graphics::graphErrorMsg(result));
    state.machine.delay(3000);
    con.textBackground(Colour::Blue);
    return false;
}

void drawSummaryKeyBar(UiContext& state) {
    auto& con = state.con;
    con.window(2, 24, 78, 24);  // the cursor at the window's start
    const std::string plus(plusMinus);
    const std::array<std::string, 7> parts{
        "ENTER:More ", "[H]elp ", "+/-:" + plus + "Month ", "DEL/INS:" + plus + "Day ",
        "END/HOME:" + plus + "Hr ", "DN/UP:" + plus + "Min ", "SPACE:Menu",
    };
    for (std::size_t i = 0; i < parts.size(); ++i) {
        con.textColor(i % 2 == 0 ? Colour::Green : Colour::Red);
        con.write(parts[i]);
    }
    con.gotoXY(77, 1);
    con.textColor(Colour::White);
}

void drawSkyKeyBar(UiContext& state, bool clearOnly, bool withArrows) {
    if (clearOnly) {
        drawKeyBar(state, "");
        return;
    }
    std::string text = "Xx/Yy/Zz/Fkey:ZOOM,[D]ef,[V]iew,[C]on[L]abel,[Mm]ore*,Cle[a]n,";
    text += withArrows ? "[P]rn," + std::string(arrows) + "," : "[P]rint,";
    drawKeyBar(state, text + "SP:Menu");
}

void drawCloseUpKeyBar(UiContext& state) {
    const std::string plus(plusMinus);
    drawKeyBar(state, "[P]rn,[C]rater[N]ame,[G]rid,[L]imb,DEL/IN:" + plus + "Day,END/HOM:" + plus +
                          "Hr,PG DN/UP:" + plus + "Min,SP:Menu");
}

void drawScanKeyBar(UiContext& state, int mapType) {
    constexpr int sphere = 2;
    std::string text = "[P]rint, [M]ap:Full/Split/Sphere, [G]rid, ";
    if (mapType == sphere) text += std::string(arrows) + ", [C]entre, [N]o Tilt, ";
    drawKeyBar(state, text + "SPACE:Menu");
}

void setBottomStrip(UiContext& state) {
    auto& g = state.machine.graphics;
    g.setViewPort(0, g.getMaxY() - 10, g.getMaxX(), g.getMaxY(), true);
}

void plotMarker(UiContext& state, int x, int y, int colour, int size) {
    auto& g = state.machine.graphics;
    g.putPixel(x, y, colour);
    if (size >= 1 && size <= 3) {
        g.putPixel(x, y + 1, colour);
        g.putPixel(x, y - 1, colour);
    }
    if (size == 1 || size == 2) {
        g.putPixel(x + 1, y, colour);
        g.putPixel(x - 1, y, colour);
    }
    if (size == 1) {
        for (const int dx : {-1, 1})
            for (const int dy : {-1, 1}) g.putPixel(x + dx, y + dy, colour);
    }
}

}  // namespace lunovis
