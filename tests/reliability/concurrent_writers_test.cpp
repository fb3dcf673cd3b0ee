// Two programs changing the atlas or the preferences at once: imports and
// the atlas screens in processes of their own, let go together, keep every
// town each added; a writer that finds the file held too long by another
// is refused in words and changes nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/file_lock.h"
#include "platform/files.h"
#include "settings/atlas.h"
#include "settings/atlas_screens.h"
#include "settings/preferences.h"
#include "support/atlas_file.h"
#include "support/command_run.h"
#include "support/rig.h"

namespace lunovis {
namespace {

using Job = std::function<int()>;

// Runs each job in a process of its own, all let go at the same moment;
// their exit statuses, -1 for one that did not exit.
std::vector<int> runTogether(const std::vector<Job>& jobs) {
    int gate[2];
    if (pipe(gate) != 0) return {};
    std::vector<pid_t> children;
    for (const Job& job : jobs) {
        std::fflush(nullptr);
        const pid_t child = fork();
        if (child == 0) {
            close(gate[1]);
            char c = 0;
            (void)!read(gate[0], &c, 1);  // the end of the file, once the gate is closed
            const int status = job();
            std::fflush(nullptr);
            _exit(status);
        }
        children.push_back(child);
    }
    close(gate[0]);
    close(gate[1]);
    std::vector<int> statuses;
    for (const pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        statuses.push_back(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    }
    return statuses;
}

// A town name of letters only, as the atlas holds it: "A TOWN BC".
std::string townName(char side, int i) {
    std::string name = std::string(1, side) + " TOWN ";
    for (int k = i + 1; k > 0; k /= 26) name += static_cast<char>('A' + k % 26);
    return name;
}

// The import of n towns of one side, from a CSV file of its own.
Job importJob(char side, int n) {
    const std::string path = std::string(1, side) + ".csv";
    std::ofstream csv(path);
    for (int i = 0; i < n; ++i) csv << townName(side, i) << ",LAND," << i % 90 << "," << i % 180 << ",0,10,0\n";
    return [path] { return test::command({"atlas", "--import", path}).status; };
}

// The atlas screens adding n towns of one side, one save each.
Job screenJob(char side, int n) {
    std::string keys;
    for (int i = 0; i < n; ++i)
        keys += "1" + townName(side, i) + "{ENTER}LAND{ENTER}N41{ENTER}54{ENTER}E12{ENTER}30{ENTER}{ENTER}21{ENTER}N{SPACE}";
    keys += "X";
    return [keys] {
        test::Rig rig(keys);
        atlasScreen(rig.state, 0);
        return rig.frontend.keysLeft() == 0 ? 0 : 1;
    };
}

std::set<std::string> atlasNames() {
    Atlas atlas;
    EXPECT_EQ(readAtlas(atlas), AtlasFile::Whole);
    std::set<std::string> names;
    for (int t = 1; t <= atlas.townCount; ++t) names.insert(atlas.towns[static_cast<std::size_t>(t)].name);
    EXPECT_EQ(names.size(), static_cast<std::size_t>(atlas.townCount));  // no town twice
    return names;
}

TEST(ConcurrentWriters, EveryTownOfTwoWritersAtOnceIsKept) {
    struct Case {
        const char* what;
        std::function<Job()> first, second;
        int firstTowns, secondTowns;
    };
    const Case cases[] = {
        {"two imports", [] { return importJob('A', 40); }, [] { return importJob('B', 40); }, 40, 40},
        {"an import and the atlas screens", [] { return importJob('A', 40); }, [] { return screenJob('B', 3); }, 40, 3},
        {"the atlas screens twice", [] { return screenJob('A', 3); }, [] { return screenJob('B', 3); }, 3, 3},
    };
    for (const Case& c : cases) {
        for (int round = 0; round < 8; ++round) {
            SCOPED_TRACE(std::string(c.what) + ", round " + std::to_string(round));
            test::ScratchDirectory dir;
            // Every other round starts without an atlas, which the first writer makes.
            if (round % 2 == 1) {
                ASSERT_TRUE(test::writeAtlasFile({{"OSLO", "NORWAY", 0, 59.9f, 10.7f, 15, 20}}));
            }
            const std::vector<int> statuses = runTogether({c.first(), c.second()});
            EXPECT_EQ(statuses, (std::vector<int>{0, 0}));
            std::set<std::string> expected{round % 2 == 1 ? "OSLO" : "GREENWICH"};
            for (int i = 0; i < c.firstTowns; ++i) expected.insert(townName('A', i));
            for (int i = 0; i < c.secondTowns; ++i) expected.insert(townName('B', i));
            const std::set<std::string> names = atlasNames();
            std::vector<std::string> lost;
            std::set_difference(expected.begin(), expected.end(), names.begin(), names.end(), std::back_inserter(lost));
            EXPECT_EQ(lost.size(), 0u) << "lost " << (lost.empty() ? "" : lost.front()) << " and more";
            EXPECT_EQ(names.size(), expected.size());
            EXPECT_FALSE(std::filesystem::exists("TOWNS.DAT.lock"));
        }
    }
}

// Another program that holds a file beyond the wait: every writer says so,
// with a failure status where it has one, and the file stays as it was.
TEST(ConcurrentWriters, AWriterRefusedByAHeldLockChangesNothing) {
    test::ScratchDirectory dir;
    ASSERT_TRUE(test::writeAtlasFile({{"OSLO", "NORWAY", 0, 59.9f, 10.7f, 15, 20}}));
    const PreferencesRecord stored = encodePreferences(factoryPreferences(), 2026);
    ASSERT_TRUE(platform::replaceFile(preferencesFileName, stored));
    const auto atlasBefore = platform::readWholeFile(atlasFileName);
    importJob('A', 2);

    const platform::FileLock atlasHeld(atlasFileName);
    const platform::FileLock preferencesHeld(preferencesFileName);
    const test::Outcome refused = test::command({"atlas", "--import", "A.csv"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "lunovis atlas: TOWNS.DAT is in use elsewhere; nothing is imported\n");

    test::Rig screens("1ROME{ENTER}ITALY{ENTER}N41{ENTER}54{ENTER}E12{ENTER}30{ENTER}{ENTER}21{ENTER}Y{SPACE}X");
    atlasScreen(screens.state, 0);
    bool said = false;
    for (const test::Wait& w : screens.frontend.waits)
        said = said || test::textAt(w.screen, 3, 3, 40) == "TOWNS.DAT is in use elsewhere, not saved";
    EXPECT_TRUE(said);

    test::Rig save("Y");
    save.state.prefs.criterion = 12;
    savePreferences(save.state);
    ASSERT_FALSE(save.frontend.waits.empty());
    EXPECT_EQ(test::textAt(save.frontend.waits.back().screen, 3, 3, 42), "DEFAULTS.LV is in use elsewhere, not saved");

    EXPECT_EQ(platform::readWholeFile(atlasFileName), atlasBefore);
    EXPECT_EQ(platform::readWholeFile(preferencesFileName), std::vector<std::uint8_t>(stored.begin(), stored.end()));
}

}  // namespace
}  // namespace lunovis
