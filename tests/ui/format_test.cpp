#include "ui/format.h"

#include <gtest/gtest.h>

#include "support/rig.h"

namespace lunovis {
namespace {

using test::Rig;

TEST(Text, UpperCaseConvertsOnlyAsciiLetters) {
    EXPECT_EQ(upperCase("new york 12, z\x82"), "NEW YORK 12, Z\x82");
}

TEST(Text, SqueezeBlanks) {
    struct Case {
        const char* text;
        const char* squeezed;
    };
    const Case cases[] = {
        {"", ""},
        {" ", ""},
        {"NEW  YORK", "NEW YORK"},
        {"A    B  C", "A B C"},
        {"   CAIRO", "CAIRO"},
        {"RIO ", "RIO "},
        {"RIO  ", "RIO  "},    // the last pair is not looked at
        {"A   ", "A  "},
    };
    for (const auto& c : cases) EXPECT_EQ(squeezeBlanks(c.text), c.squeezed) << '"' << c.text << '"';
}

TEST(Text, QuotedValuesShowControlsAndAreCut) {
    const std::pair<std::string, std::string> cases[] = {
        {"PARIS", "'PARIS'"},
        {"", "''"},
        {"\x1b[2J\x07tab\tdel\x7f", "'\\x1B[2J\\x07tab\\x09del\\x7F'"},
        {"C1 \xc2\x9b" "31m", "'C1 \\xC2\\x9B31m'"},   // CSI in its UTF-8 form
        {"S\xc3\xa3o Paulo", "'S\xc3\xa3o Paulo'"},  // other UTF-8 as it is
        {std::string(quotedLength, 'a'), "'" + std::string(quotedLength, 'a') + "'"},
        {std::string(5000000, 'b'), "'" + std::string(quotedLength, 'b') + "...'"},
        // A cut never splits a character.
        {std::string(quotedLength - 1, 'c') + "\xc3\xa3", "'" + std::string(quotedLength - 1, 'c') + "...'"},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(quotedValue(text), expected) << expected;
}

TEST(Text, FixedText) {
    struct Case {
        double value;
        int width, decimals;
        const char* text;
    };
    const Case cases[] = {
        {3.14159, 8, 3, "   3.142"},
        {-0.5, 0, 1, "-0.5"},
        {12345.678, 3, 1, "12345.7"},  // wider than asked
        {-0.04, 5, 1, " -0.0"},
        {2.5, 0, 0, "2"},
        {1988, 0, 0, "1988"},
    };
    for (const auto& c : cases) EXPECT_EQ(fixedText(c.value, c.width, c.decimals), c.text) << c.value;
}

TEST(Text, ScientificTextHasWidth23) {
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {52.5, " 5.25000000000000E+0001"},
        {0, " 0.00000000000000E+0000"},
        {-0.001234, "-1.23400000000000E-0003"},
        {1e300, " 1.00000000000000E+0300"},
        {1.0 / 3, " 3.33333333333333E-0001"},
    };
    for (const auto& c : cases) EXPECT_EQ(scientificText(c.value), c.text) << c.value;
}

struct SplitCase {
    double value;
    SplitValue parts;
};

void expectSplits(SplitValue (*split)(double), std::initializer_list<SplitCase> cases) {
    for (const auto& c : cases) {
        const SplitValue parts = split(c.value);
        EXPECT_EQ(parts, c.parts) << c.value << " gave " << parts.whole << " " << parts.middle << " " << parts.last;
    }
}

TEST(Split, DegreesMinutesSeconds) {
    expectSplits(splitDMS, {
                               {12.5125, {12, 30, 45}},
                               {-12.5125, {-12, -30, -45}},
                               {52.9999999, {53, 0, 0}},  // seconds carry into minutes into degrees
                               {10.49999, {10, 30, 0}},   // only the seconds carry
                               {-0.5, {0, -30, 0}},
                               {0.0000001, {0, 0, 0}},
                           });
}

TEST(Split, DaysHoursMinutes) {
    expectSplits(splitDHM, {
                               {1.25, {1, 6, 0}},
                               {2.5 + 30.0 / 1440, {2, 12, 30}},
                               {0.9999999, {1, 0, 0}},
                               {-1.75, {-1, -18, 0}},
                           });
}

TEST(Split, HoursMinutes) {
    expectSplits(splitHM, {
                              {1.5, {1, 30, 0}},
                              {-33.5, {-33, -30, 0}},
                              {0, {0, 0, 0}},
                              {5.9999, {6, 0, 0}},
                              {-5.9999, {-6, 0, 0}},
                          });
}

// A rig with white on blue and the cursor at column 10 of row 5.
struct FormatTest : testing::Test {
    void SetUp() override {
        rig.state.con.textBackground(platform::Blue);
        rig.state.con.textColor(platform::White);
        rig.state.con.gotoXY(10, 5);
    }
    Rig rig;
};

TEST_F(FormatTest, FormatDMSPutsMinutesAndSecondsInFixedColumns) {
    struct Case {
        double value;
        const char* row;  // from column 1
    };
    const Case cases[] = {
        {52.9999999, "         53°  00' 00\""},
        {-0.5, "        -0°   30' 00\""},  // the minus sign one column left of the field
        {-12.5125, "        -12°  30' 45\""},
        {123.0125, "         123° 00' 45\""},
        {5.25, "         5°   15' 00\""},
    };
    for (const auto& c : cases) {
        Rig fresh;
        fresh.state.con.gotoXY(10, 5);
        formatDMS(fresh.state, c.value, "\xF8'\"");
        EXPECT_EQ(fresh.row(5), c.row) << c.value;
    }
}

TEST_F(FormatTest, FormatDMSWritesInYellowThenTurnsWhite) {
    formatDMS(rig.state, 1.5, "hms");
    EXPECT_EQ(rig.row(5), "         1h   30m 00s");
    EXPECT_EQ(rig.machine.console.cell(10, 5).attr, platform::Blue << 4 | platform::Yellow);
    EXPECT_EQ(rig.machine.console.cell(21, 5).attr, platform::Blue << 4 | platform::Yellow);
    EXPECT_EQ(rig.state.con.textAttr(), platform::Blue << 4 | platform::White);
}

TEST_F(FormatTest, FormatDHMUsesTheSameColumns) {
    formatDHM(rig.state, 1.25, "dhm");
    EXPECT_EQ(rig.row(5), "         1d   06h 00m");
}

TEST_F(FormatTest, FormatHM) {
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {1.5, "1:30N"}, {-33.5, "33:30S"}, {0, "0:00"}, {-0.25, "0:15S"}, {23.99999, "24:00N"},
    };
    for (const auto& c : cases) {
        Rig fresh;
        formatHM(fresh.state, c.value, 'N', 'S');
        EXPECT_EQ(fresh.row(1), c.text) << c.value;
        EXPECT_EQ(fresh.state.con.textAttr(), platform::LightGrey);  // no colour change
    }
}

TEST_F(FormatTest, WriteAlignedPutsThePointBeforeTheColumn) {
    writeAligned(rig.state, 3.14159, 8, 2, 20);
    EXPECT_EQ(rig.machine.console.cell(19, 5).ch, '.');
    EXPECT_EQ(rig.row(5), "                 3.14");
    rig.state.con.gotoXY(1, 6);
    writeAligned(rig.state, -1234.5, 10, 1, 20);
    EXPECT_EQ(rig.row(6), "             -1234.5");
}

TEST_F(FormatTest, WriteMonthAbbrevTakesMonthsUpTo24) {
    for (int month : {1, 6, 7, 9, 18, 24}) writeMonthAbbrev(rig.state, month);
    EXPECT_EQ(rig.row(5), "         Jan JuneJulySep JuneDec");
}

TEST_F(FormatTest, DayNumberToDateRemembersAndInMode1WritesTheDate) {
    struct Case {
        double dayNumber;
        const char* text;
    };
    const Case cases[] = {
        {36525, "1  Jan  2000"},
        {36524.5 + 166, "15 June 2000"},
        {-693962.5, "1  Jan  -1"},
    };
    for (const auto& c : cases) {
        Rig fresh;
        const CalendarDate date = dayNumberToDate(fresh.state, c.dayNumber, 1);
        EXPECT_EQ(fresh.row(1), c.text);
        EXPECT_EQ(printedDate(date), c.text);
        EXPECT_EQ(fresh.machine.console.cell(1, 1).attr & 0x0F, platform::Yellow);
        EXPECT_EQ(fresh.state.con.textAttr() & 0x0F, platform::White);
    }
}

TEST_F(FormatTest, DayNumberToDateModes0And2WriteNothing) {
    for (int mode : {0, 2}) {
        const CalendarDate date = dayNumberToDate(rig.state, 36525 + mode, mode);
        EXPECT_EQ(date.day, 1 + mode);
    }
    EXPECT_EQ(rig.row(5), "");
    EXPECT_EQ(rig.state.con.whereX(), 10);
}

}  // namespace
}  // namespace lunovis
