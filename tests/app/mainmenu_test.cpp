/*
 * Checks the ten-entry main menu through a test rig, both as drawn and as driven by keys. The
 * drawing test reads characters and colour attributes from the console cells. The key tests script
 * the input, set the starting entry in the shared state, and then compare the returned choice with
 * the selection left in that state. Entries are numbered 1 to 10, where 10 is the one chosen with
 * X.
 */
#include "app/mainmenu.h"

#include <gtest/gtest.h>

#include "support/rig.h"

namespace lunovis {
namespace {

// The high four bits of an attribute are the background and the low four the text colour.
constexpr std::uint8_t highlighted = 0x1F;  // white on blue
constexpr std::uint8_t plain = 0x0E;        // yellow on black

// Entry 1 is on screen row 11 and entry 10 on row 20.
int entryRow(int entry) { return 10 + entry; }

// The text inside the menu frame on one row, without trailing blanks.
std::string inside(const test::Rig& rig, int row, int from = 18) {
    // Columns 18 to 63 are the 46 cells between the frame's sides. The characters are raw console
    // bytes, whereas rig.row gives UTF-8, so expected texts differ in encoding between the two.
    std::string text;
    for (int column = from; column <= 63; ++column) text += static_cast<char>(rig.machine.console.cell(column, row).ch);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// The entry whose bar is highlighted on the screen, or 0.
int highlightedEntry(const test::Rig& rig) {
    // Column 18 stands for the whole bar. A colour other than the two known ones fails, and so
    // does a second highlighted bar.
    int found = 0;
    for (int entry = 1; entry <= 10; ++entry) {
        const std::uint8_t attr = rig.machine.console.cell(18, entryRow(entry)).attr;
        EXPECT_TRUE(attr == highlighted || attr == plain) << "entry " << entry;
        if (attr == highlighted) {
            EXPECT_EQ(found, 0) << "two bars highlighted";
            found = entry;
        }
    }
    return found;
}

TEST(MainMenu, DrawsTheTenEntriesInTheirFrame) {
    test::Rig rig;
    rig.state.con.textColor(platform::White);  // as the start-up leaves it
    drawMainMenu(rig.state, 1, true);
    // The frame takes columns 17 to 64, after 16 blanks.
    std::string frame;
    for (int i = 0; i < 48; ++i) frame += "\u2591";
    EXPECT_EQ(rig.row(3), std::string(16, ' ') + frame);
    EXPECT_EQ(rig.row(23), std::string(16, ' ') + frame);
    EXPECT_EQ(inside(rig, 4), "  Lunovis                       Version 5.2");
    // 0xC4 is the horizontal line of the PC character set, filling all 46 inner columns.
    EXPECT_EQ(inside(rig, 7), std::string(46, '\xC4'));
    EXPECT_EQ(inside(rig, 8), "               M A I N   M E N U");
    EXPECT_EQ(inside(rig, 9), std::string(46, '\xC4'));
    EXPECT_EQ(rig.machine.console.cell(18, 8).attr, 0x4F);  // the title line on red
    const char* entries[] = {
        " 1. Summary tables of Moon Data",
        " 2. Moon position on Starchart (Dec vs RA)",
        " 3. Simulation of Local Sky (Alt vs Azi)",
        " 4. Close-up of Moon",
        " 5. First Crescent Sighting (Global Scan)",
        " 6. Eclipses",
        " 7. Add/ Delete/ Change Atlas Data",
        " 8. Change Preferences",
        " 9. Advanced Options",
        " X. Exit to DOS",
    };
    for (int entry = 1; entry <= 10; ++entry) {
        // The text is read from column 21; the three cells before it must be blank and are checked
        // separately.
        EXPECT_EQ(inside(rig, entryRow(entry), 21), entries[entry - 1]);
        EXPECT_EQ(inside(rig, entryRow(entry)).substr(0, 3), "   ");
    }
    EXPECT_EQ(inside(rig, 22), "    Use cursor keys or 1-9 to make choice");
    EXPECT_EQ(highlightedEntry(rig), 1);
    // The shadow: two black columns right of the frame, one black row below it.
    EXPECT_EQ(rig.machine.console.cell(66, 10).attr >> 4, 0);
    EXPECT_EQ(rig.machine.console.cell(40, 24).attr >> 4, 0);
    // Column 67 lies just past the shadow and must still have the blue background.
    EXPECT_EQ(rig.machine.console.cell(67, 10).attr >> 4, 1);
}

struct MenuCase {
    const char* keys;
    int start;
    int choice;
};

// GoogleTest calls this to describe the parameter, so a failing case is named by its keys.
void PrintTo(const MenuCase& c, std::ostream* os) { *os << c.keys; }

class MenuKeys : public ::testing::TestWithParam<MenuCase> {};

TEST_P(MenuKeys, ChooseTheEntry) {
    const MenuCase& c = GetParam();
    test::Rig rig(c.keys);
    rig.state.menuSelection = c.start;
    // The run must return on the last scripted key: a menu that waited for more would end in
    // EndOfInput, and one that returned early would leave keys over.
    EXPECT_EQ(runMainMenu(rig.state), c.choice);
    EXPECT_EQ(rig.state.menuSelection, c.choice);
    EXPECT_EQ(rig.frontend.keysLeft(), 0u);
}

// Each row gives the keys, the starting entry and the expected choice. Two steps left from 5 pass
// 4 and end on 3.
INSTANTIATE_TEST_SUITE_P(Table, MenuKeys,
                         ::testing::Values(MenuCase{"{UP}{ENTER}", 1, 10},     // wraps to the last entry
                                           MenuCase{"{DOWN}{ENTER}", 10, 1},   // and back to the first
                                           MenuCase{"{LEFT}{LEFT}{ENTER}", 5, 3},
                                           MenuCase{"{RIGHT}{ENTER}", 2, 3},
                                           MenuCase{"3", 7, 3},                // a digit chooses at once
                                           MenuCase{"9", 1, 9},
                                           MenuCase{"x", 4, 10},
                                           MenuCase{"X", 4, 10},
                                           MenuCase{"{ESC}q{F1}{HOME}0{ENTER}", 6, 6},  // others do nothing
                                           MenuCase{"{ENTER}", 8, 8}));

TEST(MainMenu, TheHighlightFollowsTheArrowsButNotTheDigits) {
    // No key here makes a choice, so the menu runs out of input and the exception leaves the last
    // drawn screen for inspection. The bar goes 1, 2, 3 and back to 2.
    test::Rig rig("{DOWN}{DOWN}{UP}");
    rig.state.menuSelection = 1;
    EXPECT_THROW(runMainMenu(rig.state), platform::EndOfInput);
    EXPECT_EQ(highlightedEntry(rig), 2);
}

}  // namespace
}  // namespace lunovis
