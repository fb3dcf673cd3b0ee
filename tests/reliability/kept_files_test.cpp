// The user's files are never lost to a file the program cannot read whole:
// an atlas that cannot be read is neither edited nor imported into; a save
// keeps the file's permissions and symbolic link, says when the folder takes
// no new file, and a save killed part way leaves no temporary behind after
// the next start.  Checks of permissions run without root.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "app/commands/commands.h"
#include "platform/files.h"
#include "settings/atlas.h"
#include "settings/atlas_screens.h"
#include "scan/scan_file.h"
#include "settings/preferences.h"
#include "support/atlas_file.h"
#include "support/rig.h"
#include "support/unprivileged.h"

namespace lunovis {
namespace {

using Bytes = std::vector<std::uint8_t>;

std::vector<TownRecord> manyTowns(int n) {
    std::vector<TownRecord> towns;
    for (int i = 0; i < n; ++i) {
        std::string name = "TOWN ";
        for (int k = i + 1; k > 0; k /= 26) name += static_cast<char>('A' + k % 26);
        towns.push_back({name, "LAND", 0, static_cast<float>(i % 90), static_cast<float>(i % 180), 0, 10});
    }
    return towns;
}

int importCsv(std::string& err) {
    std::ostringstream out, errors;
    const std::vector<std::string> words{"atlas", "--import", "new.csv"};
    const int status = commands::runCommand(words, LUNOVIS_DATA_DIR, out, errors);
    err = errors.str();
    return status;
}

bool anyWaitShows(const test::Rig& rig, const std::string& text) {
    for (const auto& wait : rig.frontend.waits)
        for (int row = 1; row <= 25; ++row)
            if (test::textAt(wait.screen, 1, row, 80).find(text) != std::string::npos) return true;
    return false;
}

const std::string addRome = "1ROME{ENTER}ITALY{ENTER}N41{ENTER}54{ENTER}E12{ENTER}30{ENTER}{ENTER}21{ENTER}Y{SPACE}X";

TEST(KeptFiles, AnAtlasThatCannotBeReadIsNeitherEditedNorImportedInto) {
    const Bytes stored = test::atlasFileBytes(manyTowns(143));
    // The same add and import on a readable atlas take the new towns.
    {
        test::ScratchDirectory dir;
        ASSERT_TRUE(platform::replaceFile(atlasFileName, stored));
        test::Rig rig(addRome);
        atlasScreen(rig.state, 0);
        std::ofstream("new.csv") << "PARIS,FRANCE,48.85,2.35,1,35,1\n";
        std::string err;
        EXPECT_EQ(importCsv(err), 0) << err;
        Atlas atlas;
        EXPECT_EQ(readAtlas(atlas), AtlasFile::Whole);
        EXPECT_EQ(atlas.townCount, 145);
    }
    test::ScratchDirectory dir;
    const auto refused = [&] {
        ASSERT_TRUE(platform::replaceFile(atlasFileName, stored));
        ASSERT_EQ(chmod(atlasFileName, 0200), 0);
        test::Rig rig(addRome);
        atlasScreen(rig.state, 0);
        EXPECT_TRUE(anyWaitShows(rig, "TOWNS.DAT cannot be read"));
        EXPECT_TRUE(anyWaitShows(rig, "TOWNS.DAT cannot be read: nothing is saved"));
        EXPECT_FALSE(anyWaitShows(rig, "TOWNS.DAT is damaged"));

        std::ofstream("new.csv") << "PARIS,FRANCE,48.85,2.35,1,35,1\n";
        std::string err;
        EXPECT_EQ(importCsv(err), 1);
        EXPECT_EQ(err, "lunovis atlas: TOWNS.DAT cannot be read (permission denied); nothing is imported\n");
    };
    EXPECT_TRUE(test::runUnprivileged(refused));
    chmod(atlasFileName, 0644);
    EXPECT_EQ(platform::readWholeFile(atlasFileName), stored);
}

TEST(KeptFiles, ASaveKeepsTheModeAndWritesThroughASymbolicLink) {
    test::ScratchDirectory dir;
    std::filesystem::create_directory("real");
    const Bytes first(80, 1), second(80, 2);
    ASSERT_TRUE(platform::replaceFile("real/DEFAULTS.LV", first));
    ASSERT_EQ(chmod("real/DEFAULTS.LV", 0600), 0);
    std::filesystem::create_symlink("real/DEFAULTS.LV", preferencesFileName);

    ASSERT_TRUE(platform::replaceFile(preferencesFileName, second));
    EXPECT_TRUE(std::filesystem::is_symlink(preferencesFileName));
    EXPECT_EQ(platform::readWholeFile("real/DEFAULTS.LV"), second);
    struct stat info {};
    ASSERT_EQ(stat("real/DEFAULTS.LV", &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    // Nothing left beside the link or the target.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator()), 2);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("real"), std::filesystem::directory_iterator()), 1);

    // A link to a device is not written through: the device is no data file.
    std::filesystem::create_symlink("/dev/null", "scan.dat");
    EXPECT_EQ(platform::replaceFile("scan.dat", second).error, platform::WriteError::NotAFile);
    EXPECT_TRUE(std::filesystem::is_symlink("scan.dat"));
}

TEST(KeptFiles, AReadOnlyFolderIsNamedAsTheReason) {
    test::ScratchDirectory dir;
    const auto readOnlyFolder = [] {
        const Bytes old(80, 1);
        ASSERT_TRUE(platform::replaceFile(preferencesFileName, old));
        ASSERT_EQ(chmod(".", 0555), 0);  // the file stays writable, the folder does not
        test::Rig rig("Y");
        savePreferences(rig.state);
        EXPECT_TRUE(anyWaitShows(rig, "Folder is read-only, DEFAULTS.LV not saved"));
        EXPECT_EQ(platform::readWholeFile(preferencesFileName), old);
        chmod(".", 0755);
    };
    EXPECT_TRUE(test::runUnprivileged(readOnlyFolder));
}

// A file marked read-only is never replaced, whoever runs the program: each
// writer refuses in words and the file keeps its bytes and its mode.
TEST(KeptFiles, AReadOnlyFileIsRefusedAndKept) {
    struct Case {
        const char* what;
        const char* file;
        std::function<std::string()> write;  // what the writer said
    };
    const auto boxText = [](const test::Rig& rig) {
        return rig.frontend.waits.empty() ? std::string() : test::textAt(rig.frontend.waits.back().screen, 3, 3, 44);
    };
    const Case cases[] = {
        {"atlas --import", atlasFileName,
         [] {
             std::ofstream("new.csv") << "PARIS,FRANCE,48.85,2.35,1,35,1\n";
             std::string err;
             EXPECT_EQ(importCsv(err), 1);
             return err;
         }},
        {"the atlas screens", atlasFileName,
         [&] {
             test::Rig rig(addRome);
             atlasScreen(rig.state, 0);
             return boxText(rig);
         }},
        {"the preference screens", preferencesFileName,
         [&] {
             test::Rig rig("Y");
             savePreferences(rig.state);
             return boxText(rig);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::ScratchDirectory dir;
        ASSERT_TRUE(test::writeAtlasFile(manyTowns(3)));
        ASSERT_TRUE(platform::replaceFile(preferencesFileName, encodePreferences(factoryPreferences(), 2026)));
        const auto before = platform::readWholeFile(c.file);
        ASSERT_EQ(chmod(c.file, 0444), 0);
        const std::string said = c.write();
        EXPECT_NE(said.find(std::string(c.file) + " is read-only, not replaced"), std::string::npos) << said;
        EXPECT_EQ(platform::readWholeFile(c.file), before);
        struct stat info {};
        ASSERT_EQ(stat(c.file, &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0444u);
    }
}

// The program's own files in odd shapes: the start and the readers go on at
// once with what they can take, and the shapes stay as they were.
TEST(KeptFiles, OddFilesAreReadNoFurtherThanTheirFormatsHold) {
    test::ScratchDirectory dir;
    ASSERT_EQ(mkfifo(preferencesFileName, 0600), 0);  // nobody writes it
    test::Rig fifo;
    loadPreferences(fifo.state);
    EXPECT_TRUE(anyWaitShows(fifo, "DEFAULTS.LV cannot be read"));
    EXPECT_EQ(fifo.state.prefs.criterion, factoryPreferences().criterion);
    std::filesystem::remove(preferencesFileName);

    // A sparse giant: its first record is all there is to read.
    const PreferencesRecord record = encodePreferences(factoryPreferences(), 2026);
    ASSERT_TRUE(platform::replaceFile(preferencesFileName, record));
    std::filesystem::resize_file(preferencesFileName, std::uintmax_t{6} << 30);
    test::Rig giant;
    loadPreferences(giant.state);
    EXPECT_TRUE(giant.frontend.waits.empty());
    EXPECT_EQ(std::filesystem::file_size(preferencesFileName), std::uintmax_t{6} << 30);

    std::filesystem::create_symlink("/dev/zero", scanFileName);
    EXPECT_FALSE(readScanFile(scanFileName));
    EXPECT_FALSE(writeScanFile(scanFileName, {}));
    EXPECT_TRUE(std::filesystem::is_symlink(scanFileName));

    // An atlas beyond the most it can hold is never saved over.
    ASSERT_TRUE(test::writeAtlasFile(manyTowns(3)));
    std::filesystem::resize_file(atlasFileName, std::uintmax_t{1} << 32);
    Atlas atlas;
    EXPECT_EQ(readAtlas(atlas), AtlasFile::Overfull);
    EXPECT_EQ(atlas.townCount, maxTowns);
    EXPECT_FALSE(writeAtlasFile(atlas));
    EXPECT_EQ(std::filesystem::file_size(atlasFileName), std::uintmax_t{1} << 32);
}

// Saves killed at random moments, each followed by a start: the file is the
// old one or the new one, whole, and the start leaves no temporary file.
TEST(KeptFiles, SavesKilledPartWayLeaveNoTemporaryAfterTheNextStart) {
    test::ScratchDirectory dir;
    const Bytes a(preferencesRecordSize, 0x11), b(preferencesRecordSize, 0x22);
    ASSERT_TRUE(platform::replaceFile(preferencesFileName, a));
    for (int kill = 0; kill < 40; ++kill) {
        const pid_t child = fork();
        if (child == 0) {
            for (bool flip = false;; flip = !flip) platform::replaceFile(preferencesFileName, flip ? a : b);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200 + 137 * kill % 900));
        ::kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        const auto contents = platform::readWholeFile(preferencesFileName);
        ASSERT_TRUE(contents == a || contents == b) << "after kill " << kill;
    }
    test::Rig rig;
    loadPreferences(rig.state);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator()), 1);
}

}  // namespace
}  // namespace lunovis
