#include "platform/files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <pty.h>
#include <fstream>
#include <sstream>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "support/devices.h"
#include "support/rig.h"
#include "support/unprivileged.h"

namespace lunovis::platform {
namespace {

TEST(Files, ReplaceWritesTheWholeFileAndLeavesNoTemporary) {
    test::ScratchDirectory dir;
    const std::vector<std::uint8_t> first{1, 2, 3}, second{9};
    ASSERT_TRUE(replaceFile("F.DAT", first));
    ASSERT_TRUE(replaceFile("F.DAT", second));
    EXPECT_EQ(readWholeFile("F.DAT"), second);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator()), 1);
}

// A save removes the temporaries that killed saves left beside the file, and
// nothing else: a user's copies named after the file stay.
TEST(Files, AReplaceRemovesLeftOverTemporariesAndKeepsTheUsersFiles) {
    test::ScratchDirectory dir;
    const std::vector<std::string> kept{"F.DAT.backup", "F.DAT.old123", "F.DAT.lunovis-abc", "F.DAT.lunovis-abc1234",
                                        "G.DAT.lunovis-abc123"};
    for (const std::string& name : kept) std::ofstream(name) << "mine";
    std::ofstream("F.DAT.lunovis-Ab12Cd") << "left by a killed save";
    ASSERT_TRUE(replaceFile("F.DAT", std::vector<std::uint8_t>{1}));
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(".")) names.push_back(entry.path().filename().string());
    std::vector<std::string> expected = kept;
    expected.push_back("F.DAT");
    std::sort(names.begin(), names.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
}

TEST(Files, AFailedReplaceKeepsTheOldContents) {
    test::ScratchDirectory dir;
    std::filesystem::create_directory("sub");
    const std::vector<std::uint8_t> old{7, 7};
    ASSERT_TRUE(replaceFile("sub/F.DAT", old));
    EXPECT_FALSE(replaceFile("missing/F.DAT", old));
    std::filesystem::create_directory("sub/D.DAT");  // a directory cannot be replaced by a file
    EXPECT_FALSE(replaceFile("sub/D.DAT", old));
    EXPECT_EQ(readWholeFile("sub/F.DAT"), old);
    EXPECT_FALSE(readWholeFile("missing/F.DAT"));
}

// Only regular files are read, and no more of them than the limit: a FIFO
// nobody writes, a device that never ends and a sparse giant all come back
// at once.
TEST(Files, ReadsAreBoundedAndTakeOnlyRegularFiles) {
    test::ScratchDirectory dir;
    const std::vector<std::uint8_t> bytes{1, 2, 3, 4, 5};
    ASSERT_TRUE(replaceFile("F.DAT", bytes));
    std::filesystem::create_directory("folder");
    ASSERT_EQ(mkfifo("fifo", 0600), 0);
    std::filesystem::create_symlink("/dev/zero", "zeros");
    std::filesystem::create_symlink("nowhere", "dangling");
    {
        std::ofstream("giant") << "start";
        std::filesystem::resize_file("giant", std::uintmax_t{6} << 30);  // 6 GiB, sparse
    }
    struct Case {
        const char* path;
        std::size_t limit;
        FileStatus status;
        std::vector<std::uint8_t> bytes;
        bool cut;
        const char* problem;
    };
    const Case cases[] = {
        {"F.DAT", 5, FileStatus::Read, bytes, false, ""},
        {"F.DAT", 3, FileStatus::Read, {1, 2, 3}, true, ""},
        {"F.DAT", 0, FileStatus::Read, {}, true, ""},
        {"giant", 5, FileStatus::Read, {'s', 't', 'a', 'r', 't'}, true, ""},
        {"missing", 5, FileStatus::Missing, {}, false, "no such file or directory"},
        {"dangling", 5, FileStatus::Missing, {}, false, "no such file or directory"},
        {"folder", 5, FileStatus::Unreadable, {}, false, "it is a directory"},
        {"fifo", 5, FileStatus::Unreadable, {}, false, "it is not a regular file"},
        {"zeros", 5, FileStatus::Unreadable, {}, false, "it is not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + std::to_string(c.limit));
        const FileContents read = readFile(c.path, c.limit);
        EXPECT_EQ(read.status, c.status);
        EXPECT_EQ(read.bytes, c.bytes);
        EXPECT_EQ(read.cut, c.cut);
        EXPECT_EQ(read.problem, c.problem);
    }
    EXPECT_FALSE(readWholeFile("giant"));  // more than a small file holds
}

using Bytes = std::vector<std::uint8_t>;

std::vector<std::string> namesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string textOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

mode_t modeOf(const char* path) {
    struct stat info {};
    return ::lstat(path, &info) == 0 ? info.st_mode : 0;
}

// Every shape an output's path may name: a regular file is replaced whole
// (its mode kept, through a link), a device or a FIFO is written to and
// stays what it is, and what cannot be written is said and changes nothing.
TEST(Files, AnOutputIsWrittenAsWhatItsPathNames) {
    test::ScratchDirectory dir;
    const std::string written(100000, 'n');  // more than the writer holds at once
    struct Case {
        const char* path;
        WriteError error;
        const char* problem;
        const char* holds;  // the file after the write, or nullptr for no regular file there
        mode_t type;        // the path's own type afterwards
    };
    std::ofstream("kept.out") << "old";
    ASSERT_EQ(chmod("kept.out", 0600), 0);
    std::filesystem::create_directory("real");
    std::ofstream("real/linked.out") << "old";
    std::filesystem::create_symlink("real/linked.out", "link.out");
    std::filesystem::create_directory("folder");
    ASSERT_EQ(mkfifo("pipe", 0600), 0);
    test::makeStandInDevices();
    const Case cases[] = {
        {"new.out", WriteError::None, "", "new.out", S_IFREG},
        {"kept.out", WriteError::None, "", "kept.out", S_IFREG},
        {"link.out", WriteError::None, "", "real/linked.out", S_IFLNK},
        {"pipe", WriteError::None, "", nullptr, S_IFIFO},
        {"null", WriteError::None, "", nullptr, 0},
        {"full", WriteError::Failed, "no space left on device", nullptr, 0},
        {"folder", WriteError::NotAFile, "it is a directory", nullptr, S_IFDIR},
        {"missing/new.out", WriteError::Failed, "no such file or directory", nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string piped;
        std::thread reader;
        if (S_ISFIFO(c.type)) reader = std::thread([&] { piped = textOf(c.path); });
        {
            FileWriter writer(c.path, WriteTarget::Output);
            for (std::size_t at = 0; at < written.size(); at += 1000) std::ostream(&writer) << written.substr(at, 1000);
            const WriteResult result = writer.finish();
            EXPECT_EQ(result.error, c.error);
            EXPECT_EQ(result.problem, c.problem);
        }
        if (reader.joinable()) reader.join();
        if (S_ISFIFO(c.type)) {
            EXPECT_EQ(piped, written);
        }
        if (c.holds) {
            EXPECT_EQ(textOf(c.holds), written);
        }
        if (c.type != 0) {
            EXPECT_EQ(modeOf(c.path) & S_IFMT, c.type);
        }
    }
    // The devices are still devices (or links to them).
    for (const char* device : {"null", "full"}) EXPECT_TRUE(S_ISCHR(modeOf(device)) || S_ISLNK(modeOf(device))) << device;
    EXPECT_EQ(modeOf("kept.out") & 07777, 0600u);
    EXPECT_EQ(textOf("link.out"), written);
    // Nothing left beside them.
    EXPECT_EQ(namesIn("."), (std::vector<std::string>{"folder", "full", "kept.out", "link.out", "new.out", "null", "pipe",
                                                       "real", "stdout"}));
    EXPECT_EQ(namesIn("real"), std::vector<std::string>{"linked.out"});
}

// Without root: a file or a folder that may not be written is refused, and
// the file there stays as it was.
TEST(Files, AnOutputThatMayNotBeWrittenIsRefused) {
    test::ScratchDirectory dir;
    const auto refused = [] {
        std::filesystem::create_directory("closed");
        std::ofstream("closed/old.out") << "old";
        std::ofstream("locked.out") << "old";
        ASSERT_EQ(chmod("locked.out", 0444), 0);
        ASSERT_EQ(chmod("closed", 0555), 0);
        const Bytes bytes{'n', 'e', 'w'};
        struct Case {
            const char* path;
            WriteError error;
            const char* problem;
        };
        for (const Case& c : {Case{"locked.out", WriteError::ReadOnly, "it is read-only"},
                              Case{"closed/old.out", WriteError::FolderReadOnly, "permission denied"},
                              Case{"closed/new.out", WriteError::FolderReadOnly, "permission denied"}}) {
            SCOPED_TRACE(c.path);
            const WriteResult result = replaceFile(c.path, bytes, WriteTarget::Output);
            EXPECT_EQ(result.error, c.error);
            EXPECT_EQ(result.problem, c.problem);
        }
        EXPECT_EQ(textOf("locked.out"), "old");
        EXPECT_EQ(textOf("closed/old.out"), "old");
        EXPECT_EQ(namesIn("closed"), std::vector<std::string>{"old.out"});
        chmod("closed", 0755);
    };
    EXPECT_TRUE(test::runUnprivileged(refused));
}

// A write ended by a signal that ends the program removes its temporary
// before the signal takes its course: the old file stays, alone.
TEST(Files, AWriteEndedByASignalLeavesNoTemporary) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        test::ScratchDirectory dir;
        std::ofstream("table.csv") << "old";
        const pid_t child = fork();
        if (child == 0) {
            std::signal(signal, SIG_DFL);
            FileWriter writer("table.csv", WriteTarget::Output);
            std::ostream(&writer) << std::string(200000, 'x') << std::flush;
            std::raise(signal);
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        EXPECT_EQ(namesIn("."), std::vector<std::string>{"table.csv"});
        EXPECT_EQ(textOf("table.csv"), "old");
    }
}

TEST(Files, CataloguesComeFromTheWorkingDirectoryFirst) {
    test::ScratchDirectory dir;
    std::filesystem::create_directory("installed");
    EXPECT_EQ(resolveDataFile("installed", "worldmap.dat"), std::filesystem::path("installed/worldmap.dat"));
    EXPECT_EQ(resolveDataFile("", "worldmap.dat"), std::filesystem::path("worldmap.dat"));
    std::ofstream("worldmap.dat") << "x";
    EXPECT_EQ(resolveDataFile("installed", "worldmap.dat"), std::filesystem::path("worldmap.dat"));
}

// A terminal's width is its own, else $COLUMNS; a pipe has none.
TEST(Files, TheWidthOfATerminal) {
    int terminal = -1, side = -1;
    ASSERT_EQ(::openpty(&terminal, &side, nullptr, nullptr, nullptr), 0);
    const char* before = std::getenv("COLUMNS");
    const std::string kept = before ? before : "";
    ::setenv("COLUMNS", "123", 1);
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 100;
    ASSERT_EQ(::ioctl(terminal, TIOCSWINSZ, &size), 0);
    EXPECT_EQ(terminalColumns(side), 100u);
    size.ws_col = 0;
    ASSERT_EQ(::ioctl(terminal, TIOCSWINSZ, &size), 0);
    EXPECT_EQ(terminalColumns(side), 123u);
    for (const char* columns : {"", "0", "12x", "-5"}) {
        ::setenv("COLUMNS", columns, 1);
        EXPECT_EQ(terminalColumns(side), std::nullopt) << columns;
    }
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    ::setenv("COLUMNS", "123", 1);
    EXPECT_EQ(terminalColumns(pipe[1]), std::nullopt);
    for (const int descriptor : {terminal, side, pipe[0], pipe[1]}) ::close(descriptor);
    if (before) ::setenv("COLUMNS", kept.c_str(), 1);
    else ::unsetenv("COLUMNS");
}

}  // namespace
}  // namespace lunovis::platform
