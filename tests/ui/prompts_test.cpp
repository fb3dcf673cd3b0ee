/*
 * Drives the number, name and key prompts with scripted keys and checks the returned value, the
 * text left on the screen and the cursor. PromptRig puts the cursor at a known place on a blue
 * screen, below the rows where the warning box appears. A script that ends while a prompt still
 * waits makes it throw EndOfInput, and tests use that to inspect the screen between a refused
 * entry and the next. ESC comes back as an empty optional, distinct from a default or an empty
 * name.
 */
#include "ui/prompts.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/rig.h"

namespace lunovis {
namespace {

using platform::EndOfInput;
using test::Rig;

// Console positions count from 1. Row 8 lies clear of the warning box in rows 1 to 4, so the box
// and the entry can be checked separately.
constexpr int promptColumn = 10;
constexpr int promptRow = 8;

// A rig at a prompt: white on blue, the cursor at column 10 of row 8.
struct PromptRig : Rig {
    explicit PromptRig(std::string_view script) : Rig(script) {
        // The blue background differs from the red of the box, so a test can tell whether the
        // prompt's colours were restored after a warning.
        state.con.textBackground(platform::Blue);
        state.con.textColor(platform::White);
        state.con.clrScr();
        state.con.gotoXY(promptColumn, promptRow);
    }
    // The code page 437 characters of a row from a column on.
    std::string text(int row, int column, int length) const {
        std::string chars;
        // Reads cell by cell and keeps blanks, so the leading spaces of the warning lines are
        // compared too.
        for (int c = column; c < column + length; ++c) chars += static_cast<char>(machine.console.cell(c, row).ch);
        return chars;
    }
    // The prompt row from the prompt column on.
    std::string entry() const { return row(promptRow).substr(std::min<std::size_t>(row(promptRow).size(), promptColumn - 1)); }
    bool atPrompt() const { return state.con.whereX() == promptColumn && state.con.whereY() == promptRow; }
};

// The leading spaces place the text inside the box and are part of what is checked. The two titles
// differ by one space, so they cannot be swapped.
const std::string numberWarning = "                     WARNING !";
const std::string numberMessage = "       Number is outside the range, try again";
const std::string nameWarning = "                    WARNING !";
const std::string nameMessage = "       This input is unacceptable, try again";

// The red box at columns 1..53, rows 1..4, with its two lines of text.
void expectWarningBox(const PromptRig& rig, const std::string& title, const std::string& message) {
    const auto& con = rig.machine.console;
    // Samples the frame at two opposite corners and on the right edge; 0xB0 is the light shade
    // character of code page 437.
    EXPECT_EQ(con.cell(1, 1).ch, 0xB0);
    EXPECT_EQ(con.cell(53, 4).ch, 0xB0);
    EXPECT_EQ(con.cell(53, 2).ch, 0xB0);
    // The high four bits of an attribute hold the background colour.
    EXPECT_EQ(con.cell(30, 3).attr >> 4, platform::LightRed);
    EXPECT_EQ(rig.text(2, 2, static_cast<int>(title.size())), title);
    EXPECT_EQ(rig.text(3, 2, static_cast<int>(message.size())), message);
}

// Serves both for a warning that was erased and for one that should never have appeared.
void expectTopRowsBlank(const PromptRig& rig) {
    for (int row = 1; row <= 4; ++row) EXPECT_EQ(rig.row(row), "") << row;
}

TEST(ReadInteger, EnterAloneWritesAndReturnsTheDefault) {
    PromptRig rig("{ENTER}");
    // The arguments after the state are the minimum, the maximum, the default and the number of
    // characters accepted.
    EXPECT_EQ(readInteger(rig.state, 1, 12, 3, 2), 3);
    EXPECT_EQ(rig.entry(), "3");
    // After an accepted entry the cursor moves to the start of the next row.
    EXPECT_EQ(rig.state.con.whereX(), 1);
    EXPECT_EQ(rig.state.con.whereY(), promptRow + 1);
}

TEST(ReadInteger, TypedValues) {
    struct Case {
        const char* script;
        std::int16_t min, max;
        int maxChars;
        std::int16_t result;
        const char* echo;
    };
    // The echo is compared apart from the value because they can differ: 007 stays on the screen
    // as typed but returns 7. In the third case 12 loses its 2 to the backspace and gains a 1,
    // giving 11.
    const Case cases[] = {
        {"7{ENTER}", 1, 12, 2, 7, "7"},
        {"-45{ENTER}", -90, 90, 3, -45, "-45"},
        {"12{BS}1{ENTER}", 1, 12, 2, 11, "11"},
        {"12{BS}{BS}{ENTER}", 1, 12, 2, 3, "3"},  // all erased: the default
        {"{BS}5{ENTER}", 1, 12, 2, 5, "5"},       // nothing to erase
        {"123{ENTER}", 1, 200, 2, 12, "12"},      // a third character is not taken
        {"2026{ENTER}", -4000, 9999, 9, 2026, "2026"},
        {"20261{ENTER}", -4000, 9999, 9, 2026, "2026"},  // never more than four
        {"a.{UP}x4{ENTER}", 1, 12, 2, 4, "4"},    // other keys ignored
        {"007{ENTER}", 1, 12, 3, 7, "007"},
    };
    for (const auto& c : cases) {
        PromptRig rig(c.script);
        EXPECT_EQ(readInteger(rig.state, c.min, c.max, 3, c.maxChars), c.result) << c.script;
        EXPECT_EQ(rig.entry(), c.echo) << c.script;
        // Ignored and surplus keys must still be consumed, or they would leak into the next
        // prompt.
        EXPECT_EQ(rig.frontend.keysLeft(), 0u) << c.script;
    }
}

TEST(ReadInteger, OutOfRangeShowsTheWarningAndAsksAgain) {
    // Each script ends after the rejected entry, while the prompt waits again.
    for (const char* script : {"13{ENTER}", "0{ENTER}", "-{ENTER}", "1-2{ENTER}"}) {
        SCOPED_TRACE(script);
        PromptRig rig(script);
        // The result is discarded on purpose, since the exception is what is being checked.
        EXPECT_THROW(static_cast<void>(readInteger(rig.state, 1, 12, 3, 3)), EndOfInput);
        expectWarningBox(rig, numberWarning, numberMessage);
        EXPECT_EQ(rig.entry(), "");
        EXPECT_TRUE(rig.atPrompt());
        // Drawing the box changes the colours, so the prompt has to put its own background back
        // before asking again.
        EXPECT_EQ(rig.state.con.textAttr() >> 4, platform::Blue);
    }
}

TEST(ReadInteger, ANonNumberInsideTheRangeIsErasedWithoutWarning) {
    // The same entry draws a warning for the range 1 to 12 but not for -5 to 5. Text that is not a
    // number is thus also measured against the range, and passing that check does not make it
    // acceptable.
    PromptRig rig("1-2{ENTER}");
    EXPECT_THROW(static_cast<void>(readInteger(rig.state, -5, 5, 3, 3)), EndOfInput);
    expectTopRowsBlank(rig);
    EXPECT_EQ(rig.entry(), "");
    EXPECT_TRUE(rig.atPrompt());
}

TEST(ReadInteger, AValidEntryErasesTheWarning) {
    PromptRig rig("13{ENTER}12{ENTER}");
    // 12 is the maximum itself, so the upper bound is inclusive.
    EXPECT_EQ(readInteger(rig.state, 1, 12, 3, 2), 12);
    expectTopRowsBlank(rig);
    EXPECT_EQ(rig.entry(), "12");
}

TEST(ReadInteger, ADefaultBelowTheMinimumIsRefused) {
    PromptRig rig("{ENTER}");
    // The default 0 gets the same range check as a typed number, so ENTER alone does not let it
    // through.
    EXPECT_THROW(static_cast<void>(readInteger(rig.state, 1, 12, 0, 2)), EndOfInput);
    expectWarningBox(rig, numberWarning, numberMessage);
}

TEST(ReadInteger, ADefaultAboveTheMaximumForcesAnAnswer) {
    PromptRig rig("{ENTER}{ENTER}4{ENTER}");
    // With 99 as the default and 12 as the maximum, both bare ENTERs leave the prompt waiting
    // until 4 is typed. A caller can use this to demand an answer.
    EXPECT_EQ(readInteger(rig.state, 1, 12, 99, 2), 4);
    EXPECT_EQ(rig.entry(), "4");
    EXPECT_EQ(rig.frontend.keysLeft(), 0u);
}

TEST(ReadInteger, EscGivesNoAnswer) {
    PromptRig rig("1{ESC}");
    // The digit already typed is dropped, and the default 3 is not returned in its place.
    EXPECT_EQ(readInteger(rig.state, 1, 12, 3, 2), std::nullopt);
}

TEST(ReadReal, EnterAloneEchoesTheDefaultInScientificNotation) {
    PromptRig rig("{ENTER}");
    EXPECT_EQ(readReal(rig.state, -90, 90, 52.5, 10), 52.5);
    // The default is echoed with 14 decimals and a four-digit exponent, 52.5 being 5.25 times ten.
    // The first character is a blank where a minus sign would stand.
    EXPECT_EQ(rig.entry(), " 5.25000000000000E+0001");
}

TEST(ReadReal, TypedValues) {
    struct Case {
        const char* script;
        int maxChars;
        double result;
    };
    // Values are compared exactly. That matters for 3.1, which binary cannot hold precisely: the
    // parser must round to the same double as the literal.
    const Case cases[] = {
        {"-12.5{ENTER}", 10, -12.5},
        {".5{ENTER}", 10, 0.5},
        {"1234567{ENTER}", 6, 123456},
        {"45.x5{ENTER}", 10, 45.5},
        {"3.9{BS}1{ENTER}", 10, 3.1},
        {"90{ENTER}", 10, 90},
    };
    for (const auto& c : cases) {
        PromptRig rig(c.script);
        // The range is wide so that 123456, cut from seven digits to six, is not refused for its
        // size.
        EXPECT_EQ(readReal(rig.state, -1000000, 1000000, 52.5, c.maxChars), c.result) << c.script;
    }
}

TEST(ReadReal, BadEntriesAreAskedAgain) {
    // The first three entries are not numbers and 99 is above the maximum of 90. The final 7.25
    // must be accepted with no trace of the earlier attempts.
    PromptRig rig(".{ENTER}-{ENTER}1.2.3{ENTER}99{ENTER}7.25{ENTER}");
    EXPECT_EQ(readReal(rig.state, -90, 90, 52.5, 10), 7.25);
    expectTopRowsBlank(rig);
    EXPECT_EQ(rig.entry(), "7.25");
}

TEST(ReadReal, OutOfRangeShowsTheWarning) {
    PromptRig rig("90.5{ENTER}");
    EXPECT_THROW(static_cast<void>(readReal(rig.state, -90, 90, 52.5, 10)), EndOfInput);
    expectWarningBox(rig, numberWarning, numberMessage);
    EXPECT_TRUE(rig.atPrompt());
}

TEST(ReadReal, EscGivesNoAnswer) {
    PromptRig rig("12{ESC}");
    EXPECT_EQ(readReal(rig.state, -90, 90, 52.5, 10), std::nullopt);
}

TEST(ReadName, TakesLettersAndSingleBlanks) {
    struct Case {
        const char* script;
        int maxLength;
        const char* name;
    };
    const Case cases[] = {
        {"NEW YORK{ENTER}", 15, "NEW YORK"},
        {"Rio de Janeiro{ENTER}", 15, "Rio de Janeiro"},
        {"A1B.-{ENTER}", 15, "AB"},  // digits and punctuation are not echoed
        {"{HOME}AB{ENTER}", 15, "AB"},  // nor is an extended key ("G" by its code)
        {"AX{BS}B{ENTER}", 15, "AB"},
        {"ABCD{ENTER}", 3, "ABC"},
        {"{ENTER}", 15, ""},
    };
    for (const auto& c : cases) {
        PromptRig rig(c.script);
        // The empty second argument means no letter has been entered yet. In that case ENTER alone
        // is a valid answer and gives an empty name.
        EXPECT_EQ(readName(rig.state, "", c.maxLength), c.name) << c.script;
        EXPECT_EQ(rig.entry(), c.name) << c.script;
        EXPECT_EQ(rig.state.con.whereY(), promptRow + 1) << c.script;
    }
}

TEST(ReadName, RefusesLeadingTrailingAndDoubleBlanks) {
    // The blanks are judged at ENTER, not as they are typed. Had the leading blank been refused at
    // once, AB and ENTER would have formed a valid name and nothing would be thrown.
    for (const char* script : {" AB{ENTER}", "AB {ENTER}", "NEW  YORK{ENTER}", " {ENTER}"}) {
        SCOPED_TRACE(script);
        PromptRig rig(script);
        EXPECT_THROW(static_cast<void>(readName(rig.state, "", 15)), EndOfInput);
        expectWarningBox(rig, nameWarning, nameMessage);
        EXPECT_EQ(rig.entry(), "");
        EXPECT_TRUE(rig.atPrompt());
    }
}

TEST(ReadName, AcceptsAfterARefusalAndErasesTheWarning) {
    // AB followed by a blank is refused for its trailing blank, and CAIRO then starts from an
    // empty entry.
    PromptRig rig("AB {ENTER}CAIRO{ENTER}");
    EXPECT_EQ(readName(rig.state, "", 15), "CAIRO");
    expectTopRowsBlank(rig);
}

// The caller has shown the first letter at the prompt column.
TEST(ReadName, StartingFromAFirstLetter) {
    struct Case {
        const char* script;
        const char* name;
        const char* shown;
    };
    // The first letter belongs to the entry: it counts in the result and backspace can remove it.
    // In the last case L plus a blank ends in a blank, so the call returns an empty name at once
    // and clears the field.
    const Case cases[] = {
        {"ONDON{ENTER}", "LONDON", "LONDON"},
        {"{BS}{ENTER}", "", ""},
        {"{BS}PARIS{ENTER}", "PARIS", "PARIS"},
        {" {ENTER}", "", ""},  // unacceptable: no entry, and no second try
    };
    for (const auto& c : cases) {
        PromptRig rig(c.script);
        // Stands in for the caller, because readName does not write the initial letter itself.
        rig.state.con.write('L');
        EXPECT_EQ(readName(rig.state, "L", 15), c.name) << c.script;
        EXPECT_EQ(rig.entry(), c.shown) << c.script;
        EXPECT_EQ(rig.frontend.keysLeft(), 0u) << c.script;
    }
}

TEST(ReadName, EscGivesNoAnswer) {
    // ESC gives no value with or without a first letter, unlike the refused entry above, which
    // returns an empty name.
    for (const char* initial : {"", "Q"}) {
        PromptRig rig("AB{ESC}");
        EXPECT_EQ(readName(rig.state, initial, 15), std::nullopt) << initial;
    }
}

TEST(ReadChoiceKey, ReturnsOneOfTheTwoKeys) {
    struct Case {
        const char* script;
        char defaultKey;
        std::optional<char> result;  // nothing for ESC
        std::size_t keysLeft;
    };
    // The answer is in upper case whatever the case of the key typed, the choices or the default.
    // With the default x, neither x itself nor ENTER is accepted, so the prompt waits for a. After
    // ESC the following key stays unread.
    const Case cases[] = {
        {"b", 'a', 'B', 0},
        {"{ENTER}", 'b', 'B', 0},
        {"xq{ENTER}a", 'x', 'A', 0},  // a default that is neither: ENTER does nothing
        {"{ESC}a", 'a', std::nullopt, 1},
    };
    for (const auto& c : cases) {
        PromptRig rig(c.script);
        EXPECT_EQ(readChoiceKey(rig.state, 'a', 'B', c.defaultKey), c.result) << c.script;
        EXPECT_EQ(rig.frontend.keysLeft(), c.keysLeft) << c.script;
        EXPECT_EQ(rig.entry(), c.result ? std::string(1, *c.result) : "") << c.script;
    }
}

TEST(ReadYesNo, EnterFollowsTheMode) {
    struct Case {
        const char* script;
        int mode;
        std::optional<char> result;  // nothing for ESC
    };
    // Mode 0 makes ENTER mean no and mode 1 makes it mean yes. Mode 2 has no default, so ENTER is
    // passed over until y or n is typed. A typed letter overrides the default, as y does in mode
    // 0.
    const Case cases[] = {
        {"{ENTER}", 0, 'N'}, {"{ENTER}", 1, 'Y'}, {"{ENTER}y", 2, 'Y'},
        {"x{ENTER}n", 2, 'N'}, {"y", 0, 'Y'}, {"{ESC}", 1, std::nullopt},
    };
    for (const auto& c : cases) {
        PromptRig rig(c.script);
        EXPECT_EQ(readYesNo(rig.state, c.mode), c.result) << c.script << " mode " << c.mode;
        EXPECT_EQ(rig.frontend.keysLeft(), 0u) << c.script;
        // The echo and the move to the next row are checked only when an answer was given.
        if (c.result) {
            EXPECT_EQ(rig.entry(), std::string(1, *c.result));
            EXPECT_EQ(rig.state.con.whereY(), promptRow + 1);
        }
    }
}

}  // namespace
}  // namespace lunovis
