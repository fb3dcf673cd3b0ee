#include "ui/dialogs.h"

#include <string>

#include "ui/context.h"
#include "ui/credits.h"

namespace lunovis {

namespace {

using platform::Colour;

constexpr char lightShade = '\xB0';

}  // namespace

void drawBox(UiContext& state, int left, int top, int width, int height, char colourLetter) {
    platform::Console& con = state.con;
    con.window(left, top, left + width, top + height);
    switch (colourLetter) {
    case 'c': con.textBackground(platform::Cyan); break;
    case 'm': con.textBackground(platform::Magenta); break;
    case 'r': con.textBackground(platform::LightRed); break;
    case 'g': con.textBackground(platform::Green); break;
    default: break;
    }
    if (!state.colourMonitor()) con.textBackground(platform::Black);
    con.clrScr();
    // One row more, so that writing the bottom-right frame cell does not
    // scroll the box.
    con.window(left, top, left + width, top + height + 1);
    for (int i = 1; i <= width; ++i) {
        con.gotoXY(i, 1);
        con.write(lightShade);
        con.gotoXY(i, height + 1);
        con.write(lightShade);
    }
    for (int i = 1; i <= height + 1; ++i) {
        con.gotoXY(1, i);
        con.write(lightShade);
        con.gotoXY(width + 1, i);
        con.write(lightShade);
    }
    con.window(1, 1, platform::Console::columns, platform::Console::rows);
}

void drawRaisedBox(UiContext& state, int left, int top, int width, int height, char colourLetter) {
    state.con.window(left + 2, top + 1, left + width + 2, top + height + 1);
    state.con.textBackground(platform::Black);
    state.con.clrScr();
    drawBox(state, left, top, width, height, colourLetter);
}

void drawMenuBar(UiContext& state, int selected, int index, int width) {
    platform::Console& con = state.con;
    if (index != selected) {
        con.textBackground(platform::Black);
        con.textColor(platform::Yellow);
    } else if (state.colourMonitor()) {
        con.textBackground(platform::Blue);
        con.textColor(platform::White);
    } else {
        con.textBackground(platform::White);
        con.textColor(platform::Black);
    }
    if (width > 0) con.write(std::string(static_cast<std::size_t>(width), ' '));
}

bool waitForSpace(UiContext& state) {
    for (;;) {
        const int key = readCharacterKey(state);
        if (key == platform::key::Space) return true;
        if (key == platform::key::Esc) return false;
    }
}

void clearTopLines(UiContext& state, int rows, int columns) {
    const std::string blanks(columns > 0 ? static_cast<std::size_t>(columns) : 0, ' ');
    for (int row = 1; row <= rows; ++row) {
        state.con.gotoXY(1, row);
        state.con.write(blanks);
    }
}

void clearToScreenEnd(UiContext& state) {
    platform::Console& con = state.con;
    const int column = con.whereX();
    const int row = con.whereY();
    const platform::TextWindow win = con.currentWindow();
    con.clrEol();
    for (int below = row + 1; below <= win.bottom - win.top + 1; ++below) {
        con.gotoXY(1, below);
        con.clrEol();
    }
    con.gotoXY(column, row);
}

int readCharacterKey(UiContext& state) {
    const int key = state.machine.readKey();
    if (key == 0) state.machine.readKey();
    return key;
}

void drawMenuHeading(UiContext& state, int windowBottom, std::string_view banner,
                     std::optional<platform::Colour> bannerBackground) {
    auto& con = state.con;
    con.textBackground(Colour::Blue);
    con.window(1, 1, 80, 25);
    con.clrScr();
    drawRaisedBox(state, 17, 3, 47, 20, 'b');
    con.window(18, 4, 65, windowBottom);
    con.gotoXY(1, 1);
    const std::string heading = std::string("  ") + credits::programName;
    con.writeln(heading + std::string(32 - heading.size(), ' ') + credits::versionText);
    con.writeln(credits::byLine);
    con.writeln();
    con.write(std::string(46, '\xC4'));
    if (bannerBackground) con.textBackground(*bannerBackground);
    con.writeln();
    con.write(banner);
    if (bannerBackground) con.textBackground(Colour::Black);
    con.writeln();
    con.writeln(std::string(46, '\xC4'));
    con.writeln();
}

}  // namespace lunovis
