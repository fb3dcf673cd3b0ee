#include "platform/frontends/terminal_map.h"

#include <gtest/gtest.h>

namespace lunovis::platform::terminal {
namespace {

TEST(TerminalColours, RedAndBlueTradePlacesBrightnessStays) {
    const int expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
    for (int pc = 0; pc < 16; ++pc) EXPECT_EQ(terminalColour(pc), expected[pc]) << pc;
}

TEST(TerminalColours, CellStyleFollowsWhatTheTerminalOffers) {
    struct Case {
        std::uint8_t attr;
        int colours;
        CellStyle style;
    };
    const Case cases[] = {
        {0x07, 256, {7, 0, false, false}},   // light grey on black
        {0x1E, 16, {11, 4, false, false}},   // yellow on blue
        {0xC1, 16, {4, 9, false, false}},    // blue on light red
        {0x1E, 8, {3, 4, true, false}},      // yellow: bold brown
        {0xC1, 8, {4, 1, false, false}},     // light red background: red
        {0x08, 8, {0, 0, true, false}},      // dark grey: bold black
        {0x70, 0, {-1, -1, false, true}},    // black on light grey: reversed
        {0x31, 0, {-1, -1, false, true}},    // blue on cyan: reversed
        {0x1F, 0, {-1, -1, true, false}},    // white on blue: bright text in bold
        {0x07, 0, {-1, -1, false, false}},
        {0x44, 0, {-1, -1, false, false}},   // same colours: nothing to show either way
    };
    for (const Case& c : cases)
        EXPECT_EQ(cellStyle(c.attr, c.colours), c.style) << "attr " << int{c.attr} << " colours " << c.colours;
}

TEST(TerminalKeys, FunctionKeysArriveAsExtendedCodes) {
    struct Case {
        int code;
        std::optional<Key> key;
    };
    const Case cases[] = {
        {KEY_UP, Key::special(key::Up)},          {KEY_DOWN, Key::special(key::Down)},
        {KEY_LEFT, Key::special(key::Left)},      {KEY_RIGHT, Key::special(key::Right)},
        {KEY_HOME, Key::special(key::Home)},      {KEY_END, Key::special(key::End)},
        {KEY_PPAGE, Key::special(key::PgUp)},     {KEY_NPAGE, Key::special(key::PgDn)},
        {KEY_A1, Key::special(key::Home)},        {KEY_C3, Key::special(key::PgDn)},
        {KEY_IC, Key::special(key::Ins)},         {KEY_DC, Key::special(key::Del)},
        {KEY_F(1), Key::special(59)},             {KEY_F(5), Key::special(63)},
        {KEY_F(10), Key::special(68)},            {KEY_F(11), Key::special(key::F11)},
        {KEY_F(12), Key::special(key::F12)},      {KEY_BACKSPACE, Key::character(key::Backspace)},
        {KEY_ENTER, Key::character(key::Enter)},  {KEY_F(13), std::nullopt},
        {KEY_MOUSE, std::nullopt},                {KEY_F(0), std::nullopt},
        // Shifted, the cursor and editing keys are the same keys, as in the window.
        {KEY_SR, Key::special(key::Up)},          {KEY_SF, Key::special(key::Down)},
        {KEY_SLEFT, Key::special(key::Left)},     {KEY_SRIGHT, Key::special(key::Right)},
        {KEY_SHOME, Key::special(key::Home)},     {KEY_SEND, Key::special(key::End)},
        {KEY_SPREVIOUS, Key::special(key::PgUp)}, {KEY_SNEXT, Key::special(key::PgDn)},
        {KEY_SIC, Key::special(key::Ins)},        {KEY_SDC, Key::special(key::Del)},
        {KEY_BTAB, Key::character(key::Tab)},
    };
    for (const Case& c : cases) EXPECT_EQ(keyFromTerminal(true, c.code), c.key) << c.code;
}

TEST(TerminalKeys, CharactersArriveAsTheirCodePageByte) {
    struct Case {
        int code;
        std::optional<Key> key;
    };
    const Case cases[] = {
        {'\r', Key::character(key::Enter)},  {'\n', Key::character(key::Enter)},
        {127, Key::character(key::Backspace)}, {8, Key::character(key::Backspace)},
        {9, Key::character(key::Tab)},       {27, Key::character(key::Esc)},
        {'a', Key::character('a')},          {'~', Key::character('~')},
        {1, Key::character(1)},              // Ctrl-A
        {0xE9, Key::character(130)},         // e acute
        {0xFC, Key::character(129)},         // u umlaut
        {0xDF, Key::character(225)},         // sharp s
        {0xA0, Key::character(255)},         // no-break space
        {0xA7, std::nullopt},                // section sign: only a control code's glyph
        {0x20AC, std::nullopt},              // euro sign
        {0, std::nullopt},                   // would read as an extended key
        {-1, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(keyFromTerminal(false, c.code), c.key) << c.code;
}

}  // namespace
}  // namespace lunovis::platform::terminal
