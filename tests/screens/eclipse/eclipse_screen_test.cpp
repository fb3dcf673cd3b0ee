/*
 * Runs the yearly eclipse list on scripted keys and compares the text rows, colours and working
 * year that result. Most tests call showEclipsesOfYear() directly on an EclipseRig. When the
 * script runs out while the screen waits for a key, EndOfInput is thrown, and the picture at that
 * moment is what gets checked; scripts that end in ESC or SPACE let the call return normally. The
 * last two tests start the built program through the shell and read the screen it saved to a file.
 */
#include "eclipse/eclipse_screen.h"

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/wait.h>

#include "support/rig.h"

namespace lunovis {
namespace {

using platform::EndOfInput;

// One screen cell but three bytes in UTF-8, so string lengths and columns differ wherever it
// occurs.
const std::string shade = "\u2591";

// A row inside the frame of the list: the frame in columns 1 and 79 and
// the text from column 2.
std::string framed(const std::string& text) {
    std::string padded = text;
    // resize() counts bytes and also cuts longer text, so the text has to be ASCII and at most 77
    // characters. With a shade on both sides the row is 79 columns wide.
    padded.resize(77, ' ');
    return shade + padded + shade;
}

std::string shadeLine() {
    std::string line;
    // Repeated by appending, since the string constructor that repeats a character takes a single
    // byte.
    for (int i = 0; i < 79; ++i) line += shade;
    return line;
}

// The list of 2024 as it fills the screen, rows 1 to 25.
std::vector<std::string> screenOf2024() {
    // The ten rows here are filled up with empty ones to row 22. The rule, the key line and the
    // closing shade line then make 25.
    std::vector<std::string> rows{
        shadeLine(),
        framed("Year: 2024"),
        framed(""),
        framed("Solar Eclipses:"),
        framed(" Max eclipse: 8  Apr  2024 18:19 TD   central, total"),
        framed(" Max eclipse: 2  Oct  2024 18:47 TD   central, annular"),
        framed(""),
        framed("Lunar Eclipses:"),
        framed(" Max eclipse: 25 Mar  2024 07:14 TD   penumbral, mag 0.949"),
        framed(" Max eclipse: 18 Sep  2024 02:46 TD   umbral, mag 0.078"),
    };
    while (rows.size() < 22) rows.push_back(framed(""));
    std::string line;
    for (int i = 0; i < 77; ++i) line += "\u2500";
    rows.push_back(shade + line + shade);
    rows.push_back(framed("ENTER:Another year  SPACE:Main Menu"));
    rows.push_back(shadeLine());
    return rows;
}

struct EclipseRig : test::Rig {
    explicit EclipseRig(std::string_view script, int workingYear = 2026) : Rig(script) {
        // The default of 2026 differs from the years typed in the tests, so an untouched working
        // year can be told from an accepted one.
        state.working.year = static_cast<std::int16_t>(workingYear);
    }
    std::vector<std::string> rows() const {
        std::vector<std::string> result;
        // Rows count from 1 on the console but from 0 in the vector: row 5 is element 4.
        for (int r = 1; r <= 25; ++r) result.push_back(row(r));
        return result;
    }
    std::uint8_t attr(int column, int row) const { return machine.console.cell(column, row).attr; }
};

TEST(EclipseScreen, ListsTheEclipsesOfTheYearInTheFrame) {
    EclipseRig rig("2024{ENTER}");
    EXPECT_THROW(showEclipsesOfYear(rig.state), EndOfInput);  // waiting for the next key
    EXPECT_EQ(rig.rows(), screenOf2024());
    EXPECT_EQ(rig.state.working.year, 2024);
    // The low four bits are the foreground and the high four the background. Text begins in column
    // 2, behind the frame; " Max eclipse: " takes 14 columns, so the date starts at 16, and its 12
    // characters and a space put the time at 29.
    EXPECT_EQ(rig.attr(2, 2), 0x0C);   // "Year: " light red on black
    EXPECT_EQ(rig.attr(16, 5), 0x0E);  // the date in yellow
    EXPECT_EQ(rig.attr(29, 5), 0x0F);  // the time in white
    EXPECT_EQ(rig.attr(2, 24), 0x02);  // "ENTER:Another year " green
    // "ENTER:Another year " fills columns 2 to 20, so the second key starts its own colour at 21.
    EXPECT_EQ(rig.attr(21, 24), 0x04); // " SPACE:Main Menu" red
    EXPECT_EQ(rig.machine.console.cursorColumn(), 77);
    EXPECT_EQ(rig.machine.console.cursorRow(), 24);
}

// Tries the values on both sides of each limit. Accepted and refused years both end in EndOfInput,
// so the exception proves nothing here and the screen and working year have to decide.
TEST(EclipseScreen, TheYearPromptTakesOnly500To2100) {
    struct Case {
        const char* typed;
        bool accepted;
    };
    for (const Case c : {Case{"499", false}, Case{"2101", false}, Case{"500", true}, Case{"2100", true}}) {
        EclipseRig rig(std::string(c.typed) + "{ENTER}");
        EXPECT_THROW(showEclipsesOfYear(rig.state), EndOfInput);
        if (c.accepted) {
            EXPECT_EQ(rig.row(2), framed(std::string("Year: ") + c.typed)) << c.typed;
            EXPECT_EQ(rig.state.working.year, std::atoi(c.typed));
        } else {
            // The message stands in a narrower box of 51 columns between the shades, so framed()
            // does not fit it.
            EXPECT_EQ(rig.row(3), shade + "       Number is outside the range, try again" + std::string(6, ' ') + shade)
                << c.typed;
            EXPECT_EQ(rig.row(6), "ENTER THE YEAR IN FULL (500-2100):") << c.typed;
            // A refused year must not reach the state the other screens read.
            EXPECT_EQ(rig.state.working.year, 2026);
        }
    }
}

TEST(EclipseScreen, EnterAsksAgainWithTheWorkingYearAsDefault) {
    // The first ENTER confirms 2024, the second asks for another year and the third accepts the
    // default. Getting the same list again shows that the default was 2024.
    EclipseRig rig("2024{ENTER}{ENTER}{ENTER}");
    EXPECT_THROW(showEclipsesOfYear(rig.state), EndOfInput);
    EXPECT_EQ(rig.rows(), screenOf2024());

    // Typing at the second prompt must replace the offered 2024, not extend it.
    EclipseRig again("2024{ENTER}{ENTER}1999{ENTER}");
    EXPECT_THROW(showEclipsesOfYear(again.state), EndOfInput);
    EXPECT_EQ(again.row(2), framed("Year: 1999"));
    // Row 6 is the second solar line, since the first eclipse of a list stands in row 5.
    EXPECT_EQ(again.row(6), framed(" Max eclipse: 11 Aug  1999 11:04 TD   central, total"));
    EXPECT_EQ(again.state.working.year, 1999);
}

TEST(EclipseScreen, EscOrSpaceGoBackToTheMenu) {
    // The second script presses x and F1 first. Neither may leave the list or change it to another
    // year.
    for (const char* keys : {"2024{ENTER}{SPACE}", "2024{ENTER}x{F1}{ESC}"}) {
        EclipseRig rig(keys);
        // No exception is expected: the call has to return before the script runs out, otherwise
        // EndOfInput fails the test.
        showEclipsesOfYear(rig.state);
        EXPECT_EQ(rig.row(2), "") << keys;  // the screen is cleared
        EXPECT_EQ(rig.state.working.year, 2024);
    }
    // ESC at the prompt leaves the working year as it was.
    EclipseRig rig("20{ESC}");
    showEclipsesOfYear(rig.state);
    // The half-typed 20 is dropped, not stored.
    EXPECT_EQ(rig.state.working.year, 2026);
    EXPECT_EQ(rig.row(2), "");  // no year is shown
}

TEST(EclipseDescription, TextOfEachKind) {
    struct Case {
        EclipseKind kind;
        double magnitude;
        const char* text;
    };
    // The magnitudes test the rounding to three decimals: 0.6199 becomes 0.620, and 0.0004 is
    // still written, as 0.000. The central kinds, the non-central total or annular one and
    // zeroMagnitude show no number.
    const Case cases[] = {
        {EclipseKind::centralTotal, 0, " central, total"},
        {EclipseKind::centralAnnular, 0, " central, annular"},
        {EclipseKind::centralAnnularTotal, 0, " central, annular-total"},
        {EclipseKind::nonCentralTotalOrAnnular, 0, " non-central, total or annular"},
        {EclipseKind::partial, 0.6199, " non-central, partial, mag 0.620"},
        {EclipseKind::umbral, 1.2895, " umbral, mag 1.290"},
        {EclipseKind::penumbral, 0.0004, " penumbral, mag 0.000"},
        {EclipseKind::zeroMagnitude, 0, " no eclipse"},
    };
    for (const Case& c : cases) {
        Eclipse e;
        e.kind = c.kind;
        e.magnitude = c.magnitude;
        EXPECT_EQ(eclipseDescription(e), c.text);
    }
}

TEST(EclipseScreen, HybridAndGrazingEclipsesOnTheList) {
    EclipseRig hybrid("2023{ENTER}");
    EXPECT_THROW(showEclipsesOfYear(hybrid.state), EndOfInput);
    // Row 5 holds the first solar eclipse of the year.
    EXPECT_EQ(hybrid.row(5), framed(" Max eclipse: 20 Apr  2023 04:18 TD   central, annular-total"));

    EclipseRig grazing("2014{ENTER}");
    EXPECT_THROW(showEclipsesOfYear(grazing.state), EndOfInput);
    EXPECT_EQ(grazing.row(5), framed(" Max eclipse: 29 Apr  2014 06:05 TD   non-central, total or annular"));
}

// A file that cannot be opened gives an empty vector, so the comparison in the caller fails.
// Trimming does not alter the framed rows, because they end in a shade and not in a space.
std::vector<std::string> trimmedLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> result;
    for (std::string line; std::getline(in, line);) {
        while (!line.empty() && line.back() == ' ') line.pop_back();
        result.push_back(line);
    }
    return result;
}

TEST(EclipseProgram, MenuEntrySixListsTheEclipsesOf2024) {
    // Has to exist before the command runs, because the output files are named relative to the
    // working directory.
    test::ScratchDirectory dir;
    // The keys are read as SPACE, then 6 for the menu entry, then 2024 at the prompt. The single
    // quotes keep the shell away from the braces.
    const std::string command = std::string(LUNOVIS_BINARY) +
                                " --frontend=headless --clock=2026-12-22T10:11:12 --keys='{SPACE}62024{ENTER}'"
                                " --screen=e.txt </dev/null >out.txt 2>err.txt";
    const int status = std::system(command.c_str());
    // system() returns a wait status, and WEXITSTATUS means something only when the process ended
    // by itself.
    ASSERT_TRUE(WIFEXITED(status));
    // Running out of keys is a normal end for the whole program, although the screen function on
    // its own throws.
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(trimmedLines("e.txt"), screenOf2024());
}

// On a fresh start the year offered is the clock's, and so is the working
// year the other screens read: a February fixed date in the preferences of
// a leap year offers 29 days.
TEST(EclipseProgram, AFreshStartOffersTheClocksYear) {
    struct Case {
        const char *clock, *keys, *file;
        int row;
        std::string shows;
    };
    // In the second case 2028 is a leap year, so February must offer 1-29; a working year such as
    // 2026 would give 1-28.
    const Case cases[] = {
        {"2026-12-22T10:11:12", "{SPACE}6{ENTER}", "e.txt", 2, "\xE2\x96\x91Year: 2026"},
        {"2028-01-10T10:00:00", "{SPACE}8{SPACE}{ENTER}{ENTER}2{ENTER}0{ENTER}", "p.txt", 12, "Enter a date  1-29:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        test::ScratchDirectory dir;
        const std::string command = std::string(LUNOVIS_BINARY) + " --frontend=headless --clock=" + c.clock +
                                    " --keys='" + c.keys + "' --screen=" + c.file + " </dev/null >out.txt 2>err.txt";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
        const std::vector<std::string> lines = trimmedLines(c.file);
        // Stops before the row is indexed when the file is missing or too short.
        ASSERT_GT(lines.size(), static_cast<std::size_t>(c.row));
        // Compares the beginning of the row alone, so the padding and frame to the right do not
        // matter.
        EXPECT_EQ(lines[static_cast<std::size_t>(c.row - 1)].substr(0, c.shows.size()), c.shows);
    }
}

}  // namespace
}  // namespace lunovis
