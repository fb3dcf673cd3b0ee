// `lunovis closeup`, `lunovis starchart` and `lunovis sky`: the image the
// command writes is the graphics screen that menu entries 4, 2 and 3 show
// for the same place and moment, pixel for pixel.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/commands/commands.h"
#include "closeup/closeup_screen.h"
#include "platform/render.h"
#include "settings/preferences.h"
#include "sky/local_sky.h"
#include "sky/star_chart.h"
#include "screens/summary/summary_rig.h"
#include "support/png_file.h"

namespace lunovis {
namespace {

// The headless frontend that keeps the graphics screen shown at each key read.
class PictureFrontend : public platform::HeadlessFrontend {
public:
    using HeadlessFrontend::HeadlessFrontend;
    platform::Key waitKey(const platform::Machine& machine) override {
        if (machine.graphics.isOpen()) pictures.push_back(platform::renderGraphics(machine.graphics));
        return HeadlessFrontend::waitKey(machine);
    }
    std::vector<platform::Image> pictures;
};

const test::SummaryPlace place{-33.9167, 18.4667, 2};
const test::SummaryMoment moment{2024, 3, 14, 20, 15, 0};

// The picture the screen shows after the place, the moment, the extra
// answers and keys, at its last key read.
platform::Image screenPicture(void (*screen)(State&), const std::string& keys) {
    PictureFrontend frontend(test::keys(test::summaryKeys(place, moment) + keys));
    platform::Machine machine(frontend, platform::Clock(test::testMoment()));
    State state(machine);
    applyFactoryDefaults(state);
    applyAdvancedDefaults(state);
    state.dataDirectory = LUNOVIS_DATA_DIR;
    test::prepareDialogScreen(state);
    EXPECT_THROW(screen(state), platform::EndOfInput);
    EXPECT_FALSE(frontend.pictures.empty());
    return frontend.pictures.empty() ? platform::Image{} : frontend.pictures.back();
}

platform::Image commandPicture(const std::string& command, const std::vector<std::string>& options) {
    std::vector<std::string> words = {command,   "--place", "Xanadu",  "--lat",  "-33.916666666666664",
                                      "--lon",   "18.466666666666665", "--tz", "2", "--date", "2024-03-14",
                                      "--time",  "20:15",   "--png",   "picture.png"};
    words.insert(words.end(), options.begin(), options.end());
    std::ostringstream out, err;
    EXPECT_EQ(commands::runCommand(words, LUNOVIS_DATA_DIR, out, err), 0) << err.str();
    const auto image = test::readPng("picture.png");
    EXPECT_TRUE(image);
    return image ? *image : platform::Image{};
}

void expectSame(const platform::Image& screen, const platform::Image& command) {
    ASSERT_EQ(command.width, screen.width);
    ASSERT_EQ(command.height, screen.height);
    std::size_t differ = 0;
    for (std::size_t i = 0; i < screen.pixels.size(); ++i) differ += !(screen.pixels[i] == command.pixels[i]);
    EXPECT_EQ(differ, 0u);
    std::size_t lit = 0;
    for (const platform::Rgb& p : command.pixels) lit += !(p == platform::Rgb{});
    EXPECT_GT(lit, 2000u);
}

TEST(PictureCommands, TheCloseUpIsTheScreensPicture) {
    test::ScratchDirectory dir;
    expectSame(screenPicture(runMoonCloseUp, ""), commandPicture("closeup", {}));
    // The overlays switched on by their keys, and by the options.
    expectSame(screenPicture(runMoonCloseUp, "CNGL"),
               commandPicture("closeup", {"--craters", "--crater-names", "--grid", "--arc"}));
}

TEST(PictureCommands, TheStarChartIsTheScreensPicture) {
    test::ScratchDirectory dir;
    expectSame(screenPicture(runStarChart, "{ENTER}"), commandPicture("starchart", {}));
    expectSame(screenPicture(runStarChart, "6{ENTER}L"), commandPicture("starchart", {"--magnitude", "6", "--labels"}));
}

TEST(PictureCommands, TheLocalSkyIsTheScreensPicture) {
    test::ScratchDirectory dir;
    // The horizon view opens towards the Moon; V turns to the hemisphere.
    expectSame(screenPicture(runLocalSky, "{ENTER}"), commandPicture("sky", {}));
    expectSame(screenPicture(runLocalSky, "{ENTER}V"), commandPicture("sky", {"--view", "hemisphere"}));
    expectSame(screenPicture(runLocalSky, "{ENTER}S"), commandPicture("sky", {"--facing", "S"}));
}

}  // namespace
}  // namespace lunovis
