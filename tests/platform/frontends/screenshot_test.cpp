#include "platform/frontends/screenshot.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <unistd.h>

#include "platform/machine.h"
#include "support/png_file.h"
#include "support/rig.h"

namespace lunovis::platform {
namespace {

TEST(Screenshot, TakesTheFirstFreeNumber) {
    test::ScratchDirectory dir;
    EXPECT_EQ(nextScreenshotPath("."), std::filesystem::path(".") / "lunovis-0001.png");
    for (const char* taken : {"lunovis-0001.png", "lunovis-0002.png", "lunovis-0004.png"}) std::ofstream{taken};
    EXPECT_EQ(nextScreenshotPath(".").filename(), "lunovis-0003.png");
    EXPECT_EQ(nextScreenshotPath(dir.path()), dir.path() / "lunovis-0003.png");
}

TEST(Screenshot, SavesTheGraphicsScreenAtFullResolution) {
    test::ScratchDirectory dir;
    test::Rig rig;
    int driverNumber = driver::Detect, modeNumber = 0;
    rig.machine.graphics.initGraph(driverNumber, modeNumber);
    rig.machine.graphics.putPixel(100, 200, White);
    EXPECT_EQ(saveScreenshot(rig.machine), std::filesystem::path("lunovis-0001.png"));
    EXPECT_EQ(saveScreenshot(rig.machine), std::filesystem::path("lunovis-0002.png"));
    const auto saved = test::readPng("lunovis-0002.png");
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->width, 640);
    EXPECT_EQ(saved->height, 480);
    EXPECT_TRUE(saved->pixels == renderGraphics(rig.machine.graphics).pixels);

    // A working directory that cannot be written (except by the superuser):
    // nothing saved, and said so.
    if (geteuid() == 0) return;
    std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    testing::internal::CaptureStderr();
    const auto refused = saveScreenshot(rig.machine);
    const std::string message = testing::internal::GetCapturedStderr();
    std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all);
    EXPECT_FALSE(refused);
    EXPECT_FALSE(message.empty());
}

}  // namespace
}  // namespace lunovis::platform
