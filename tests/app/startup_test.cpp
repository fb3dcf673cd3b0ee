// What a command maps before it runs: the program's own libraries only,
// never those of the window frontend.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/rig.h"

namespace lunovis {
namespace {

TEST(Startup, CommandsMapNoLibraryOfTheWindowSystem) {
    const char* const windowSystem[] = {"SDL2", "libX11", "libxcb", "wayland", "libpulse", "libasound", "libdbus"};
    for (const char* arguments : {"--version", "summary --lat 21.4 --lon 39.8 --date 2024-03-11 --json"}) {
        test::ScratchDirectory dir;
        // The loader names every library it maps; a display changes nothing.
        const std::string command = std::string("DISPLAY=:0 LD_DEBUG=files ") + LUNOVIS_BINARY + " " + arguments +
                                    " </dev/null >out.txt 2>loaded.txt";
        ASSERT_EQ(std::system(command.c_str()), 0) << arguments;
        std::vector<std::string> libraries;
        for (const std::string& line : test::fileLines("loaded.txt"))
            if (line.find("calling init: ") != std::string::npos) libraries.push_back(line.substr(line.find(": ") + 2));
        ASSERT_FALSE(libraries.empty()) << arguments << ": the loader said nothing";
        for (const std::string& library : libraries)
            for (const char* part : windowSystem)
                EXPECT_EQ(library.find(part), std::string::npos) << arguments << " maps " << library;
    }
}

}  // namespace
}  // namespace lunovis
