#include "platform/file_lock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "support/rig.h"
#include "support/unprivileged.h"

namespace lunovis::platform {
namespace {

using namespace std::chrono_literals;

bool lockFileThere() { return std::filesystem::exists("F.DAT.lock"); }

TEST(FileLock, OneHolderAtATimeAndNothingLeftBehind) {
    test::ScratchDirectory dir;
    {
        const FileLock first("F.DAT");
        EXPECT_FALSE(first.busy());
        EXPECT_TRUE(lockFileThere());
        // A second writer, in this process or another, waits and gives up.
        const auto start = std::chrono::steady_clock::now();
        const FileLock second("F.DAT", 200ms);
        EXPECT_TRUE(second.busy());
        EXPECT_GE(std::chrono::steady_clock::now() - start, 200ms);
    }
    EXPECT_FALSE(lockFileThere());

    // A writer that lets go within the wait hands the lock on.
    auto first = std::make_unique<FileLock>("F.DAT");
    std::thread release([&] {
        std::this_thread::sleep_for(100ms);
        first.reset();
    });
    const FileLock next("F.DAT", 2000ms);
    release.join();
    EXPECT_FALSE(next.busy());
    EXPECT_TRUE(lockFileThere());
}

TEST(FileLock, AHolderKilledPartWayLeavesALockTheNextWriterTakes) {
    test::ScratchDirectory dir;
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    if (child == 0) {
        const FileLock held("F.DAT");
        (void)!write(ready[1], "x", 1);
        for (;;) pause();
    }
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    EXPECT_TRUE(FileLock("F.DAT", 100ms).busy());
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    EXPECT_TRUE(lockFileThere());
    EXPECT_FALSE(FileLock("F.DAT", 100ms).busy());
    EXPECT_FALSE(lockFileThere());
    close(ready[0]);
    close(ready[1]);
}

// The lock of a linked file is beside its target, where the replace writes.
TEST(FileLock, ALinkedFileIsLockedBesideItsTarget) {
    test::ScratchDirectory dir;
    std::filesystem::create_directory("real");
    std::ofstream("real/F.DAT") << "x";
    std::filesystem::create_symlink("real/F.DAT", "F.DAT");
    const FileLock viaLink("F.DAT");
    EXPECT_TRUE(std::filesystem::exists("real/F.DAT.lock"));
    EXPECT_TRUE(FileLock("real/F.DAT", 100ms).busy());
}

// A folder where no lock file can be made takes no new file either: the
// writer goes on at once, and its replace then says why it failed.
TEST(FileLock, AReadOnlyFolderIsNoReasonToWait) {
    test::ScratchDirectory dir;
    EXPECT_TRUE(test::runUnprivileged([] {
        ASSERT_EQ(chmod(".", 0555), 0);
        const FileLock lock("F.DAT", 100ms);
        EXPECT_FALSE(lock.busy());
        EXPECT_FALSE(lockFileThere());
        chmod(".", 0755);
    }));
}

}  // namespace
}  // namespace lunovis::platform
