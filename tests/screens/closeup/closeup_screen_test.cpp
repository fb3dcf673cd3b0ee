#include "closeup/closeup_screen.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/files.h"
#include "settings/atlas.h"
#include "settings/preferences.h"
#include "ui/graphics_screen.h"
#include "support/data_files.h"
#include "support/graphics_rig.h"
#include "support/png_file.h"

namespace lunovis {
namespace {

using platform::Adapter;
using test::FrameRecordingFrontend;
using test::Pixels;

// The dialogs at GREENWICH (the one town of the atlas) for a moment in local
// time, then the keys of the close-up.
std::string script(const std::string& date, int hour, const std::string& keys) {
    return "{ENTER}" + date + "{ENTER}" + std::to_string(hour) + "{ENTER}0{ENTER}0{ENTER}" + keys;
}
// 2000 January 21 (full moon): the Moon is up at midnight and down at noon.
const std::string fullMoon = "2000{ENTER}1{ENTER}21";

struct CloseUpRig {
    explicit CloseUpRig(const std::string& keys, Adapter adapter = Adapter::Vga)
        : frontend(test::keys(keys)), machine(frontend, platform::Clock(test::testMoment()), adapter), state(machine) {
        applyFactoryDefaults(state);
        applyAdvancedDefaults(state);
        test::writeGreenwichAtlas();
        state.site.name = "GREENWICH";
        test::prepareDialogScreen(state);
    }
    void run() {
        try {
            runMoonCloseUp(state);
        } catch (const platform::EndOfInput&) {
            ADD_FAILURE() << "the close-up did not return";
        }
    }
    // A blank screen of the mode the close-up ran in (its own is closed by now).
    const platform::Graphics& g() {
        if (!screen.isOpen()) {
            screen = machine.graphics;
            int driverNumber = platform::driver::Detect, modeNumber = 0;
            screen.initGraph(driverNumber, modeNumber);
        }
        return screen;
    }
    int at(const Pixels& frame, int x, int y) {
        return frame[static_cast<std::size_t>(y * g().width() + x)];
    }
    std::size_t waitsOf(int milliseconds) const {
        return static_cast<std::size_t>(std::count_if(frontend.waits.begin(), frontend.waits.end(),
                                                      [&](const test::Wait& w) { return w.milliseconds == milliseconds; }));
    }

    test::ScratchDirectory dir;
    FrameRecordingFrontend frontend;
    platform::Machine machine;
    State state;
    platform::Graphics screen;
};

// The pixels of a rectangle of a screen of like's size.
Pixels region(const platform::Graphics& like, const Pixels& pixels, int left, int top, int right, int bottom) {
    Pixels part;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) part.push_back(pixels[static_cast<std::size_t>(y * like.width() + x)]);
    return part;
}

// The rectangle a text alone covers on a black screen of like's mode.
Pixels textRegion(const platform::Graphics& like, int x, int y, const std::string& text, int colour) {
    platform::Graphics g = like;
    g.setViewPort(0, 0, g.getMaxX(), g.getMaxY(), true);
    g.setBkColor(0);
    g.clearDevice();
    g.setColor(colour);
    g.outTextXY(x, y, text);
    return region(g, g.pixels(), x, y, x + g.textWidth(text) - 1, y + 7);
}

// Whether the frame shows the text (alone in its rectangle) in the colour.
bool shows(const platform::Graphics& g, const Pixels& frame, int x, int y, const std::string& text, int colour) {
    return region(g, frame, x, y, x + g.textWidth(text) - 1, y + 7) == textRegion(g, x, y, text, colour);
}
// Whether every pixel of the text drawn at (x, y) has the colour in the frame,
// whatever lies between its strokes.
bool drawnOver(const platform::Graphics& g, const Pixels& frame, int x, int y, const std::string& text, int colour) {
    const Pixels alone = textRegion(g, x, y, text, colour);
    const Pixels there = region(g, frame, x, y, x + g.textWidth(text) - 1, y + 7);
    for (std::size_t i = 0; i < alone.size(); ++i)
        if (alone[i] != 0 && there[i] != colour) return false;
    return true;
}
bool showsRightAligned(const platform::Graphics& g, const Pixels& frame, int y, const std::string& text, int colour) {
    return shows(g, frame, g.getMaxX() - g.textWidth(text) - 5, y, text, colour);
}

Pixels closeUpKeyBar(const platform::Graphics& like) {
    test::Rig rig;
    rig.machine.graphics = like;
    drawCloseUpKeyBar(rig.state);
    return test::stripRows(rig.machine.graphics);
}

TEST(MoonCloseUp, FullMoonAboveTheHorizonWithItsPanel) {
    CloseUpRig rig(script(fullMoon, 0, " "));
    rig.run();
    ASSERT_EQ(rig.frontend.frames.size(), 1u);
    EXPECT_FALSE(rig.machine.graphics.isOpen());
    const auto& g = rig.g();
    const Pixels& frame = rig.frontend.frames[0];
    const int maxX = g.getMaxX(), maxY = g.getMaxY();
    const int radius = maxY / 3, cx = maxX / 2, cy = maxY / 2;
    // A white disc of radius maxY div 3 in the middle, nothing cyan.
    for (const auto& [x, y] : {std::pair{cx, cy}, std::pair{cx + radius - 3, cy}, std::pair{cx, cy - radius + 3},
                               std::pair{cx - radius + 3, cy}, std::pair{cx, cy + radius - 3}})
        EXPECT_EQ(rig.at(frame, x, y), platform::White) << x << "," << y;
    EXPECT_EQ(rig.at(frame, cx + radius + 3, cy), 0);
    EXPECT_EQ(rig.at(frame, cx, cy - radius - 3), 0);
    EXPECT_EQ(std::count(frame.begin(), frame.end(), platform::Cyan), 0);

    EXPECT_TRUE(shows(g, frame, 1, 1, "Moon Age: ", platform::LightRed));
    EXPECT_TRUE(shows(g, frame, 200, 1, "Phase: 0.99", platform::LightRed));
    EXPECT_TRUE(shows(g, frame, 1, 12, "Libration lat: ", platform::Yellow));
    EXPECT_TRUE(shows(g, frame, 1, 24, "Selen Sun lat: ", platform::Yellow));
    EXPECT_TRUE(shows(g, frame, 1, 36, "Position angle of axis: ", platform::Yellow));
    EXPECT_TRUE(shows(g, frame, 1, 48, "Parallactic angle: ", platform::Yellow));
    EXPECT_TRUE(shows(g, frame, 1, 60, "Bright limb angle: ", platform::Yellow));
    EXPECT_TRUE(shows(g, frame, 1, 72, "Moon Alt: ", platform::White));
    EXPECT_TRUE(shows(g, frame, 1, 84, "Moon Azi: 18", platform::White));  // due south about midnight
    EXPECT_TRUE(shows(g, frame, 1, maxY - 34, "Produced by Lunovis 5.2", platform::White));
    EXPECT_TRUE(showsRightAligned(g, frame, 0, "GREENWICH", platform::LightRed));
    EXPECT_TRUE(shows(g, frame, maxX - 5 - g.textWidth("88:88N 188:88W"), 12, "51:29N", platform::LightRed));
    EXPECT_TRUE(shows(g, frame, maxX - 5 - g.textWidth("0:88W"), 12, "0:00", platform::LightRed));
    EXPECT_TRUE(showsRightAligned(g, frame, 24, "21 Jan 2000", platform::LightGreen));
    EXPECT_TRUE(showsRightAligned(g, frame, 36, "0h 0m 0s LT", platform::LightGreen));
    EXPECT_TRUE(showsRightAligned(g, frame, 48, rig.state.prefs.topocentric == 1 ? "Topocentric" : "Geocentric",
                                  platform::LightCyan));
    EXPECT_TRUE(showsRightAligned(g, frame, 60, rig.state.prefs.refraction == 1 ? "Refraction ON" : "Refraction OFF",
                                  platform::LightCyan));
    EXPECT_EQ(test::stripRows(g, frame), closeUpKeyBar(g));
    // The moment shown is the next screen's default.
    EXPECT_EQ(rig.state.working.defaultDay, 21);
}

// The age counts from the new moon nearest to the date: nine days after
// that of 2024 March 10, three days before that of April 8 (noon in summer
// time is 11h UT).
TEST(MoonCloseUp, TheMoonsAgeCountsFromTheNearestNewMoon) {
    for (const auto& [date, age] :
         {std::pair{"2024{ENTER}3{ENTER}19", "9d 03h 00m"}, std::pair{"2024{ENTER}4{ENTER}5", "-3d 07h 21m"}}) {
        CloseUpRig rig(script(date, 12, " "));
        rig.run();
        ASSERT_EQ(rig.frontend.frames.size(), 1u);
        const auto& g = rig.g();
        EXPECT_TRUE(shows(g, rig.frontend.frames[0], g.textWidth("Moon Age: "), 1, age, platform::LightRed)) << age;
    }
}

TEST(MoonCloseUp, MoonBelowTheHorizonIsCyan) {
    CloseUpRig rig(script(fullMoon, 12, "{ESC}"));
    rig.run();
    ASSERT_EQ(rig.frontend.frames.size(), 1u);
    const auto& g = rig.g();
    const Pixels& frame = rig.frontend.frames[0];
    EXPECT_EQ(rig.at(frame, g.getMaxX() / 2, g.getMaxY() / 2), platform::Cyan);
    EXPECT_TRUE(shows(g, frame, 1, 96, "Moon below horizon", platform::Cyan));
    EXPECT_TRUE(shows(g, frame, 1, 72, "Moon Alt: -", platform::White));
    EXPECT_TRUE(showsRightAligned(g, frame, 36, "12h 0m 0s LT", platform::LightGreen));
}

TEST(MoonCloseUp, OnlyTheScreensKeysRedraw) {
    // The crater overlay reports the missing moonface.dat at every pass, so
    // the 2-second waits count the passes.  X, F1, Down and the letter x are
    // read and ignored; C turns the craters on, "=" steps a lunation, DEL a
    // day, c turns them off again.
    CloseUpRig rig(script(fullMoon, 0, "X{F1}{DOWN}CxX=x{DEL}c "));
    rig.run();
    EXPECT_EQ(rig.waitsOf(2000), 3u);
    EXPECT_EQ(rig.frontend.frames.size(), 11u);  // one at every key read
    const auto& g = rig.g();
    const test::Wait& message = *std::find_if(rig.frontend.waits.begin(), rig.frontend.waits.end(),
                                              [](const test::Wait& w) { return w.milliseconds == 2000; });
    EXPECT_TRUE(shows(g, message.graphics, 10, 10, "Crater database not found...", platform::Yellow));
    // The message is covered: the top rows are as without the overlay.
    const auto& frames = rig.frontend.frames;
    EXPECT_EQ(region(g, frames[3], 0, 0, g.getMaxX(), 23), region(g, frames[4], 0, 0, g.getMaxX(), 23));
    // A lunation (29 d 12.734 h) and a day after 2000 January 21, 00:00.
    const WorkingDateTime& w = rig.state.working;
    EXPECT_EQ(w.year, 2000);
    EXPECT_EQ(w.month, 2);
    EXPECT_EQ(w.day, 20);
    EXPECT_EQ(w.hour, 12);
    EXPECT_EQ(w.minute, 44);
    EXPECT_EQ(rig.state.closeUp.showCraters, -1);
}

TEST(MoonCloseUp, StepKeys) {
    const struct {
        const char* keys;
        int day, hour, minute;
    } cases[] = {
        {"{DEL}", 22, 0, 0}, {"{INS}", 20, 0, 0},   {"{END}", 21, 1, 0},  {"{HOME}", 20, 23, 0},
        {"{PGDN}", 21, 0, 1}, {"{PGUP}", 20, 23, 59}, {"-", 22, 11, 15},
    };
    for (const auto& c : cases) {
        CloseUpRig rig(script(fullMoon, 0, std::string(c.keys) + " "));
        rig.run();
        const WorkingDateTime& w = rig.state.working;
        EXPECT_EQ(rig.frontend.frames.size(), 2u) << c.keys;
        EXPECT_EQ(w.day, c.day) << c.keys;
        EXPECT_EQ(w.hour, c.hour) << c.keys;
        EXPECT_EQ(w.minute, c.minute) << c.keys;
    }
}

TEST(MoonCloseUp, OverlaysWithTheCraterList) {
    // N while the craters are off draws no names; with the crater list of
    // the data folder, whose 30 features above 200 km want labels, the
    // largest are named first and no label overlaps another: Clavius and
    // Schickard are named, Mare Insularum does not overprint Mare Imbrium.
    CloseUpRig rig(script(fullMoon, 0, "NCGL "));
    const auto list = platform::readWholeFile(test::dataFile("moonface.dat"));
    ASSERT_TRUE(list);
    platform::replaceFile("moonface.dat", *list);
    rig.run();
    const auto& frames = rig.frontend.frames;
    ASSERT_EQ(frames.size(), 5u);
    EXPECT_EQ(frames[1], frames[0]);  // names without craters
    const std::vector<CraterLabel>& labels = rig.state.craterLabels.entries;
    ASSERT_GT(labels.size(), 15u);
    EXPECT_EQ(labels[0].name, "Oceanus Procellarum ");
    const auto& g = rig.g();
    const int maxX = g.getMaxX(), maxY = g.getMaxY();
    std::vector<std::string> named;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const CraterLabel& a = labels[i];
        named.push_back(a.name);
        EXPECT_TRUE(drawnOver(g, frames[2], a.x, a.y, a.name, platform::LightRed)) << a.name;
        if (i > 0) {
            EXPECT_GE(labels[i - 1].size, a.size);
        }
        for (std::size_t j = 0; j < i; ++j) {
            const CraterLabel& b = labels[j];
            const bool apart = a.x + g.textWidth(a.name) <= b.x || b.x + g.textWidth(b.name) <= a.x ||
                               a.y + 8 <= b.y || b.y + 8 <= a.y;
            EXPECT_TRUE(apart) << a.name << " over " << b.name;
        }
    }
    for (const std::string name : {"Clavius", "Schickard"}) {
        const auto is = [&](const std::string& n) { return n.rfind(name, 0) == 0; };
        EXPECT_TRUE(std::any_of(named.begin(), named.end(), is)) << name;
    }
    // The crater rings, black on the white disc.
    EXPECT_GT(std::count(frames[2].begin(), frames[2].end(), 0), std::count(frames[1].begin(), frames[1].end(), 0));
    const int w = g.textWidth("Apparent Centre");
    EXPECT_FALSE(shows(g, frames[2], maxX - w, maxY - 68, "Celestial N-S", platform::LightGreen));
    EXPECT_TRUE(shows(g, frames[3], maxX - w, maxY - 68, "Celestial N-S", platform::LightGreen));
    EXPECT_TRUE(shows(g, frames[3], maxX - w, maxY - 38, "Mean centre", platform::LightRed));
    // The apparent centre: a light green circle of radius 2.
    EXPECT_EQ(rig.at(frames[3], maxX / 2 + 2, maxY / 2), platform::LightGreen);
    EXPECT_FALSE(shows(g, frames[3], 1, maxY - 54, "Arc Length: 180", platform::LightRed));
    EXPECT_TRUE(shows(g, frames[4], 1, maxY - 54, "Arc Length: 180", platform::LightRed));
    // The switches stay as they were left.
    EXPECT_EQ(rig.state.closeUp.showCraters, 1);
    EXPECT_EQ(rig.state.closeUp.showCraterNames, 1);
    EXPECT_EQ(rig.state.closeUp.showMoonGrid, 1);
    EXPECT_EQ(rig.state.moonDisc.showCrescentArc, 1);
}

TEST(MoonCloseUp, PrintKeyRunsThePrintDialog) {
    {
        CloseUpRig rig(script(fullMoon, 0, "P  "));  // no printer: not ready, SPACE leaves the prompt
        rig.run();
        ASSERT_EQ(rig.waitsOf(1500), 1u);
        const auto& g = rig.g();
        const auto notReady = std::find_if(rig.frontend.waits.begin(), rig.frontend.waits.end(),
                                           [](const test::Wait& w) { return w.milliseconds == 1500; });
        EXPECT_EQ(test::stripRows(g, notReady->graphics), test::stripWith(g, "Printer not ready!"));
        EXPECT_EQ(rig.frontend.frames.size(), 3u);  // the prompt, then the screen again
    }
    {
        CloseUpRig rig(script(fullMoon, 0, "pEP  "));
        rig.machine.printer = platform::Printer("dump.prn");
        rig.run();
        const auto dump = platform::readWholeFile("dump.prn");
        ASSERT_TRUE(dump);
        // Epson portrait of 640 x 480: ESC A 7, 60 bands of 640 bytes, FF.
        EXPECT_EQ(dump->size(), 3u + 60u * (5u + 640u + 2u) + 1u);
        EXPECT_EQ((*dump)[0], 0x1b);
        EXPECT_EQ(dump->back(), '\f');
    }
}

TEST(MoonCloseUp, EscapeAtThePlaceOrTheDate) {
    CloseUpRig place("{ESC}");
    place.run();
    EXPECT_TRUE(place.frontend.frames.empty());

    // ESC at the hour: the date entered stands and the close-up goes on.
    CloseUpRig date("{ENTER}" + fullMoon + "{ENTER}{ESC} ");
    date.run();
    EXPECT_EQ(date.frontend.frames.size(), 1u);
    EXPECT_EQ(date.state.working.day, 21);
}

TEST(MoonCloseUp, EveryAdapter) {
    for (const Adapter adapter : {Adapter::Vga, Adapter::Ega, Adapter::Cga, Adapter::Hercules}) {
        CloseUpRig rig(script(fullMoon, 0, " "), adapter);
        rig.run();
        ASSERT_EQ(rig.frontend.frames.size(), 1u);
        const auto& g = rig.g();
        const Pixels& frame = rig.frontend.frames[0];
        const int maxX = g.getMaxX(), maxY = g.getMaxY();
        const int radius = maxY / 3, cx = maxX / 2, cy = maxY / 2;
        const int white = g.maxColor();
        EXPECT_EQ(rig.at(frame, cx, cy), white) << static_cast<int>(adapter);
        EXPECT_EQ(rig.at(frame, cx + radius - 2, cy), white) << static_cast<int>(adapter);
        EXPECT_EQ(rig.at(frame, cx + radius + 2, cy), 0) << static_cast<int>(adapter);
        EXPECT_EQ(rig.at(frame, cx, cy + radius + 2), 0) << static_cast<int>(adapter);
        EXPECT_EQ(test::stripRows(g, frame), closeUpKeyBar(g)) << static_cast<int>(adapter);
    }
}

TEST(MoonCloseUp, MenuEntryFourWritesThePicture) {
    test::ScratchDirectory dir;
    const std::string command = std::string(LUNOVIS_BINARY) +
                                " --frontend=headless --clock=2026-12-22T10:11:12 --keys='{SPACE}4GREENWICH{ENTER}" +
                                fullMoon + "{ENTER}0{ENTER}0{ENTER}0{ENTER}G' --png=closeup.png </dev/null >out.txt 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const auto image = test::readPng("closeup.png");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 640);
    EXPECT_EQ(image->height, 480);
    // The white disc of radius 159 under the grid, and the grid's limb circle.
    const auto white = std::count(image->pixels.begin(), image->pixels.end(), platform::pcColour(platform::White));
    EXPECT_GT(white, 75000);
    EXPECT_LT(white, 80000);
    EXPECT_EQ(test::pixel(*image, 319 + 160, 239), platform::pcColour(platform::LightRed));
}

}  // namespace
}  // namespace lunovis
