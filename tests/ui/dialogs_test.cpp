#include "ui/dialogs.h"

#include <gtest/gtest.h>

#include "support/rig.h"

namespace lunovis {
namespace {

using platform::Cell;
using test::Rig;

constexpr std::uint8_t shade = 0xB0;

// A rig whose screen is filled with dots, so that every cell a helper
// touches shows.
struct DialogTest : testing::Test {
    DialogTest() {
        for (int row = 1; row <= 25; ++row) {
            con().gotoXY(1, row);
            con().write(std::string(row == 25 ? 79 : 80, '.'));
        }
        con().gotoXY(1, 1);
    }
    platform::Console& con() { return rig.state.con; }
    const Cell& cell(int column, int row) const { return rig.machine.console.cell(column, row); }
    Rig rig;
};

TEST_F(DialogTest, DrawBoxFramesColumnsLeftToLeftPlusWidth) {
    con().textColor(platform::White);
    drawBox(rig.state, 5, 3, 10, 4, 'r');
    const std::uint8_t attr = platform::LightRed << 4 | platform::White;
    for (int column = 5; column <= 15; ++column) {
        EXPECT_EQ(cell(column, 3), (Cell{shade, attr})) << column;
        EXPECT_EQ(cell(column, 7), (Cell{shade, attr})) << column;
    }
    for (int row = 3; row <= 7; ++row) {
        EXPECT_EQ(cell(5, row), (Cell{shade, attr})) << row;
        EXPECT_EQ(cell(15, row), (Cell{shade, attr})) << row;
    }
    EXPECT_EQ(cell(6, 4), (Cell{' ', attr}));
    EXPECT_EQ(cell(14, 6), (Cell{' ', attr}));
    // Nothing outside the box, not even on the extra row of its frame window.
    EXPECT_EQ(cell(16, 3).ch, '.');
    EXPECT_EQ(cell(4, 5).ch, '.');
    for (int column = 4; column <= 16; ++column) EXPECT_EQ(cell(column, 8).ch, '.') << column;
    EXPECT_EQ(con().currentWindow(), (platform::TextWindow{1, 1, 80, 25}));
}

TEST_F(DialogTest, DrawBoxBackgroundByLetter) {
    struct Case {
        char letter;
        char monitor;
        int background;
    };
    const Case cases[] = {
        {'c', 'C', platform::Cyan},  {'m', 'C', platform::Magenta}, {'r', 'C', platform::LightRed},
        {'g', 'C', platform::Green}, {'b', 'C', platform::Blue},  // keeps the current one
        {'r', 'B', platform::Black}, {'b', 'B', platform::Black},
    };
    for (const auto& c : cases) {
        Rig fresh;
        fresh.state.prefs.monitorType = c.monitor;
        fresh.state.con.textBackground(platform::Blue);
        drawBox(fresh.state, 1, 1, 52, 3, c.letter);
        EXPECT_EQ(fresh.machine.console.cell(10, 2).attr >> 4, c.background) << c.letter << c.monitor;
    }
}

TEST_F(DialogTest, DrawMenuBarColoursTheEntry) {
    struct Case {
        char monitor;
        int selected;
        int background, text;
    };
    const Case cases[] = {
        {'C', 2, platform::Blue, platform::White},
        {'C', 1, platform::Black, platform::Yellow},
        {'B', 2, platform::White, platform::Black},
        {'B', 3, platform::Black, platform::Yellow},
    };
    for (const auto& c : cases) {
        Rig fresh;
        fresh.state.prefs.monitorType = c.monitor;
        fresh.state.con.gotoXY(20, 6);
        drawMenuBar(fresh.state, c.selected, 2, 30);
        const std::uint8_t attr = static_cast<std::uint8_t>(c.background << 4 | c.text);
        EXPECT_EQ(fresh.machine.console.cell(20, 6), (Cell{' ', attr}));
        EXPECT_EQ(fresh.machine.console.cell(49, 6), (Cell{' ', attr}));
        EXPECT_EQ(fresh.state.con.whereX(), 50);
        EXPECT_EQ(fresh.state.con.textAttr(), attr);  // the entry text keeps the colours
    }
}

TEST(WaitForSpace, EndsOnSpaceOrEsc) {
    Rig space("ab{UP}{ENTER}{SPACE}x");
    EXPECT_TRUE(waitForSpace(space.state));
    EXPECT_EQ(space.frontend.keysLeft(), 1u);

    Rig esc("a{ESC}x");
    EXPECT_FALSE(waitForSpace(esc.state));
    EXPECT_EQ(esc.frontend.keysLeft(), 1u);
}

TEST(ReadCharacterKey, AnExtendedKeyGivesZero) {
    Rig rig("{HOME}G");
    EXPECT_EQ(readCharacterKey(rig.state), 0);  // Home's code 71 is "G"
    EXPECT_EQ(readCharacterKey(rig.state), 'G');
}

TEST_F(DialogTest, ClearTopLinesBlanksTheTopOfTheWindow) {
    con().window(10, 5, 40, 20);
    clearTopLines(rig.state, 2, 5);
    for (int column = 10; column <= 14; ++column) {
        EXPECT_EQ(cell(column, 5).ch, ' ');
        EXPECT_EQ(cell(column, 6).ch, ' ');
    }
    EXPECT_EQ(cell(15, 5).ch, '.');
    EXPECT_EQ(cell(10, 7).ch, '.');
    EXPECT_EQ(cell(9, 5).ch, '.');
}

TEST_F(DialogTest, ClearToScreenEndKeepsTheCursor) {
    con().gotoXY(30, 10);
    clearToScreenEnd(rig.state);
    EXPECT_EQ(rig.row(9), std::string(80, '.'));
    EXPECT_EQ(rig.row(10), std::string(29, '.'));
    for (int row = 11; row <= 25; ++row) EXPECT_EQ(rig.row(row), "") << row;
    EXPECT_EQ(con().whereX(), 30);
    EXPECT_EQ(con().whereY(), 10);
}

}  // namespace
}  // namespace lunovis
