// The files the commands write, and their standard output, as a user meets
// them: the program run by the shell, with links, modes, devices, pipes, a
// full disk and Ctrl-C.  A disk fills up here through a small limit on the
// size of the files the program may write (SIGXFSZ ignored, so a write
// fails with EFBIG), which needs no root and no mount.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "support/devices.h"
#include "support/rig.h"
#include "support/unprivileged.h"

namespace lunovis {
namespace {

struct Ran {
    int status;
    std::vector<std::string> err;  // the lines of standard error
};

// The shell runs the line with $L the program; its standard error goes to
// err.txt, and the limit is the most a file may grow to (in the shell's
// blocks of 512 bytes), none when 0.
Ran shell(const std::string& line, int limitBlocks = 0) {
    std::string script = "L=" + std::string(LUNOVIS_BINARY) + "; ";
    if (limitBlocks > 0) script += "trap '' XFSZ; ulimit -f " + std::to_string(limitBlocks) + "; ";
    script += "{ " + line + "; } 2>err.txt </dev/null";
    const int status = std::system(script.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, test::fileLines("err.txt")};
}

std::string textOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The names in the working directory but err.txt.
std::vector<std::string> filesHere() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator("."))
        if (entry.path().filename() != "err.txt") names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

constexpr const char* smallMap = "$L map --date 2024-03-11 --resolution 10";
constexpr const char* tableStart = "latitude,longitude,class,";

// map --csv PATH for every shape PATH may name (the devices and standard
// output by their stand-ins: see support/devices.h).  A table is wanted where
// the path leads (for standard output, before the report); a failure is one
// line and status 1, and changes nothing.
TEST(OutputFile, TheTableGoesWhereItsPathLeads) {
    struct Case {
        const char* path;
        const char* redirect;  // of standard output
        int status;
        const char* said;      // the line on standard error
        const char* table;     // the file that then holds the table
        mode_t type;           // what the path is afterwards
    };
    const Case cases[] = {
        {"new.csv", ">/dev/null", 0, "", "new.csv", S_IFREG},
        {"private.csv", ">/dev/null", 0, "", "private.csv", S_IFREG},
        {"link.csv", ">/dev/null", 0, "", "real/linked.csv", S_IFLNK},
        {"pipe", ">/dev/null", 0, "", "piped.txt", S_IFIFO},
        {"-", ">out.txt", 0, "", "out.txt", 0},
        {"stdout", ">out.txt", 0, "", "out.txt", S_IFLNK},
        {"null", ">/dev/null", 0, "", nullptr, 0},
        {"full", ">/dev/null", 1, "lunovis map: cannot write 'full' (no space left on device)", nullptr, 0},
        {"folder", ">/dev/null", 1, "lunovis map: cannot write 'folder' (it is a directory)", nullptr, S_IFDIR},
        {"missing/new.csv", ">/dev/null", 1, "lunovis map: cannot write 'missing/new.csv' (no such file or directory)",
         nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        test::ScratchDirectory dir;
        std::ofstream("private.csv") << "old";
        ASSERT_EQ(chmod("private.csv", 0600), 0);
        std::filesystem::create_directory("real");
        std::ofstream("real/linked.csv") << "old";
        std::filesystem::create_symlink("real/linked.csv", "link.csv");
        std::filesystem::create_directory("folder");
        ASSERT_EQ(mkfifo("pipe", 0600), 0);
        test::makeStandInDevices();
        const std::string map = std::string(smallMap) + " --csv " + c.path + " " + c.redirect;
        const Ran run = shell(S_ISFIFO(c.type) ? "timeout 20 cat pipe >piped.txt & " + map + " && wait" : map);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.err, c.said[0] ? std::vector<std::string>{c.said} : std::vector<std::string>{});
        if (c.table) {
            EXPECT_TRUE(textOf(c.table).starts_with(tableStart)) << textOf(c.table).substr(0, 80);
        }
        if (c.type != 0) {
            struct stat info {};
            ASSERT_EQ(lstat(c.path, &info), 0);
            EXPECT_EQ(info.st_mode & S_IFMT, c.type);
        }
        // The table before the report, and the report still there.
        if (std::string(c.redirect) == ">out.txt") {
            EXPECT_NE(textOf("out.txt").find("Places judged"), std::string::npos);
        }
        struct stat kept {};
        ASSERT_EQ(stat("private.csv", &kept), 0);
        EXPECT_EQ(kept.st_mode & 07777, 0600u);
        for (const char* device : {"null", "full"}) {
            struct stat info {};
            ASSERT_EQ(lstat(device, &info), 0);
            EXPECT_TRUE(S_ISCHR(info.st_mode) || S_ISLNK(info.st_mode)) << device;
        }
        const std::vector<std::string> left = filesHere();
        EXPECT_TRUE(std::none_of(left.begin(), left.end(), [](const std::string& name) {
            return name.find(".csv.") != std::string::npos;
        }));
    }
}

// Without root: a read-only file or folder is refused, the file kept.
TEST(OutputFile, AnOutputThatMayNotBeWrittenIsRefused) {
    test::ScratchDirectory dir;
    const auto refused = [] {
        std::ofstream("locked.csv") << "old";
        ASSERT_EQ(chmod("locked.csv", 0444), 0);
        std::filesystem::create_directory("closed");
        ASSERT_EQ(chmod("closed", 0555), 0);
        for (const auto& [path, said] : {std::pair{"locked.csv", "lunovis map: cannot write 'locked.csv' (it is read-only)"},
                                         std::pair{"closed/new.csv",
                                                   "lunovis map: cannot write 'closed/new.csv' (permission denied)"}}) {
            SCOPED_TRACE(path);
            const Ran run = shell(std::string(smallMap) + " --csv " + path + " >/dev/null");
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(run.err, std::vector<std::string>{said});
        }
        EXPECT_EQ(textOf("locked.csv"), "old");
        chmod("closed", 0755);
    };
    EXPECT_TRUE(test::runUnprivileged(refused));
}

// A disk that fills up while a table or a picture is written: the old file
// stays whole, no temporary is left, and the user is told.
TEST(OutputFile, AFullDiskKeepsTheOldFile) {
    struct Case {
        std::string line;
        const char* file;
        const char* said;
    };
    const Case cases[] = {
        {std::string(smallMap) + " --csv table.csv", "table.csv", "lunovis map: cannot write 'table.csv' (file too large)"},
        {"$L starchart --png chart.png", "chart.png", "lunovis starchart: cannot write 'chart.png' (file too large)"},
        {std::string(smallMap) + " --png zones.png", "zones.png", "lunovis map: cannot write 'zones.png' (file too large)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        test::ScratchDirectory dir;
        std::ofstream(c.file) << "the good old one";
        const Ran run = shell(c.line + " >/dev/null", 2);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, std::vector<std::string>{c.said});
        EXPECT_EQ(textOf(c.file), "the good old one");
        EXPECT_EQ(filesHere(), std::vector<std::string>{c.file});
    }
}

// Ctrl-C while a large table is being written leaves the old table alone.
TEST(OutputFile, CtrlCWhileATableIsWrittenLeavesNoTemporary) {
    test::ScratchDirectory dir;
    std::ofstream("big.csv") << "old";
    const pid_t child = fork();
    if (child == 0) {
        std::signal(SIGINT, SIG_DFL);
        dup2(open("/dev/null", O_WRONLY), STDOUT_FILENO);
        execl(LUNOVIS_BINARY, LUNOVIS_BINARY, "map", "--date", "2024-03-11", "--resolution", "0.1", "--csv", "big.csv",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    const auto writing = [] { return filesHere().size() > 1; };
    for (int wait = 0; wait < 500 && !writing(); ++wait) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(writing());
    kill(child, SIGINT);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;
    EXPECT_EQ(filesHere(), std::vector<std::string>{"big.csv"});
    EXPECT_EQ(textOf("big.csv"), "old");
}

// A standard output that cannot be written fails every command: one line,
// status 1.
TEST(OutputFile, AStandardOutputThatCannotBeWrittenFailsTheCommand) {
    const char* const commands[] = {
        "summary", "summary --json", "hijri", "eclipses 2024", "map --resolution 10", "scan",
        "starchart --png a.png", "sky --png a.png", "closeup --png a.png", "--help", "--version", "summary --help",
    };
    for (const char* command : commands) {
        SCOPED_TRACE(command);
        test::ScratchDirectory dir;
        const Ran run = shell("$L " + std::string(command) + " >/dev/full");
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, std::vector<std::string>{"lunovis: cannot write standard output (no space left on device)"});
    }
    // On a full disk the list is cut, and that is a failure.
    test::ScratchDirectory dir;
    const Ran run = shell("$L eclipses 500 2100 --json >eclipses.json", 2);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, std::vector<std::string>{"lunovis: cannot write standard output (file too large)"});
    EXPECT_EQ(std::filesystem::file_size("eclipses.json"), 1024u);
}

// The interactive program's screen can go to standard output.
TEST(OutputFile, TheLastScreenCanGoToStandardOutput) {
    test::ScratchDirectory dir;
    const Ran run = shell("$L --frontend=headless --keys='{SPACE}' --screen=- >screen.txt");
    EXPECT_EQ(run.status, 0);
    const auto screen = test::fileLines("screen.txt");
    ASSERT_EQ(screen.size(), 25u);
    EXPECT_NE(screen[10].find("1. Summary tables of Moon Data"), std::string::npos);
}

}  // namespace
}  // namespace lunovis
