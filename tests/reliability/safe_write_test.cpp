// The files the program writes (DEFAULTS.LV, TOWNS.DAT, scan.dat) when the
// disk fills up part way through a write, as a small limit on the size of
// the files this process may write makes it: the write fails, the old file
// is left whole, no temporary file is left over, and the user is told.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <vector>

#include "platform/files.h"
#include "scan/scan_file.h"
#include "screens/scan/scan_rig.h"
#include "scan/scan_screen.h"
#include "settings/atlas.h"
#include "settings/preferences.h"
#include "support/rig.h"

namespace lunovis {
namespace {

using Bytes = std::vector<std::uint8_t>;

// While this lives, no file of this process grows beyond the given size: a
// write that would is cut short (SIGXFSZ is ignored, so write() fails with
// EFBIG), as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &previous_);
        const rlimit limit{bytes, previous_.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit previous_{};
    void (*previousHandler_)(int) = SIG_DFL;
};

std::vector<std::string> filesHere() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(".")) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

bool waitShows(const std::vector<test::Wait>& waits, int column, int row, const std::string& text) {
    for (const auto& w : waits)
        if (test::textAt(w.screen, column, row, text.size()) == text) return true;
    return false;
}

// The program's files and the outputs alike, a small file and one written
// larger than the writer holds at once.
TEST(SafeWrite, AWriteCutShortAnywhereKeepsTheOldFile) {
    const Bytes old(100, 7);
    for (const platform::WriteTarget target : {platform::WriteTarget::DataFile, platform::WriteTarget::Output}) {
        for (const std::size_t size : {std::size_t{300}, std::size_t{300000}}) {
            const Bytes replacement(size, 9);
            for (const rlim_t limit : {rlim_t{0}, rlim_t{1}, rlim_t{150}, rlim_t{size - 1}}) {
                SCOPED_TRACE(std::to_string(size) + " bytes, room for " + std::to_string(limit));
                test::ScratchDirectory dir;
                ASSERT_TRUE(platform::replaceFile("F.DAT", old));
                {
                    const FileSizeLimit full(limit);
                    const platform::WriteResult written = platform::replaceFile("F.DAT", replacement, target);
                    EXPECT_EQ(written.error, platform::WriteError::Failed);
                    EXPECT_EQ(written.problem, "file too large");
                }
                EXPECT_EQ(platform::readWholeFile("F.DAT"), old);
                EXPECT_EQ(filesHere(), std::vector<std::string>{"F.DAT"});
            }
            test::ScratchDirectory dir;
            const FileSizeLimit roomEnough(size);
            EXPECT_TRUE(platform::replaceFile("F.DAT", replacement, target));
            EXPECT_EQ(platform::readWholeFile("F.DAT"), replacement);
        }
    }
}

TEST(SafeWrite, PreferencesSavedOnAFullDiskStayAsTheyWereAndTheWarningIsShown) {
    test::ScratchDirectory dir;
    test::Rig rig("Y");
    applyFactoryDefaults(rig.state);
    applyAdvancedDefaults(rig.state);
    const PreferencesRecord before = encodePreferences(rig.state.prefs, 1999);
    ASSERT_TRUE(platform::replaceFile(preferencesFileName, before));
    rig.state.prefs.criterion = 12;
    {
        const FileSizeLimit full(preferencesRecordSize / 2);
        savePreferences(rig.state);
    }
    EXPECT_EQ(platform::readWholeFile(preferencesFileName), Bytes(before.begin(), before.end()));
    EXPECT_EQ(filesHere(), std::vector<std::string>{preferencesFileName});
    EXPECT_TRUE(waitShows(rig.frontend.waits, 20, 2, "WARNING !"));
    EXPECT_TRUE(waitShows(rig.frontend.waits, 12, 3, "Unable to write to disk"));
    EXPECT_EQ(rig.state.prefs.criterion, 12);  // kept for the run
}

TEST(SafeWrite, AnAtlasSavedOnAFullDiskStaysAsItWasAndTheWarningIsShown) {
    test::ScratchDirectory dir;
    test::Rig rig;
    ASSERT_EQ(loadAtlas(rig.state), AtlasStatus::Ready);  // creates it with Greenwich
    const auto before = platform::readWholeFile(atlasFileName);
    ASSERT_TRUE(before);
    ASSERT_TRUE(appendTown(rig.state, {"ROME", "ITALY", 1, 41.9f, 12.5f, 15, 21}));
    {
        const FileSizeLimit full(before->size() + townRecordSize / 2);
        saveAtlas(rig.state);
    }
    EXPECT_EQ(platform::readWholeFile(atlasFileName), before);
    EXPECT_EQ(filesHere(), std::vector<std::string>{atlasFileName});
    EXPECT_TRUE(waitShows(rig.frontend.waits, 20, 2, "WARNING !"));
    EXPECT_TRUE(waitShows(rig.frontend.waits, 12, 3, "Unable to write data to disk"));
}

TEST(SafeWrite, ScanRecordsWrittenOnAFullDiskLeaveTheOldFile) {
    test::ScratchDirectory dir;
    const std::vector<ScanRecord> old{{10, -20, 1, 14.5}}, found{{1, 2, 1, 20.0}, {3, 4, 2, 21.0}, {5, 6, 3, 22.0}};
    ASSERT_TRUE(writeScanFile(scanFileName, old));
    {
        const FileSizeLimit full(2 * scanRecordSize);
        EXPECT_FALSE(writeScanFile(scanFileName, found));
    }
    EXPECT_EQ(readScanFile(scanFileName), old);
    EXPECT_EQ(filesHere(), std::vector<std::string>{scanFileName});
}

// The scan writes scan.dat empty as its walk starts and with every sighting
// once it ends; that last write runs out of room here.
TEST(SafeWrite, AScanWhoseRecordsDoNotFitReportsItAndLeavesAWholeFile) {
    test::ScanRig rig("2024{ENTER}3{ENTER}5{ENTER}{ENTER}{ESC}");  // the lunation of 2024 March 10, start day as offered
    ASSERT_TRUE(writeScanFile(scanFileName, std::vector<ScanRecord>{{10, -20, 1, 14.5}}));
    {
        const FileSizeLimit full(scanRecordSize / 2);
        try {
            runGlobalScan(rig.state);
        } catch (const platform::EndOfInput&) {
            ADD_FAILURE() << "the scan did not return";
        }
    }
    ASSERT_TRUE(rig.state.scan.outcome.sightingFound);
    EXPECT_FALSE(rig.state.scan.recordsSaved);
    EXPECT_EQ(readScanFile(scanFileName), std::vector<ScanRecord>{});  // the walk's empty file, not a torn one
    EXPECT_EQ(filesHere(), std::vector<std::string>{scanFileName});
    platform::Graphics mode;  // of the map screen
    int driverNumber = platform::driver::Detect, modeNumber = 0;
    mode.initGraph(driverNumber, modeNumber);
    EXPECT_TRUE(test::textShown(mode, rig.frontend.frames.back(), 5, 5, "Disk write error", platform::Colour::LightRed));
}

}  // namespace
}  // namespace lunovis
