// What a command maps before it runs: the program's own libraries only.
// The window's (SDL2 and the display and sound systems under it), the
// terminal's (ncursesw), the web server's (cpp-httplib and OpenSSL) and the
// place names' (ICU) are loaded, with the module that needs them, only when
// they are used.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/rig.h"

namespace lunovis {
namespace {

// The program's status and the lines of its standard error.
struct ProgramRun {
    int status;
    std::vector<std::string> said;
};
ProgramRun run(const std::string& program, const std::string& arguments) {
    const std::string command = program + " " + arguments + " </dev/null >out.txt 2>err.txt";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, test::fileLines("err.txt")};
}

TEST(Startup, CommandsMapNoLibraryOfTheWindowTheTerminalTheWebServerOrThePlaceNames) {
    const char* const unused[] = {"SDL2",     "libX11",    "libxcb",         "wayland", "libpulse",
                                  "libasound", "libdbus",  "libncurses",     "libtinfo", "libcpp-httplib",
                                  "libssl",    "libcrypto", "libicu"};
    for (const char* arguments : {"--version", "summary --lat 21.4 --lon 39.8 --date 2024-03-11 --json"}) {
        test::ScratchDirectory dir;
        // The loader names every library it starts; a display changes nothing.
        const ProgramRun started = run(std::string("DISPLAY=:0 LD_DEBUG=files ") + LUNOVIS_BINARY, arguments);
        ASSERT_EQ(started.status, 0) << arguments;
        std::vector<std::string> libraries;
        for (const std::string& line : started.said)
            if (const auto at = line.find("calling init: "); at != std::string::npos) libraries.push_back(line.substr(at + 14));
        ASSERT_FALSE(libraries.empty()) << arguments << ": the loader said nothing";
        for (const std::string& library : libraries)
            for (const char* part : unused) EXPECT_EQ(library.find(part), std::string::npos) << arguments << " maps " << library;
    }
}

// The web server's module is loaded before anything else is done, and a
// program without it says so in one line.
TEST(Startup, TheWebServerComesFromItsModule) {
    test::ScratchDirectory dir;
    EXPECT_EQ(run(LUNOVIS_BINARY, "serve --data-dir .").said,
              std::vector<std::string>{"lunovis serve: cannot read the coastline worldmap.dat"});
    std::filesystem::create_directory("bin");
    std::filesystem::copy_file(LUNOVIS_BINARY, "bin/lunovis");
    const ProgramRun alone = run((dir.path() / "bin/lunovis").string(), "serve --data-dir .");
    EXPECT_EQ(alone.status, 1);
    ASSERT_EQ(alone.said.size(), 1u);
    EXPECT_EQ(alone.said[0].rfind("lunovis serve: cannot load lunovis-serve.so: ", 0), 0u) << alone.said[0];
}

// A name with an accent loads the place names' module; a program without it
// says so in one line.
TEST(Startup, PlaceNamesComeFromTheirModule) {
    test::ScratchDirectory dir;
    const std::string arguments = std::string("summary --place Z\xC3\xBCrich --date 2024-03-11 --data-dir ") + LUNOVIS_DATA_DIR;
    EXPECT_EQ(run(LUNOVIS_BINARY, arguments).status, 0);
    std::filesystem::create_directory("bin");
    std::filesystem::copy_file(LUNOVIS_BINARY, "bin/lunovis");
    const ProgramRun alone = run((dir.path() / "bin/lunovis").string(), arguments);
    EXPECT_EQ(alone.status, 1);
    ASSERT_EQ(alone.said.size(), 1u);
    EXPECT_EQ(alone.said[0].rfind("lunovis summary: cannot load lunovis-names.so: ", 0), 0u) << alone.said[0];
}

}  // namespace
}  // namespace lunovis
