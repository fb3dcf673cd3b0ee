/*
 * Checks the help screen that F1 or H opens from the summary. Each case runs afresh from the place
 * prompt and stops when its keys run out, which leaves the last screen to be read. The
 * explanations must suit the page they were opened from, and closing them must restore that page
 * exactly.
 */
#include "summary/information.h"

#include <string>

#include <gtest/gtest.h>

#include "program/state.h"
#include "screens/summary/summary_rig.h"

namespace lunovis {
namespace {

using test::SummaryRig;

// Typed into the place dialog as N 51 30 and W 0 6, since 0.1 degrees is 6 whole minutes.
const test::SummaryPlace london{51.5, -0.1, 0};
const test::SummaryMoment moment{2000, 1, 8, 12, 0, 0};

// Searches the whole screen, so false means the text is absent everywhere, not just at one
// position as with shows().
bool onScreen(const SummaryRig& s, const std::string& text) {
    return s.rig.machine.console.screenText().find(text) != std::string::npos;
}

TEST(InformationScreen, ExplainsTheCrescentQuantitiesOnPagesOneToThree) {
    // No ENTER stays on page one, one leads to page two and two to page three; F1, h and H must
    // all open the help.
    for (const char* keys : {"{F1}", "h", "{ENTER}H", "{ENTER}{ENTER}{F1}"}) {
        SummaryRig s(london, moment, keys);
        ASSERT_TRUE(s.run());
        EXPECT_TRUE(s.shows(32, 2, "INFORMATION")) << keys;
        EXPECT_TRUE(s.shows(2, 3, "Alt: Altitude in degrees      Azi: Azimuth in degrees, clockwise from North"));
        EXPECT_TRUE(s.shows(2, 14, "Phase: Fractional illumination of lunar disk; 1.00 = 100% illuminated")) << keys;
        EXPECT_TRUE(s.shows(2, 15, "Mag:   Magnitude of the moon"));
        EXPECT_TRUE(s.shows(2, 16, "Width: Crescent Width in arc-minutes"));
        EXPECT_TRUE(s.shows(2, 18, "Distance: Distance between centres of earth & moon in kilometres"));
        EXPECT_TRUE(s.shows(2, 22, "LT: Local Time    UT: Universal Time    TD: Terrestrial Dynamical Time"));
        EXPECT_TRUE(s.shows(24, 24, "Press SPACE BAR to return..."));
        EXPECT_FALSE(onScreen(s, "Hijri Day:")) << keys;
        EXPECT_EQ(s.attr(2, 3), platform::White);
        // Column 2 begins the term "Alt:" and column 7 its explanation, so this pair tells the two
        // colours apart.
        EXPECT_EQ(s.attr(7, 3), platform::Yellow);
        EXPECT_EQ(s.attr(24, 24), platform::LightRed);
    }
}

TEST(InformationScreen, ExplainsTheHijriNumbersOnPageFour) {
    SummaryRig s(london, moment, "{ENTER}{ENTER}{ENTER}{F1}");
    ASSERT_TRUE(s.run());
    EXPECT_TRUE(s.shows(2, 14, "Hijri Day: Days since sunset on 15 July 622 (the first Hijri Day)"));
    EXPECT_TRUE(s.shows(2, 15, "Islamic Lunation no: Lunations since first Hijri month which began at"));
    EXPECT_TRUE(s.shows(1, 16, std::string(22, ' ') + "sunset on 15 July 622"));
    EXPECT_TRUE(s.shows(2, 17, "Astronomical Lunation no: Lunations since conjunction of 17 Jan 1923"));
    EXPECT_TRUE(s.shows(2, 18, "Best time: Sunset+(4/9)*lag   Mag Dec: Magnetic Declination in degrees"));
    EXPECT_TRUE(s.shows(1, 23, std::string(77, ' ')));
    EXPECT_TRUE(s.shows(24, 24, "Press SPACE BAR to return..."));
    for (const char* term : {"Phase:", "Mag:", "Width:", "Semi-Diam:"}) EXPECT_FALSE(onScreen(s, term)) << term;
}

TEST(InformationScreen, SpaceOrEscPutTheSummaryBackExactly) {
    for (const char* page : {"", "{ENTER}{ENTER}{ENTER}"}) {
        SummaryRig before(london, moment, page);
        ASSERT_TRUE(before.run());
        const platform::Console& shown = before.rig.machine.console;
        for (const char* key : {"{F1}{SPACE}", "h{ESC}"}) {
            // Place, moment and page equal those of the reference run, so opening and closing the
            // help is the sole difference.
            SummaryRig after(london, moment, std::string(page) + key);
            ASSERT_TRUE(after.run());
            const platform::Console& back = after.rig.machine.console;
            EXPECT_TRUE(back.save().cells == shown.save().cells) << page << key;
            // Equal cells would not reveal a moved cursor or a changed window or colour, which
            // would misplace or miscolour later output.
            EXPECT_EQ(back.cursorColumn(), shown.cursorColumn());
            EXPECT_EQ(back.cursorRow(), shown.cursorRow());
            EXPECT_EQ(back.currentWindow(), shown.currentWindow());
            EXPECT_EQ(back.textAttr(), shown.textAttr());
        }
    }
}

}  // namespace
}  // namespace lunovis
