// The program as a user runs it: the executable in an empty directory,
// driven by a key script.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>

#include "platform/files.h"
#include "support/rig.h"
#include "support/unprivileged.h"

namespace lunovis {
namespace {

int runProgram(const std::string& arguments) {
    const std::string command = std::string(LUNOVIS_BINARY) + " --frontend=headless --clock=2026-12-22T10:11:12 " +
                                arguments + " </dev/null >out.txt 2>err.txt";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Program, FirstRunLeavesTheMenuAndCreatesThePreferences) {
    test::ScratchDirectory dir;
    EXPECT_EQ(runProgram("--keys='{SPACE}' --screen=menu.txt"), 0);
    const auto screen = test::fileLines("menu.txt");
    ASSERT_EQ(screen.size(), 25u);
    EXPECT_NE(screen[10].find(" 1. Summary tables of Moon Data"), std::string::npos);
    EXPECT_NE(screen[19].find(" X. Exit to DOS"), std::string::npos);
    const auto bytes = platform::readWholeFile("DEFAULTS.LV");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->size(), 80u);
}

// An output that cannot be written is said and makes the exit status 1;
// the others are still written.
TEST(Program, OutputsThatCannotBeWrittenFailTheRun) {
    struct Case {
        const char* options;
        const char* said;
    };
    const Case cases[] = {
        {"--screen=missing/menu.txt --png=menu.png", "lunovis: cannot write 'missing/menu.txt' (no such file or directory)"},
        {"--png=/dev/full --screen=menu.txt", "lunovis: cannot write '/dev/full' (no space left on device)"},
        {"--trace=menu.png/frames --screen=menu.txt --png=menu.png", "lunovis: cannot make the trace folder menu.png/frames"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        test::ScratchDirectory dir;
        std::ofstream("menu.png") << "in the way of a folder";
        EXPECT_EQ(runProgram(std::string("--keys='{SPACE}' ") + c.options), 1);
        const auto said = test::fileLines("err.txt");
        EXPECT_TRUE(!said.empty() && said.front().starts_with(c.said)) << (said.empty() ? "" : said.front());
        EXPECT_TRUE(std::filesystem::exists("menu.txt") || std::filesystem::exists("menu.png"));
    }
}

// Keys on standard input are taken up to a bound, so that an endless input
// ends the run with a message instead of filling the memory.
TEST(Program, AnEndlessKeyScriptOnStandardInputIsRefused) {
    test::ScratchDirectory dir;
    const std::string command = "yes x | " + std::string(LUNOVIS_BINARY) + " --frontend=headless >out.txt 2>err.txt";
    const int status = std::system(command.c_str());
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 2);
    EXPECT_EQ(test::fileLines("err.txt"),
              std::vector<std::string>{"lunovis: the key script on standard input is longer than 16 MiB"});
}

TEST(Program, ExitsThroughTheClosingScreen) {
    for (const char* keys : {"{SPACE}{UP}{ENTER}", "{SPACE}x", "{ESC}X"}) {
        test::ScratchDirectory dir;
        EXPECT_EQ(runProgram(std::string("--keys='") + keys + "' --screen=end.txt"), 0) << keys;
        const auto screen = test::fileLines("end.txt");
        ASSERT_EQ(screen.size(), 25u);
        EXPECT_NE(screen[19].find("December 2026"), std::string::npos) << keys;
    }
}

// The title and closing screens point to what exists: the README.md of the
// program and its --help, and no made-up addresses.
TEST(Program, TheTitleAndClosingScreensPointToTheReadmeAndTheHelp) {
    for (const char* keys : {"a", "{SPACE}X"}) {
        test::ScratchDirectory dir;
        EXPECT_EQ(runProgram(std::string("--keys='") + keys + "' --screen=screen.txt"), 0) << keys;
        std::string text;
        for (const std::string& line : test::fileLines("screen.txt")) text += line + "\n";
        EXPECT_NE(text.find("README.md"), std::string::npos) << text;
        EXPECT_NE(text.find("lunovis --help"), std::string::npos) << text;
        for (const char* gone : {"readme.txt", "example.", "@", "www."}) EXPECT_EQ(text.find(gone), std::string::npos) << gone;
    }
}

TEST(Program, ReadsTheKeyScriptFromStandardInput) {
    test::ScratchDirectory dir;
    {
        std::ofstream("keys.txt") << "{SPACE}\n8\n";
    }
    const std::string command =
        std::string(LUNOVIS_BINARY) + " --frontend=headless --trace=frames <keys.txt >out.txt 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    // The title, the menu and the preferences screen: one frame before each key read.
    EXPECT_TRUE(std::filesystem::exists("frames/00003.txt"));
    EXPECT_FALSE(std::filesystem::exists("frames/00004.txt"));
}

bool contains(const std::vector<std::string>& screen, const std::string& text) {
    for (const auto& line : screen)
        if (line.find(text) != std::string::npos) return true;
    return false;
}

TEST(Program, TheFirstEntryAsksForThePlaceFromANewAtlas) {
    test::ScratchDirectory dir;
    EXPECT_EQ(runProgram("--keys='{SPACE}1' --screen=place.txt"), 0);
    const auto screen = test::fileLines("place.txt");
    EXPECT_TRUE(contains(screen, "Current Place = BIRMINGHAM"));
    EXPECT_TRUE(contains(screen, "NAME OF PLACE ?"));
    EXPECT_TRUE(contains(screen, "GREENWICH"));
    const auto atlas = platform::readWholeFile("TOWNS.DAT");
    ASSERT_TRUE(atlas);
    EXPECT_EQ(atlas->size(), 98u);
}

// An atlas that is missing and cannot be made halts the run, as a failure;
// the keys after the halt are never read.
TEST(Program, AHaltForWantOfAnAtlasFailsTheRun) {
    {
        test::ScratchDirectory dir;
        std::filesystem::create_symlink("missing/TOWNS.DAT", "TOWNS.DAT");  // a link to nowhere
        EXPECT_EQ(runProgram("--keys='{SPACE}1Greenwich{ENTER}' --screen=halt.txt"), 1);
        EXPECT_FALSE(contains(test::fileLines("halt.txt"), "M A I N   M E N U"));
        EXPECT_EQ(test::fileLines("err.txt"), std::vector<std::string>{});
    }
    test::ScratchDirectory dir;
    EXPECT_TRUE(test::runUnprivileged([] {
        std::ofstream("out.txt").flush();  // the run's own outputs are there already
        std::ofstream("err.txt").flush();
        ASSERT_EQ(chmod(".", 0555), 0);     // a folder that takes no new file
        EXPECT_EQ(runProgram("--keys='{SPACE}1Greenwich{ENTER}'"), 1);
        EXPECT_FALSE(std::filesystem::exists("TOWNS.DAT"));
        chmod(".", 0755);
    }));
}

TEST(Program, AnUnknownPlaceLeadsToTheManualDialogAndEscBackToTheMenu) {
    test::ScratchDirectory dir;
    EXPECT_EQ(runProgram("--keys='{SPACE}1Xanadu{ENTER}' --screen=manual.txt"), 0);
    EXPECT_TRUE(contains(test::fileLines("manual.txt"), "This town does not exist in atlas database"));
    EXPECT_EQ(runProgram("--keys='{SPACE}1Xanadu{ENTER}{ESC}' --screen=menu.txt"), 0);
    EXPECT_TRUE(contains(test::fileLines("menu.txt"), "M A I N   M E N U"));
}

TEST(Program, TheDateAndTimeFollowTheKnownPlace) {
    test::ScratchDirectory dir;
    EXPECT_EQ(runProgram("--keys='{SPACE}1Greenwich{ENTER}2000{ENTER}2{ENTER}' --screen=date.txt"), 0);
    const auto screen = test::fileLines("date.txt");
    EXPECT_TRUE(contains(screen, "ENTER THE DATE (1-29):"));
    // The summary tables follow the moment; SPACE leaves them.
    EXPECT_EQ(runProgram("--keys='{SPACE}1{DOWN}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}' --screen=summary.txt"), 0);
    EXPECT_TRUE(contains(test::fileLines("summary.txt"), "1 of 4"));
    EXPECT_EQ(runProgram("--keys='{SPACE}1{DOWN}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{SPACE}' --screen=back.txt"), 0);
    EXPECT_TRUE(contains(test::fileLines("back.txt"), "M A I N   M E N U"));
}

TEST(Program, RefusesABadCommandLine) {
    test::ScratchDirectory dir;
    for (const char* arguments : {"--keys='{NOPE}'", "--clock=yesterday", "--frontend=paper", "--colour"})
        EXPECT_EQ(runProgram(arguments), 2) << arguments;
    EXPECT_FALSE(std::filesystem::exists("DEFAULTS.LV"));
}

}  // namespace
}  // namespace lunovis
